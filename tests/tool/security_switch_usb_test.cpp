// The security function switches end to end: the security administrator's clicks, the simulated printer's switches and function log.
#include "DialogLogin.h"
#include "FingerprinterToolDialog.h"
#include "LoginGlobals.h"
#include "RecordingPrompter.h"
#include "SecurityFuncSettingUI.h"
#include "SecuritySwitches.h"
#include "SimStateText.h"
#include "SwitchControl.h"
#include "ToolUsbStage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <sstream>

using namespace tooltest;

namespace {

// The security administrator sec1; machine whitelist off, user whitelist
// off, copy on.
std::string printer_state()
{
    // init restarts the printer with this state before every test, so each test starts from these
    // switches and an empty function log.
    return state_header() + state_account(1, "sec1", "secret1") + state_switches(0, 0, 1);
}

// The state file's lines that begin with prefix.
QStringList lines_of(const std::string& state, const std::string& prefix)
{
    QStringList found;
    std::istringstream in(state);
    // rfind from position 0 matches only at the start of a line; lines keep the file's order.
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0)
            found << QString::fromStdString(line);
    return found;
}

// "OPERATOR FUNCTION STATE ROLE" of each function log line (the operator
// in hex), sorted.
QStringList switched(const std::string& state)
{
    QStringList out;
    for (const QString& line : lines_of(state, "functionlog "))
        out << line.split(' ').mid(2).join(' ');
    // Sorted, so comparisons do not depend on the order the printer logged the switches in.
    out.sort();
    return out;
}

// The security administrator's function log entry.
QString by_sec1(const char* functionStateRole)
{
    // by_sec1("2 1 1") is the expected entry for function 2 set to 1 by role 1, made by sec1.
    return QString::fromStdString(state_hex("sec1") + " ") + functionStateRole;
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened compares as "missing" instead of as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
}

}  // namespace

// Each test starts from a restarted printer with sec1 logged in and the security function panel
// shown.
class SecuritySwitchUsbTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void aSwitchGoesToThePrinterWhenItsAnimationEnds();
    void twoClicksWithinTheAnimationKeepTheirFunctions();
    void aRefusedSwitchIsRestored();
    void aClosedQuestionChangesNothing();

private:
    // Clicks the switch of function with the question answered by answer.
    void click(int function, int answer);
    // Reads the printer's state afresh on each call.
    std::string state() const { return m_stage->stateText(); }

    std::unique_ptr<ToolUsbStage> m_stage;
    QTemporaryDir m_home;
    std::unique_ptr<RecordingPrompter> m_prompter;
    // Points into the role window, which owns it; cleared in cleanup after the windows are
    // deleted.
    SecurityFuncSettingUI* m_panel = nullptr;
};

void SecuritySwitchUsbTest::initTestCase()
{
    m_stage = std::make_unique<ToolUsbStage>();
    QVERIFY2(m_stage->ok(), m_stage->error().c_str());
    QVERIFY(use_tool_home(m_home.path()));
}

void SecuritySwitchUsbTest::init()
{
    m_prompter = std::make_unique<RecordingPrompter>();
    gLoginNumber = 0;
    // Restarts the printer so that switch and log lines from one test cannot reach the next.
    QVERIFY(m_stage->restartWithState(printer_state()));
    auto* dialog = new FingerprinterToolDialog;
    QDialog* window = click_login(*dialog, m_stage->queue(), "sec1", "secret1");
    QVERIFY2(window, qPrintable(m_prompter->boxes.join("; ")));
    // Removes the local switch file, so the tests can tell whether a switch wrote it.
    QFile::remove(switch_file_path());
    QTest::mouseClick(window->findChild<QPushButton*>("SecurityFuncSetting"), Qt::LeftButton);
    m_panel = window->findChild<SecurityFuncSettingUI*>("SecurityFuncSettingUI");
    QVERIFY(m_panel && m_panel->isVisible());
    // Copy (3) starts on and the machine whitelist (1) starts off, as printer_state sets them.
    QVERIFY(m_panel->switchOf(3)->isToggled());
    QVERIFY(!m_panel->switchOf(1)->isToggled());
}

void SecuritySwitchUsbTest::cleanup()
{
    // Clears any fault, so a refusal set by one test does not reach the next.
    m_stage->setFaults("");
    delete_windows();
    m_prompter.reset();
    m_panel = nullptr;
}

void SecuritySwitchUsbTest::click(int function, int answer)
{
    // The value the prompter returns for the switch's question: the tests use 1 to turn a function
    // on, 2 to turn one off, and QDialog::Rejected (0) for a closed question.
    m_prompter->dialogResult = answer;
    QTest::mouseClick(m_panel->switchOf(function), Qt::LeftButton);
}

