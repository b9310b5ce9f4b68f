/*
 * Picks a collator name from the default locale, opens it in ICU, and turns names into byte keys
 * or compares them directly. Both ways go through one collator with one set of attributes, so
 * their orders agree. If neither the wanted language nor English opens, keys come out empty and
 * every comparison gives 0, which leaves the order to the caller's tie-break.
 */
#include "collation.h"

#include <QLocale>

#include <unicode/ucol.h>

#include <algorithm>

namespace playlist {

namespace {

UCollator* openCollator(const char* name)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(name, &status);
    // A fallback to a more general locale is only a warning in ICU and passes here.
    if (U_FAILURE(status))
        return nullptr;
    // ICU calls do nothing once status holds a failure, so one check after the four is enough.
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    if (U_FAILURE(status)) {
        ucol_close(collator);
        return nullptr;
    }
    return collator;
}

} // namespace

QByteArray collatorLanguage()
{
    // The C locale knows no natural order of numbers: English instead.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return locale.bcp47Name().replace(QLatin1Char('-'), QLatin1Char('_')).toLatin1();
}

NaturalCollator::NaturalCollator(const QByteArray& language)
{
    m_collator = openCollator(language.constData());
    if (!m_collator)
        m_collator = openCollator("en_US");
}

NaturalCollator::~NaturalCollator()
{
    if (m_collator)
        ucol_close(m_collator);
}

QByteArray NaturalCollator::sortKey(const QString& text)
{
    if (!m_collator)
        return {};
    const auto* chars = reinterpret_cast<const UChar*>(text.utf16());
    const auto length = int32_t(text.size());
    // Most keys fit four bytes a character; a longer one is made again.
    auto room = int32_t(length) * 4 + 32;
    for (;;) {
        if (m_room.size() < size_t(room))
            m_room.resize(size_t(room));
        // The result is the full length needed, closing NUL included, even when room was too
        // small. Ten characters get 72 bytes; if 90 are needed, the second pass has exactly 90.
        const int32_t made = ucol_getSortKey(m_collator, chars, length, reinterpret_cast<uint8_t*>(m_room.data()), room);
        // The closing NUL is left out: the lengths decide instead.
        if (made <= room)
            return QByteArray(m_room.data(), qsizetype(std::max(0, made - 1)));
        room = made;
    }
}

int NaturalCollator::compare(const QString& a, const QString& b) const
{
    if (!m_collator)
        return 0;
    return ucol_strcoll(m_collator, reinterpret_cast<const UChar*>(a.utf16()), int32_t(a.size()),
                        reinterpret_cast<const UChar*>(b.utf16()), int32_t(b.size()));
}

} // namespace playlist
