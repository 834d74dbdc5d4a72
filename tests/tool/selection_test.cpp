// The role windows without a printer: stored panel indexes, the super administrator's hold on the accounts, the panel frames, the password dialog.
#include "AuditorSelectionFunctionDialog.h"
#include "ChangePasswordDialog.h"
#include "FingerprinterToolDialog.h"
#include "LoginGlobals.h"
#include "RecordingPrompter.h"
#include "SelectionFunctionDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cups/cups.h>

#include <memory>

using namespace tooltest;

namespace {

// In index order: with currentIndex n, the tests expect kAdminPanels[n] to be the only panel
// shown.
const char* const kAdminPanels[] = {"SecurityFuncSettingUI", "NormalUserAuthorizesUI", "DeviceAuthorizesUI",
                                    "AdminAuthorizesUI", "PasswordChangeUI"};
// The auditor window's panels in index order, used the same way.
const char* const kAuditorPanels[] = {"AuditorMgnUI", "AuditorPasswordChangeUI"};

// Writes exactly one byte and truncates, so a longer earlier file cannot leave bytes behind. A
// failed QVERIFY here returns only from this helper, but QTest still records the failure.
void store_byte(const QString& path, int value)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const char byte = static_cast<char>(value);
    f.write(&byte, 1);
}

QByteArray stored(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened compares as "missing", not as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
}

// The names of the visible panels.
template <size_t N>
QStringList visible(QWidget* window, const char* const (&names)[N])
{
    QStringList shown;
    for (const char* name : names) {
        QWidget* panel = window->findChild<QWidget*>(name);
        // An absent panel returns a single "no panel NAME" entry, so the comparison fails naming
        // that panel.
        if (!panel)
            return {QString("no panel ") + name};
        if (panel->isVisible())
            shown << name;
    }
    // An empty list means no listed panel is visible.
    return shown;
}

}  // namespace

class SelectionTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void storedIndexOfASecurityAdministrator_data();
    void storedIndexOfASecurityAdministrator();
    void storedIndexOfAnAuditor_data();
    void storedIndexOfAnAuditor();
    void theSuperAdministratorStaysOnTheAccounts();
    void panelsSitRightOfTheMenu();
    void passwordDialogChecksBeforeItCloses();
    void withoutPrintersTheLoginSaysSo();

private:
    // One temporary folder for the whole run; init points SaveFile at it.
    QTemporaryDir m_dir;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void SelectionTest::init()
{
    SaveFile = m_dir.path();
    // Removes both stored index files, so every data row starts as if no file had been written.
    QFile::remove(SaveFile + "/.FuncSelFileName.txt");
    QFile::remove(SaveFile + "/.AuditorFuncSelFileName.txt");
    m_prompter = std::make_unique<RecordingPrompter>();
}

void SelectionTest::storedIndexOfASecurityAdministrator_data()
{
    QTest::addColumn<int>("stored");  // -1: no file
    QTest::addColumn<int>("index");
    QTest::newRow("no file") << -1 << 0;
    QTest::newRow("2") << 2 << 2;
    QTest::newRow("4") << 4 << 4;
    // Any stored value above 4 gives the last panel: 9 gives 4. 0x80 and 0xFF, which are negative
    // as signed chars, also give 4.
    QTest::newRow("9") << 9 << 4;
    QTest::newRow("0x80") << 0x80 << 4;
    QTest::newRow("0xFF") << 0xFF << 4;
}

void SelectionTest::storedIndexOfASecurityAdministrator()
{
    QFETCH(int, stored);
    QFETCH(int, index);
    gPermission = 1;
    const QString file = SaveFile + "/.FuncSelFileName.txt";
    if (stored >= 0)
        store_byte(file, stored);
    SelectionFunctionDialog window;
    window.show();
    window.DisplaySelectionFunction();
    QCOMPARE(window.currentIndex(), index);
    QCOMPARE(visible(&window, kAdminPanels), QStringList {kAdminPanels[index]});
    // The index shown is written back: a stored 9 leaves the byte 4, and no file leaves the byte
    // 0.
    QCOMPARE(::stored(file), QByteArray(1, char(index)));

    // Every entry is open to a security administrator; each choice is kept.
    QTest::mouseClick(window.findChild<QPushButton*>("DeviceAuth"), Qt::LeftButton);
    QCOMPARE(visible(&window, kAdminPanels), QStringList {"DeviceAuthorizesUI"});
    // DeviceAuth is index 2, and the choice is stored at once.
    QCOMPARE(::stored(file), QByteArray(1, char(2)));
    QVERIFY(m_prompter->boxes.isEmpty());
}

