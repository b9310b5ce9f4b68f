#pragma once
// The configuration window. Built the first time something needs it, from what
// start-up read (presentStartupFill), its controls are from then on the
// program's live options: the tray and Play List read them, and closing the
// window puts the stored values back into them.
#include "platform/controls.h"
#include "settings/settings.h"

#include <QByteArray>
#include <QWidget>

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

using platform::WrappingCheckBox;

namespace settings {
struct Option;
struct StartupFill;
}

class frmconfig : public QWidget {
    Q_OBJECT
public:
    // Created hidden; the caller fills it (see presentStartupFill()).
    explicit frmconfig(QWidget* mainWindow);

    // Set before the window can show the main window again or use its dialog.
    QWidget* mainWindow() const { return m_mainWindow; }

    QGroupBox* Frame1;
    QLineEdit* txt_location;
    QPushButton* cmd_Locate;
    QGroupBox* Frame2;
    WrappingCheckBox* Check1;
    QLineEdit* txt_m3u;
    QPushButton* cmd_locatemp3;
    WrappingCheckBox* chk_play;
    QGroupBox* Frame3;
    QPushButton* cmd_ok;
    QPushButton* cmd_cancel;
    QPushButton* cmd_apply;
    WrappingCheckBox* chk_min;
    QLabel* Label1;
    QLabel* lbltxt[2];
    QPlainTextEdit* Text1;
    WrappingCheckBox* chk_ststupin;
    WrappingCheckBox* chk_hide;
    QLabel* picIcon;

    // Check-box values as the store knows them (0, 1, 2).
    static int value(const WrappingCheckBox* box) { return box->value(); }
    static void setValue(WrappingCheckBox* box, int value) { box->setValue(value); }

    // Puts one stored value into its control as start-up shows it (an empty
    // location as the default path; a check box set runs its click handler).
    // False, and the control left alone, for a check box that cannot take it.
    bool presentStored(const settings::Option& option, const QByteArray& stored);
    // What Apply writes for the option: a check box's value as digits, a
    // text as typed, or as the very bytes it was filled from while the
    // control still shows those.
    QByteArray storedForm(const settings::Option& option) const;

    // The options the controls hold now.
    settings::Options options() const;
    // Puts the options into the controls in start-up's order, each check box
    // set as the fill sets it (its click handler runs when its value changes),
    // and remembers them as the values last given.
    void present(const settings::Options& values);
    // Remembers what the controls hold now as the values last given.
    void rememberPresented() { m_presented = options(); }
    // Shows what start-up's fill gave the controls: each value read presented
    // in turn; then, after the defaults path, what that path stored, with the
    // unsaved-changes mark as the broken fill left it; otherwise the mark
    // cleared. Those are then the values last given.
    void presentStartupFill(const settings::StartupFill& fill);

    // Reads the store again and presents every value as start-up does, then
    // clears the unsaved-changes mark. Runs whenever the window closes. Where
    // the store cannot say, the values last given stand.
    void returnToStoredValues();

    // The README the information area shows: the installed one (found from the
    // program's folder), else the source tree's; "" when neither exists.
    static QString readmePath(const QString& programFolder, const QString& sourceReadme = sourceTreeReadme());
    static QString sourceTreeReadme();

    void Form_Load();
    void Check1_Click();
    void chk_hide_Click();
    void chk_min_Click();
    void chk_play_Click();
    void chk_ststupin_Click();
    void cmd_apply_Click();
    void cmd_ok_Click();
    void cmd_cancel_Click();
    // Browse buttons: picking the player and the tray playlist (in frmconfig_browse.cpp).
    void cmd_Locate_Click();
    void cmd_locatemp3_Click();

    // Tells the user once that options could not be saved, naming the file.
    static void reportStoreFailure(QWidget* parent);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Writes the seven keys from the controls; one message when any write failed.
    bool applyToStore();
    // Shows the main window and closes this one, back to the stored values.
    void closeToMainWindow();

    QWidget* m_mainWindow;
    settings::Options m_presented;
    // The bytes each text control was last filled from, by table position.
    std::array<QByteArray, settings::kOptionCount> m_filledFrom;
};
