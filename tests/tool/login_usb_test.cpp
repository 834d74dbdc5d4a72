// The login dialog end to end: the real Worker over the emulated USB bus to the simulated printer, each role, refusals, a busy device, password changes.
#include "AccountRequests.h"
#include "AuditorSelectionFunctionDialog.h"
#include "CmdType.h"
#include "DialogLogin.h"
#include "FailedLoginLog.h"
#include "FingerprinterToolDialog.h"
#include "LoginGlobals.h"
#include "PasswordChangeUI.h"
#include "RecordTypes.h"
#include "RecordingPrompter.h"
#include "SelectionFunctionDialog.h"
#include "ToolUsbStage.h"
#include "Worker.h"

#include "ChildProcess.h"
#include "common/SystemPaths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

using namespace tooltest;

namespace {

// The password the Admin account accepts on the simulated printer as the stage starts it; logging
// in with it succeeds in eachRoleLogsInOverUsb and clears the refusal count in
// twoRefusalsThenASuccessResetTheCount.
constexpr const char* kFactoryPassword = "72950318640257k!";

// Turns the bytes of text into lowercase hex pairs, the form login_log_lines looks for in the
// state text; "Admin" gives "41646d696e".
std::string hex(const std::string& text)
{
    return QByteArray::fromStdString(text).toHex().toStdString();
}

// Lines of the printer's login log for user.
// The auditor the tests make: a name outside Latin-1, in UTF-8 as the
// account panel adds it.
const char kAuditor[] = "\xe5\xae\xa1\xe8\xae\xa1" "aud1";

// Counts the log lines that name user. The hex name is wrapped in spaces so that one name cannot
// match inside a longer one: for "Admin" the tag " 41646d696e " does not match a line naming
// "Admin2", whose hex "41646d696e32" continues past the tag.
int login_log_lines(const std::string& state, const std::string& user)
{
    int n = 0;
    const std::string tag = " " + hex(user) + " ";
    // The search resumes one byte past each hit, so each "loginlog " occurrence is looked at once.
    for (size_t at = state.find("loginlog "); at != std::string::npos; at = state.find("loginlog ", at + 1)) {
        // On the last line there is no newline, so end is npos and substr takes the rest of the
        // text.
        const size_t end = state.find('\n', at);
        if (state.substr(at, end - at).find(tag) != std::string::npos)
            ++n;
    }
    return n;
}

}  // namespace

// Test functions run in their declared order, and all of them share one stage made once in
// initTestCase. The printer's accounts and logs therefore carry over from test to test:
// ownPasswordChangesTwiceInOneRun uses the sec1 and auditor accounts that eachRoleLogsInOverUsb
// adds.
class LoginUsbTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every test; points HOME and the working directory at a temporary folder, so
    // files the tool writes under either land there.
    void initTestCase();
    void init();
    void cleanup();
    void eachRoleLogsInOverUsb();
    void threeRefusalsEndTheToolWithOneLogLine();
    void twoRefusalsThenASuccessResetTheCount();
    void aDeviceHeldByTheScannerSideLogsNobodyIn();
    void ownPasswordChangesTwiceInOneRun();

private:
    // Types the credentials into a fresh login dialog and presses Login.
    QDialog* login(const QString& user, const QString& password);
    // names gives the object names of the old, new and confirm line edits and then the button; the
    // fresh password goes into both the new and the confirm fields.
    void changeOwnPassword(QWidget* panel, const char* names[4], const QString& old, const QString& fresh);

    // The emulated bus and the simulated printer; the stage lives for the whole run.
    std::unique_ptr<ToolUsbStage> m_stage;
    QTemporaryDir m_home;
    // Made anew in init and deleted in cleanup; its boxes collect each message as "title|text".
    RecordingPrompter* m_prompter = nullptr;
    // Reads null once the login dialog is deleted, and login() then builds a fresh one.
    QPointer<FingerprinterToolDialog> m_dialog;
};

void LoginUsbTest::initTestCase()
{
    m_stage = std::make_unique<ToolUsbStage>();
    // Stops the whole run with the stage's own error if the bus or the printer did not come up.
    QVERIFY2(m_stage->ok(), m_stage->error().c_str());
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QVERIFY(QDir::setCurrent(m_home.path()));
}

void LoginUsbTest::init()
{
    m_prompter = new RecordingPrompter;
    // Each test starts with no refusals counted; the three-refusal test needs all three attempts
    // to fall within itself.
    gLoginNumber = 0;
}

void LoginUsbTest::cleanup()
{
    // Deletes the windows the test left open; if the login dialog was among them, m_dialog now
    // reads null.
    delete_windows();
    delete m_prompter;
    m_prompter = nullptr;
}

