#pragma once
// The order the sorts put names in: ICU's collator in the user's language,
// numbers by value ("track 2" before "track 10"), case ignored.
#include <QByteArray>
#include <QString>

#include <string>

struct UCollator;

namespace playlist {

// The name of the collator the sorts use: the user's language, or English
// where that is the C locale.
QByteArray collatorLanguage();

// ICU's collator set up as QCollator sets it up for that locale with numeric
// mode on and case ignored (strength secondary, normalization on, punctuation
// counted). Used directly because a sort wants each key as plain bytes, made
// once; QCollator::sortKey makes a long key twice. One thread at a time.
class NaturalCollator {
public:
    explicit NaturalCollator(const QByteArray& language = collatorLanguage());
    ~NaturalCollator();
    NaturalCollator(const NaturalCollator&) = delete;
    NaturalCollator& operator=(const NaturalCollator&) = delete;

    // text's sort key: keys compare as bytes in the collator's order.
    QByteArray sortKey(const QString& text);
    int compare(const QString& a, const QString& b) const;

private:
    UCollator* m_collator = nullptr;
    std::string m_room; // where keys are made before they are copied out
};

} // namespace playlist
