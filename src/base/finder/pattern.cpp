#include "pattern.h"

#include <QFile>

namespace finder {

namespace {

bool isAscii(const char* data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return false;
    }
    return true;
}

bool endsWithFolded(const QByteArray& name, const QByteArray& lowerSuffix)
{
    if (name.size() < lowerSuffix.size())
        return false;
    const char* tail = name.constData() + (name.size() - lowerSuffix.size());
    for (qsizetype i = 0; i < lowerSuffix.size(); ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
        if (c != lowerSuffix.at(i))
            return false;
    }
    return true;
}

} // namespace

FilePattern::FilePattern(const QString& text) : m_text(text)
{
    const QStringList pieces = text.split(QLatin1Char(';'));
    for (const QString& piece : pieces) {
        const QString part = piece.trimmed();
        if (part.isEmpty())
            continue;
        Part compiled;
        compiled.expression = QRegularExpression(QRegularExpression::wildcardToRegularExpression(part),
                                                 QRegularExpression::CaseInsensitiveOption);
        // Folding bytes is the same as Unicode folding only when both sides are
        // ASCII; names that are not go through the expression.
        const QString tail = part.mid(1);
        if (part.startsWith(QLatin1Char('*')) && !tail.contains(QLatin1Char('*')) && !tail.contains(QLatin1Char('?'))
            && !tail.contains(QLatin1Char('[')) && !tail.contains(QLatin1Char('/')) && !tail.contains(QLatin1Char('\\'))) {
            const QByteArray latin = tail.toLatin1();
            if (QString::fromLatin1(latin) == tail && isAscii(latin.constData(), latin.size())) {
                compiled.asciiSuffix = latin.toLower();
                compiled.suffixOnly = true;
            }
        }
        if (part == QLatin1String("*"))
            m_matchAll = true;
        m_parts.push_back(std::move(compiled));
    }
    // An empty pattern lists every file, as a blank filter does in a file manager.
    if (m_parts.empty())
        m_matchAll = true;
}

bool FilePattern::matches(const QByteArray& name) const
{
    if (m_matchAll)
        return true;
    QString decoded;
    bool haveDecoded = false;
    for (const Part& part : m_parts) {
        // "*" + an ASCII tail looks at the name's tail only: where those bytes
        // are ASCII they decode to themselves whatever comes before them, and
        // folding them is what the expression does.
        const qsizetype tail = part.asciiSuffix.size();
        if (part.suffixOnly
            && (name.size() < tail || isAscii(name.constData() + (name.size() - tail), tail))) {
            if (endsWithFolded(name, part.asciiSuffix))
                return true;
            continue;
        }
        if (!haveDecoded) {
            decoded = QFile::decodeName(name);
            haveDecoded = true;
        }
        if (part.expression.match(decoded).hasMatch())
            return true;
    }
    return false;
}

} // namespace finder
