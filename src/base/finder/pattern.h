#pragma once
// The file list's pattern: "*" and "?" wildcards (and [...] sets), several
// patterns separated by ";", matched case-insensitively against a whole name.
#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <vector>

namespace finder {

class FilePattern {
public:
    FilePattern() = default;
    explicit FilePattern(const QString& text);

    QString text() const { return m_text; }
    // The name's bytes as they are on disk.
    bool matches(const QByteArray& name) const;

private:
    // "*.mp3" and the like: a literal ASCII tail, compared without decoding.
    struct Part {
        QRegularExpression expression;
        QByteArray asciiSuffix; // lower case; empty unless the part is "*" + a plain ASCII tail
        bool suffixOnly = false;
    };
    QString m_text;
    std::vector<Part> m_parts;
    bool m_matchAll = false;
};

} // namespace finder