void SelectionTest::storedIndexOfAnAuditor_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("index");
    QTest::newRow("no file") << -1 << 0;
    QTest::newRow("1") << 1 << 1;
    // For an auditor, any value above 1 gives the last panel, 1.
    QTest::newRow("5") << 5 << 1;
    QTest::newRow("0xFF") << 0xFF << 1;
}

void SelectionTest::storedIndexOfAnAuditor()
{
    QFETCH(int, stored);
    QFETCH(int, index);
    gPermission = 2;
    const QString file = SaveFile + "/.AuditorFuncSelFileName.txt";
    if (stored >= 0)
        store_byte(file, stored);
    AuditorSelectionFunctionDialog window;
    window.show();
    window.AuditorDisplaySelectionFunction();
    QCOMPARE(window.currentIndex(), index);
    QCOMPARE(visible(&window, kAuditorPanels), QStringList {kAuditorPanels[index]});
    QCOMPARE(::stored(file), QByteArray(1, char(index)));
    QTest::mouseClick(window.findChild<QPushButton*>("AuditorDailyMgnSel"), Qt::LeftButton);
    QCOMPARE(visible(&window, kAuditorPanels), QStringList {"AuditorMgnUI"});
}

void SelectionTest::theSuperAdministratorStaysOnTheAccounts()
{
    // Role 0 with a stored index of 0; the super administrator ignores the stored index and opens
    // on 3.
    gPermission = 0;
    store_byte(SaveFile + "/.FuncSelFileName.txt", 0);
    auto* window = new SelectionFunctionDialog;
    // Reads null once the window is deleted, which the last check relies on.
    QPointer<SelectionFunctionDialog> alive(window);
    window->show();
    window->DisplaySelectionFunction();
    QCOMPARE(window->currentIndex(), 3);
    for (const char* button : {"SecurityFuncSetting", "NormalAuth", "DeviceAuth", "PasswordAuth"})
        QTest::mouseClick(window->findChild<QPushButton*>(button), Qt::LeftButton);
    // Each of the four other menu buttons is refused with the same box, and the panel stays put.
    QCOMPARE(m_prompter->boxes, QStringList(4, "安全管理工具|超级管理员不能使用此功能"));
    QCOMPARE(visible(window, kAdminPanels), QStringList {"AdminAuthorizesUI"});
    // Clicking the accounts entry itself leaves the index at 3.
    QTest::mouseClick(window->findChild<QPushButton*>("AdminAuth"), Qt::LeftButton);
    QCOMPARE(window->currentIndex(), 3);

    // Escape does nothing; the exit button closes (and deletes) the window.
    QTest::keyClick(window, Qt::Key_Escape);
    QVERIFY(window->isVisible());
    QTest::mouseClick(window->findChild<QPushButton*>("ExitSel"), Qt::LeftButton);
    // QTRY_VERIFY keeps processing events until the pointer reads null, so a deletion that happens
    // later in the event loop is still seen.
    QTRY_VERIFY(!alive);
}

void SelectionTest::panelsSitRightOfTheMenu()
{
    gPermission = 1;
    SelectionFunctionDialog window;
    QCOMPARE(window.size(), QSize(1000, 618));
    QCOMPARE(window.windowTitle(), QString("安全管理工具"));
    for (const char* name : kAdminPanels) {
        QWidget* panel = window.findChild<QWidget*>(name);
        QVERIFY2(panel, name);
        // Every panel fills the 800-pixel area right of a 200-pixel menu: 200 + 800 = 1000, the
        // window width.
        QCOMPARE(panel->geometry(), QRect(200, 0, 800, 618));
    }
    const QList<QPair<const char*, QPoint>> menu = {{"SecurityFuncSetting", {4, 128}}, {"NormalAuth", {4, 208}},
                                                    {"DeviceAuth", {4, 288}},          {"AdminAuth", {4, 368}},
                                                    {"PasswordAuth", {4, 448}},        {"ExitSel", {20, 560}}};
    for (const auto& [name, at] : menu) {
        auto* button = window.findChild<QPushButton*>(name);
        QVERIFY2(button, name);
        QCOMPARE(button->pos(), at);
        // Menu buttons take no keyboard focus.
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    }
}