QDialog* LoginUsbTest::login(const QString& user, const QString& password)
{
    if (!m_dialog)
        m_dialog = new FingerprinterToolDialog;
    m_dialog->show();
    // Returns the role window the login opened, or null when the login was refused.
    return click_login(*m_dialog, m_stage->queue(), user, password);
}

void LoginUsbTest::eachRoleLogsInOverUsb()
{
    // The factory super administrator: the account panel, always.
    QDialog* window = login("Admin", kFactoryPassword);
    QVERIFY2(window, qPrintable(m_prompter->boxes.join("; ")));
    QCOMPARE(window->metaObject()->className(), "SelectionFunctionDialog");
    // Index 3 is AdminAuthorizesUI among the security administrator window's panels; the super
    // administrator always lands there.
    QCOMPARE(static_cast<SelectionFunctionDialog*>(window)->currentIndex(), 3);
    QVERIFY(window->findChild<QWidget*>("AdminAuthorizesUI")->isVisible());
    // A successful login hides the login dialog.
    QVERIFY(!m_dialog->isVisible());
    // Roles as the tests check them: 0 for the super administrator, 1 for a security
    // administrator, 2 for an auditor.
    QCOMPARE(gPermission, 0);
    QCOMPARE(login_log_lines(m_stage->stateText(), "Admin"), 1);
    // Adds sec1 with role 1 through the worker; 0 means the printer took it.
    QCOMPARE(add_account(*pWork, m_stage->queue(), "sec1", "secret1", 1), 0);
    delete window;

    // A security administrator: its lists come down into the settings folder.
    window = login("sec1", "secret1");
    QVERIFY2(window, qPrintable(m_prompter->boxes.join("; ")));
    QCOMPARE(window->metaObject()->className(), "SelectionFunctionDialog");
    QCOMPARE(gPermission, 1);
    // The stored list is exactly one FileRecord_Tag long.
    QCOMPARE(QFileInfo(SaveFile + "/AdminList.bin").size(), qint64(sizeof(FileRecord_Tag)));
    QCOMPARE(add_account(*pWork, m_stage->queue(), kAuditor, "secret2", 2), 0);
    delete window;

    // The auditor: its own window.
    window = login(QString::fromUtf8(kAuditor), "secret2");
    QVERIFY2(window, qPrintable(m_prompter->boxes.join("; ")));
    QCOMPARE(window->metaObject()->className(), "AuditorSelectionFunctionDialog");
    QCOMPARE(gPermission, 2);
    QCOMPARE(login_log_lines(m_stage->stateText(), kAuditor), 1);
    // None of the three logins raised a message box.
    QVERIFY(m_prompter->boxes.isEmpty());
}

void LoginUsbTest::threeRefusalsEndTheToolWithOneLogLine()
{
    // Removes an earlier log, so the existence check after two refusals sees only what this test
    // writes.
    QFile::remove(kFailedLoginLog);
    QVERIFY(!login("Admin", "wrong-one"));
    QVERIFY(!login("Admin", "wrong-two"));
    // Two refusals leave the login dialog open, and nothing has been logged yet.
    QVERIFY(m_dialog->isVisible());
    QVERIFY(!QFile::exists(kFailedLoginLog));
    QVERIFY(!login("Admin", "wrong-three"));
    // The first two refusals give the plain failure text; only the third reports the count and the
    // log entry.
    QCOMPARE(m_prompter->boxes, (QStringList {"登录|登录失败           ", "登录|登录失败           ",
                                              "登录|3次登录失败(密码或用户名错误)，已计入日志"}));
    // The third refusal hides the login dialog, which ends the tool.
    QVERIFY(!m_dialog->isVisible());
    QFile log(kFailedLoginLog);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    QCOMPARE(lines.size(), 3);  // header, one line, and the empty rest
    // The password is written masked, and the typed text never appears in the log.
    QVERIFY(lines[1].contains(",Admin,******,"));
    QVERIFY(!lines[1].contains("wrong"));
    // The check is at least three, not exactly three, because the printer's state still holds the
    // Admin login from the first test.
    QCOMPARE(login_log_lines(m_stage->stateText(), "Admin") >= 3, true);
}

void LoginUsbTest::twoRefusalsThenASuccessResetTheCount()
{
    QVERIFY(!login("Admin", "wrong-one"));
    QVERIFY(!login("Admin", "wrong-two"));
    QCOMPARE(gLoginNumber, 2);
    QVERIFY(login("Admin", kFactoryPassword));
    QCOMPARE(gLoginNumber, 0);
}

