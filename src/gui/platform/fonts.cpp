/*
 * Resolves the desktop's sans-serif family through fontconfig, builds the program's font from it,
 * and steps label fonts down until their text fits. All fitting state sits on the label as dynamic
 * properties: one holds the size to start from, the other the minimum of a fit still waiting. A
 * waiting fit is completed by the label's show event or by textFitsBox(), whichever comes first.
 * fitTextToBox() measures through textFitsBox(), so the two can re-enter each other.
 */
#include "fonts.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

#include <fontconfig/fontconfig.h>

namespace platform {

QString sansSerifFamily()
{
    // A static's initializer runs once even with several threads calling; the others wait here
    // until the family is known.
    static const QString family = [] {
        const QString alias = QStringLiteral("Sans Serif");
        FcPattern* pattern = FcPatternCreate();
        if (!pattern)
            return alias;
        // As Qt asks for the fonts that stand in for the alias: the name, upright,
        // in the user's language, with the generic family beside it.
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("Sans Serif"));
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
        // This second pattern only serves to read the default language. The string belongs to it,
        // so it is added to the real pattern before the destroy.
        if (FcPattern* defaults = FcPatternCreate()) {
            FcDefaultSubstitute(defaults);
            FcChar8* language = nullptr;
            if (FcPatternGetString(defaults, FC_LANG, 0, &language) == FcResultMatch)
                FcPatternAddString(pattern, FC_LANG, language);
            FcPatternDestroy(defaults);
        }
        FcValue generic;
        generic.type = FcTypeString;
        generic.u.s = reinterpret_cast<const FcChar8*>("sans-serif");
        // Appended after the alias and bound weakly, so the generic name counts for less in the
        // match than the alias itself.
        FcPatternAddWeak(pattern, FC_FAMILY, generic, FcTrue);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        QString found = alias;
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
            FcChar8* name = nullptr;
            // The name points into the match, so it is copied before the match is destroyed; a
            // missing or empty one leaves the alias.
            if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name && *name)
                found = QString::fromUtf8(reinterpret_cast<const char*>(name));
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
        return found;
    }();
    return family;
}

QFont classicFont(bool bold)
{
    QFont font(sansSerifFamily());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(kClassicPointSize);
    font.setBold(bold);
    return font;
}

namespace {

// The text as painted: an access key's "&" is not drawn, "&&" is one "&".
QString shownText(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The character after "&" is taken unseen: "&Play" gives "Play", "A&&B" gives "A&B". A
        // lone "&" at the end stays.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

constexpr char kPendingFitProperty[] = "tunewellPendingFit";

// Fits a label whose fitting waits for its first show.
class PendingFit final : public QObject {
public:
    static PendingFit& instance()
    {
        static PendingFit filter;
        return filter;
    }

    static void fitIfPending(QLabel* label)
    {
        const QVariant minimum = label->property(kPendingFitProperty);
        if (!minimum.isValid())
            return;
        // Cleared before fitting, because fitTextToBox() comes back here through textFitsBox() and
        // would otherwise recurse without end.
        label->setProperty(kPendingFitProperty, QVariant());
        label->removeEventFilter(&instance());
        fitTextToBox(label, minimum.toDouble());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* label = qobject_cast<QLabel*>(watched))
                fitIfPending(label);
        return false;
    }
};

} // namespace

void fitTextToBoxWhenShown(QLabel* label, double minimumPointSize)
{
    if (label->isVisible()) {
        fitTextToBox(label, minimumPointSize);
        return;
    }
    label->setProperty(kPendingFitProperty, minimumPointSize);
    label->installEventFilter(&PendingFit::instance());
}

bool textFitsBox(const QLabel* label)
{
    // A label still waiting is fitted first, so this query can change its font.
    PendingFit::fitIfPending(const_cast<QLabel*>(label));
    const QRect box = label->contentsRect();
    if (label->wordWrap())
        return label->heightForWidth(label->width()) <= label->height();
    const QFontMetrics metrics(label->font());
    return metrics.horizontalAdvance(shownText(label->text())) <= box.width() && metrics.height() <= box.height() + 2;
}

bool fitTextToBox(QLabel* label, double minimumPointSize)
{
    // Start from the size the label was meant to have, so a shorter caption
    // set later gets its full size back.
    QFont font = label->font();
    double size = label->property("tunewellPointSize").isValid() ? label->property("tunewellPointSize").toDouble()
                                                                  : font.pointSizeF();
    label->setProperty("tunewellPointSize", size);
    for (;; size -= 0.25) {
        font.setPointSizeF(size);
        label->setFont(font);
        if (textFitsBox(label))
            return true;
        // From 8.25 with a minimum of 6.0 the last try is 6.0, as 5.75 would be below it; the
        // label then keeps 6.0 though the text does not fit.
        if (size - 0.25 < minimumPointSize)
            return false;
    }
}

} // namespace platform