void SelectionTest::passwordDialogChecksBeforeItCloses()
{
    ChangePasswordDialog dialog;
    dialog.show();
    auto* fresh = dialog.findChild<QLineEdit*>("InputNewPassowrd");
    auto* confirm = dialog.findChild<QLineEdit*>("ConfirmNewPassword");
    auto* done = dialog.findChild<QPushButton*>("PWDoneBtn");
    // The checks run in this order: empty new password, under 6 characters ("abcde" is 5), over 16
    // (17 here), empty confirmation, and a mismatch.
    const QList<QPair<QPair<QString, QString>, QString>> cases = {
        {{"", ""}, "请输入新密码"},
        {{"abcde", ""}, "密码长度不能小于6个字符"},
        {{QString(17, 'a'), ""}, "密码长度不能超过16个字符"},
        {{"abcdef", ""}, "请输入确认密码"},
        {{"abcdef", "abcdeg"}, "输入的新密码和确认密码不相同"},
    };
    for (const auto& c : cases) {
        fresh->setText(c.first.first);
        confirm->setText(c.first.second);
        QTest::mouseClick(done, Qt::LeftButton);
        QCOMPARE(m_prompter->boxes.last(), "密码修改|" + c.second);
        // Each refusal leaves the dialog open.
        QVERIFY(dialog.isVisible());
    }
    confirm->setText("abcdef");
    QTest::mouseClick(done, Qt::LeftButton);
    // Result 1 after the done button; the exit button gives 2.
    QCOMPARE(dialog.result(), 1);
    QCOMPARE(dialog.GetNewPassword(), QString("abcdef"));

    ChangePasswordDialog cancelled;
    cancelled.show();
    QTest::mouseClick(cancelled.findChild<QPushButton*>("PWExitBtn"), Qt::LeftButton);
    QCOMPARE(cancelled.result(), 2);
}

void SelectionTest::withoutPrintersTheLoginSaysSo()
{
    // A scheduler that is not there: the printer list is empty.
    qputenv("CUPS_SERVER", QFile::encodeName(m_dir.path() + "/no-scheduler.sock"));
    // Passing null makes libcups drop its cached server, so the environment setting above takes
    // effect.
    cupsSetServer(nullptr);
    FingerprinterToolDialog dialog;
    auto* printers = dialog.findChild<QComboBox*>("SelectDeviceName");
    // The list holds a single disabled placeholder entry instead of printers.
    QCOMPARE(printers->count(), 1);
    QCOMPARE(printers->currentText(), QString("不能找到打印机"));
    QVERIFY(!printers->isEnabled());
    QCOMPARE(dialog.size(), QSize(1000, 618));
    QCOMPARE(dialog.windowTitle(), QString("登录"));
    QCOMPARE(dialog.findChild<QLineEdit*>("LoginPassword")->echoMode(), QLineEdit::Password);
    // The Exit button starts disabled.
    QVERIFY(!dialog.findChild<QPushButton*>("Exit")->isEnabled());
    dialog.show();
    dialog.findChild<QLineEdit*>("LoginUserName")->setText("Admin");
    dialog.findChild<QLineEdit*>("LoginPassword")->setText("secret1");
    QTest::mouseClick(dialog.findChild<QPushButton*>("Login"), Qt::LeftButton);
    // Logging in with no printer shows this box and nothing else.
    QCOMPARE(m_prompter->boxes, QStringList {"登录|不能找到打印机"});
    // Escape leaves the login open.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
}

// QTEST_MAIN creates a QApplication, which the widget tests need.
QTEST_MAIN(SelectionTest)
#include "selection_test.moc"