void LoginUsbTest::aDeviceHeldByTheScannerSideLogsNobodyIn()
{
    QFile::remove(kFailedLoginLog);
    // The scanner driver scans this device (its lock and info file).
    testsupport::ChildOptions options;
    options.in = testsupport::Stream::pipe();
    // A helper child process that takes commands on its standard input through a pipe.
    testsupport::ChildProcess holder({ZELTRAK_USB_HELPER}, options);
    testsupport::UsbBench& bench = m_stage->bench();
    QVERIFY(holder.write("scan " + bench.path(zeltrak::paths::kToolScannerLock) + " " +
                         bench.path(zeltrak::paths::kToolScannerInfo) + " 1 4 " + testsupport::kUri + "\n"));
    // Waits for the helper's "scan 0" reply, so the device is already held when the logins start.
    QCOMPARE(holder.readLine(), std::string("scan 0"));
    m_dialog = new FingerprinterToolDialog;  // its construction clears the role
    // Set after the dialog is built, so the test can show that refused busy logins leave the role
    // unchanged.
    gPermission = 2;
    // Three attempts, the number that ends the tool after wrong passwords; here the dialog stays
    // open and the count stays at zero.
    for (int i = 0; i < 3; ++i)
        QVERIFY(!login("Admin", kFactoryPassword));
    // Releases the hold and waits for the helper's answer, so the device is free for the later
    // tests.
    QVERIFY(holder.write("unlock\n"));
    holder.readLine();
    QCOMPARE(m_prompter->boxes.size(), 3);
    // The first box is the busy message, not the wrong-password text.
    QCOMPARE(m_prompter->boxes.first(), QString("登录|打印机正在使用中，请稍后再试"));
    QCOMPARE(gLoginNumber, 0);
    QCOMPARE(gPermission, 2);
    QVERIFY(m_dialog->isVisible());
    QVERIFY(!QFile::exists(kFailedLoginLog));
}

void LoginUsbTest::changeOwnPassword(QWidget* panel, const char* names[4], const QString& old, const QString& fresh)
{
    panel->findChild<QLineEdit*>(names[0])->setText(old);
    panel->findChild<QLineEdit*>(names[1])->setText(fresh);
    panel->findChild<QLineEdit*>(names[2])->setText(fresh);
    // Submits the change through the panel's own button, as a user would.
    QTest::mouseClick(panel->findChild<QPushButton*>(names[3]), Qt::LeftButton);
}

void LoginUsbTest::ownPasswordChangesTwiceInOneRun()
{
    // Both accounts exist from the first test.
    QDialog* window = login("sec1", "secret1");
    QVERIFY2(window, qPrintable(m_prompter->boxes.join("; ")));
    QWidget* panel = window->findChild<QWidget*>("PasswordChangeUI");
    const char* names[4] = {"OldPasswordEditBox", "NewPasswordEditBox", "ConfirmPasswordEditBox", "UpdatePasswordBtn"};
    // sec1 is logged in with secret1, so the change to secret3 succeeds.
    changeOwnPassword(panel, names, "secret1", "secret3");
    QCOMPARE(m_prompter->boxes.last(), QString("修改密码|修改密码成功       "));
    // A successful change clears the old password field.
    QVERIFY(panel->findChild<QLineEdit*>(names[0])->text().isEmpty());
    // The held password is the new one: the old one no longer passes.
    changeOwnPassword(panel, names, "secret1", "secret4");
    QCOMPARE(m_prompter->boxes.last(), QString("修改密码|  旧密码错误  "));
    // The current password secret3 is accepted, and secret4 becomes the password.
    changeOwnPassword(panel, names, "secret3", "secret4");
    QCOMPARE(m_prompter->boxes.last(), QString("修改密码|修改密码成功       "));
    delete window;
    // The next login with secret4 succeeds, so the printer itself holds the new password.
    QVERIFY(login("sec1", "secret4"));

    // The auditor's panel does not compare with the held password.
    window = login(QString::fromUtf8(kAuditor), "secret2");
    QVERIFY2(window, qPrintable(m_prompter->boxes.join("; ")));
    panel = window->findChild<QWidget*>("AuditorPasswordChangeUI");
    const char* auditor[4] = {"AuditorOldPasswordEditBox", "AuditorNewPasswordEditBox",
                              "AuditorConfirmPasswordEditBox", "AuditorPasswordChange"};
    // "abcdef" is not the auditor's password, yet the change succeeds.
    changeOwnPassword(panel, auditor, "abcdef", "secret5");
    QCOMPARE(m_prompter->boxes.last(), QString("修改密码|修改密码成功       "));
    // After the auditor's change, gbpassWord holds the new password.
    QCOMPARE(gbpassWord, QString("secret5"));
    delete window;
    QVERIFY(login(QString::fromUtf8(kAuditor), "secret5"));
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Exits with 1 before any test runs when the USB test setup is not ready.
    if (!tooltest::usb_test_ready())
        return 1;
    LoginUsbTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "login_usb_test.moc"
