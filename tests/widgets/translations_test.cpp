// The program's texts in German and French, loaded as start-up loads them, and
// nothing loaded where the locale speaks the program's own language.
#include "app/frmmain.h"
#include "finder/findfile.h"
#include "foundation_fixture.h"
#include "platform/controls.h"
#include "platform/desktop.h"
#include "platform/fonts.h"
#include "platform/safefile.h"
#include "settings/frmconfig.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

using foundationtest::validStore;

// The build folder, whose translations/ holds what the build made of the .ts files.
const QString kBuild = QStringLiteral(TUNEWELL_BUILD_DIR);

QString shown(QString text) { return text.remove(QRegularExpression(QStringLiteral("&(?!&)"))); }

using Sizes = std::map<QString, double>; // point sizes by control name

// Every caption of a window that does not fit the control it is on, or fits
// only drawn much smaller than its English is (7.5 points where the English
// has the window's 8.25).
QStringList captionsCut(QWidget* window, const Sizes& english = {}, Sizes* sizes = nullptr)
{
    QStringList cut;
    const auto smallest = [&english](const QWidget* control) {
        const auto found = english.find(control->objectName());
        return found == english.end() ? 7.5 : std::min(found->second, 7.5);
    };
    const auto note = [sizes](const QWidget* control) {
        if (sizes)
            (*sizes)[control->objectName()] = control->font().pointSizeF();
    };
    const auto tell = [&cut](const QWidget* control, const QString& caption, const QString& why) {
        cut << QStringLiteral("%1 \"%2\" (%3)").arg(control->objectName(), caption, why);
    };
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->text().isEmpty() || !button->isVisibleTo(window))
            continue;
        note(button);
        if (button->font().pointSizeF() < smallest(button))
            tell(button, button->text(), QStringLiteral("drawn at %1 pt").arg(button->font().pointSizeF()));
        if (auto* check = qobject_cast<platform::WrappingCheckBox*>(button)) {
            if (!check->captionFits())
                tell(button, button->text(), QStringLiteral("does not fit"));
            continue;
        }
        const int needed = button->fontMetrics().horizontalAdvance(shown(button->text()));
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const bool check = qobject_cast<QCheckBox*>(button) != nullptr;
        const QRect room = button->style()->subElementRect(
            check ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, button);
        if (needed > room.width())
            tell(button, button->text(), QStringLiteral("%1 of %2 px").arg(needed).arg(room.width()));
    }
    for (QGroupBox* box : window->findChildren<QGroupBox*>()) {
        const int needed = box->fontMetrics().horizontalAdvance(box->title()) + 16;
        if (!box->title().isEmpty() && box->isVisibleTo(window) && needed > box->width())
            tell(box, box->title(), QStringLiteral("%1 of %2 px").arg(needed).arg(box->width()));
    }
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->text().isEmpty() || !label->isVisibleTo(window))
            continue;
        if (!platform::textFitsBox(label))
            tell(label, label->text(), QStringLiteral("does not fit"));
        note(label);
        if (label->font().pointSizeF() < smallest(label))
            tell(label, label->text(), QStringLiteral("drawn at %1 pt").arg(label->font().pointSizeF()));
    }
    return cut;
}

struct Language {
    QLocale locale;
    const char* save;       // the main window's Save As..
    const char* cancel;     // the configuration window's Cancel
    const char* finder;     // the finder's caption
    const char* location;   // the message of a start without a player
    const char* yes;        // Qt's own Yes
};

void PrintTo(const Language& language, std::ostream* out) { *out << language.locale.name().toStdString(); }

class Translated : public ::testing::TestWithParam<Language>, protected foundationtest::Services {};

TEST_P(Translated, TheWindowsAndMessagesSpeakTheLanguageAndEveryCaptionFits)
{
    const Language& language = GetParam();
    // How big each caption is drawn in English, before any translation.
    testsupport::writeStore(validStore());
    std::vector<Sizes> english(3);
    {
        frmmain main;
        FindFile finder;
        int i = 0;
        for (QWidget* window : std::initializer_list<QWidget*>{&main, main.config(), &finder}) {
            window->show();
            captionsCut(window, {}, &english[i++]);
        }
    }
    boxes.shown.clear();

    const platform::LoadedTranslations loaded = platform::loadTranslations(language.locale, kBuild);
    ASSERT_TRUE(loaded.qt) << "Qt's translations are missing (Debian: qt6-translations-l10n)";
    ASSERT_TRUE(loaded.ours) << "no tunewell_" << language.locale.name().toStdString() << ".qm under " << kBuild.toStdString();

    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QString::fromUtf8(language.yes));

    // No player stored: start-up says so, in the language.
    testsupport::writeStore(validStore({{"Location", ""}}));
    frmmain main;
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.front().text, QString::fromUtf8(language.location));
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Tunewell"));
    EXPECT_EQ(main.cmd_save->text(), QString::fromUtf8(language.save));
    EXPECT_EQ(main.config()->cmd_cancel->text(), QString::fromUtf8(language.cancel));
    FindFile finder;
    EXPECT_EQ(finder.windowTitle(), QString::fromUtf8(language.finder));

    int i = 0;
    for (QWidget* window : std::initializer_list<QWidget*>{&main, main.config(), &finder}) {
        window->show();
        const QStringList cut = captionsCut(window, english[i++]);
        EXPECT_TRUE(cut.isEmpty()) << window->objectName().toStdString() << ": " << cut.join(QStringLiteral("; ")).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, Translated,
    ::testing::Values(Language{QLocale(QLocale::German, QLocale::Germany), "Speichern..", "Abbrechen", "MP3s suchen",
                               "Sie müssen den Pfad zu Ihrem MP3-Player festlegen.", "&Ja"},
                      Language{QLocale(QLocale::German, QLocale::Austria), "Speichern..", "Abbrechen", "MP3s suchen",
                               "Sie müssen den Pfad zu Ihrem MP3-Player festlegen.", "&Ja"},
                      Language{QLocale(QLocale::French, QLocale::France), "Enregistrer..", "Annuler", "Rechercher des MP3",
                               "Vous devez indiquer l'emplacement de votre lecteur MP3.", "&Oui"},
                      Language{QLocale(QLocale::French, QLocale::Canada), "Enregistrer..", "Annuler", "Rechercher des MP3",
                               "Vous devez indiquer l'emplacement de votre lecteur MP3.", "&Oui"}),
    [](const ::testing::TestParamInfo<Language>& info) { return info.param.locale.name().toStdString(); });