void SecuritySwitchUsbTest::aSwitchGoesToThePrinterWhenItsAnimationEnds()
{
    SwitchControl* users = m_panel->switchOf(2);
    QCOMPARE(users->objectName(), QString("pUserWhitelist"));
    click(2, 1);
    QVERIFY(users->isToggled());
    // The switch flips and starts moving at once, but nothing reaches the printer until it stops.
    QVERIFY(users->isMoving());
    QVERIFY(switched(state()).isEmpty());
    // Keeps processing events until the animation ends and the request has been sent.
    QTRY_VERIFY(!users->isMoving());
    // The printer took it from the security administrator (role 1) of the login.
    QCOMPARE(lines_of(state(), "switch "), (QStringList {"switch 1 0", "switch 2 1", "switch 3 1"}));
    QCOMPARE(switched(state()), QStringList {by_sec1("2 1 1")});
    QCOMPARE(gUserWhitelistFunction, uint8_t(1));
    // User whitelist, machine whitelist, copy.
    QCOMPARE(contents(switch_file_path()), QByteArray::fromHex("010001"));
    QVERIFY(m_prompter->boxes.isEmpty());
}

void SecuritySwitchUsbTest::twoClicksWithinTheAnimationKeepTheirFunctions()
{
    click(1, 1);
    QVERIFY(m_panel->switchOf(1)->isMoving());
    // The second click comes while function 1 is still moving; each switch must still send its own
    // function.
    click(3, 2);
    QVERIFY(m_panel->switchOf(1)->isMoving());
    QTRY_VERIFY(!m_panel->switchOf(1)->isMoving() && !m_panel->switchOf(3)->isMoving());
    QCOMPARE(lines_of(state(), "switch "), (QStringList {"switch 1 1", "switch 2 0", "switch 3 0"}));
    QCOMPARE(switched(state()), (QStringList {by_sec1("1 1 1"), by_sec1("3 0 1")}));
    QCOMPARE(gDeviceWhitelistFunction, uint8_t(1));
    QCOMPARE(gCopyFunction, uint8_t(0));
    QVERIFY(m_panel->switchOf(1)->isToggled());
    QVERIFY(!m_panel->switchOf(3)->isToggled());
    // User whitelist off, machine whitelist on, copy off: 00 01 00.
    QCOMPARE(contents(switch_file_path()), QByteArray::fromHex("000100"));
}

void SecuritySwitchUsbTest::aRefusedSwitchIsRestored()
{
    // Sets a fault that makes the simulated printer refuse the switch request.
    m_stage->setFaults("refuse authorize_set_securityfunction 1\n");
    click(1, 1);
    QTRY_VERIFY(!m_panel->switchOf(1)->isMoving());
    QCOMPARE(m_prompter->boxes, QStringList {"安全功能设置|设置失败，安全功能保持原状"});
    QVERIFY(!m_panel->switchOf(1)->isToggled());
    QCOMPARE(gDeviceWhitelistFunction, uint8_t(0));
    QCOMPARE(lines_of(state(), "switch 1 "), QStringList {"switch 1 0"});
    QVERIFY(switched(state()).isEmpty());
    // A refused switch writes no local file.
    QVERIFY(!QFile::exists(switch_file_path()));
    // The switch works again once the printer takes it.
    click(1, 1);
    QTRY_VERIFY(!m_panel->switchOf(1)->isMoving());
    // The second click succeeds with the same fault string still set.
    QCOMPARE(lines_of(state(), "switch 1 "), QStringList {"switch 1 1"});
}

void SecuritySwitchUsbTest::aClosedQuestionChangesNothing()
{
    click(2, 1);
    QTRY_VERIFY(!m_panel->switchOf(2)->isMoving());
    // Taken after the first switch has settled, so only the two closed questions could change the
    // state.
    const std::string before = state();
    // Closed by its title bar, right after an earlier "on".
    click(1, QDialog::Rejected);
    click(2, QDialog::Rejected);
    // A closed question starts no animation.
    QVERIFY(!m_panel->switchOf(1)->isMoving() && !m_panel->switchOf(2)->isMoving());
    QVERIFY(!m_panel->switchOf(1)->isToggled());
    QVERIFY(m_panel->switchOf(2)->isToggled());
    // The printer's state is byte for byte the same, so no request was sent.
    QCOMPARE(state(), before);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Exits with 1 before any test runs when the USB test setup is not ready.
    if (!tooltest::usb_test_ready())
        return 1;
    SecuritySwitchUsbTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "security_switch_usb_test.moc"