// The captions as they are today fit too, and every button keeps the
// window's font: the measure above is fair.
TEST(Untranslated, EveryEnglishCaptionFits)
{
    foundationtest::Services services;
    testsupport::writeStore(validStore());
    frmmain main;
    FindFile finder;
    for (QWidget* window : std::initializer_list<QWidget*>{&main, main.config(), &finder}) {
        window->show();
        for (const QPushButton* button : window->findChildren<QPushButton*>())
            EXPECT_EQ(button->font().pointSizeF(), platform::kClassicPointSize) << button->objectName().toStdString();
        Sizes sizes;
        captionsCut(window, {}, &sizes);
        const QStringList cut = captionsCut(window, sizes);
        EXPECT_TRUE(cut.isEmpty()) << window->objectName().toStdString() << ": " << cut.join(QStringLiteral("; ")).toStdString();
    }
}

// In English and C locales nothing is looked for: not even a translation
// that lies ready under every name a lookup would try.
TEST(Untranslated, EnglishAndCLocalesLoadNothing)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const QString program = prefix.filePath(QStringLiteral("bin")); // the installed one's place
    ASSERT_TRUE(QDir().mkpath(program));
    const QString ready = kBuild + QStringLiteral("/translations/tunewell_de.qm");
    ASSERT_TRUE(QFile::exists(ready));
    for (const QString& folder : platform::translationFolders(program)) {
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const char* name : {"tunewell_en.qm", "tunewell_en_US.qm", "tunewell_en_GB.qm", "tunewell_C.qm", "tunewell.qm"})
            ASSERT_TRUE(QFile::copy(ready, folder + QLatin1Char('/') + QLatin1String(name)));
    }
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::English, QLocale::UnitedKingdom),
                                  QLocale::c()}) {
        const platform::LoadedTranslations loaded = platform::loadTranslations(locale, program);
        EXPECT_FALSE(loaded.qt) << locale.name().toStdString();
        EXPECT_FALSE(loaded.ours) << locale.name().toStdString();
        EXPECT_EQ(QCoreApplication::translate("frmmain", "Save As.."), QStringLiteral("Save As..")) << locale.name().toStdString();
    }
    // The same folder serves a language it has: the lookup itself works.
    ASSERT_TRUE(QFile::copy(ready, platform::translationFolders(program).constFirst() + QStringLiteral("/tunewell_de.qm")));
    EXPECT_TRUE(platform::loadTranslations(QLocale(QLocale::German, QLocale::Germany), program).ours);
    EXPECT_EQ(QCoreApplication::translate("frmmain", "Save As.."), QStringLiteral("Speichern.."));
}

// A language the program has no texts for gets Qt's own and keeps ours English.
TEST(Untranslated, ALanguageWithoutOurTextsKeepsThemEnglish)
{
    const platform::LoadedTranslations loaded = platform::loadTranslations(QLocale(QLocale::Spanish, QLocale::Spain), kBuild);
    EXPECT_TRUE(loaded.qt);
    EXPECT_FALSE(loaded.ours);
    EXPECT_EQ(QCoreApplication::translate("frmmain", "Save As.."), QStringLiteral("Save As.."));
}

} // namespace

namespace {

// The texts of a start-up message made outside any class are found in the
// context they are looked up in.
TEST(TranslatedOutsideAClass, ASaveCutShortIsToldInGerman)
{
    const platform::LoadedTranslations loaded =
        platform::loadTranslations(QLocale(QLocale::German, QLocale::Germany), kBuild);
    ASSERT_TRUE(loaded.ours);
    platform::InterruptedSave save;
    save.file = QStringLiteral("/m/a.m3u");
    save.outcome = platform::InterruptedSave::Outcome::OldPutBack;
    const QString text = platform::interruptedSavesText({save});
    EXPECT_FALSE(text.contains(QStringLiteral("Tunewell ended before"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("was not saved"))) << text.toStdString();
}

} // namespace
