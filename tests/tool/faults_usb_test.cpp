// The bridge and the login over the emulated USB bus against a printer that refuses, keeps silent or cuts lists short.
#include "AccountRequests.h"
#include "AdminAuthorizesModel.h"
#include "CmdType.h"
#include "CommandData.h"
#include "DialogLogin.h"
#include "FileRecord.h"
#include "FingerprinterToolDialog.h"
#include "LoginGlobals.h"
#include "RecordTypes.h"
#include "RecordingPrompter.h"
#include "ToolUsbStage.h"
#include "Worker.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>
#include <vector>

using namespace tooltest;

namespace {

// Password of the factory Admin account, used for every super administrator login in these tests.
constexpr const char* kFactoryPassword = "72950318640257k!";

// The real bridge, with the waits between attempts counted instead of waited.
class CountingWorker : public Worker {
public:
    CountingWorker() : Worker(nullptr) {}
    std::vector<int> pauses;

protected:
    void pause(int milliseconds) override { pauses.push_back(milliseconds); }
};

// QByteArray::toHex gives lowercase hex digits.
std::string hex(const std::string& text)
{
    return QByteArray::fromStdString(text).toHex().toStdString();
}

// True when the printer's state holds an account of that name.
bool has_account(const std::string& state, const std::string& name)
{
    // Account names are looked up as hex between spaces in the state text. The spaces matter: the
    // hex of aud1 is a prefix of the hex of aud10, and only the trailing space stops a false
    // match.
    return state.find(" " + hex(name) + " ") != std::string::npos;
}

}  // namespace

// No test here restarts the stage, so the accounts made in initTestCase, and those added by later
// tests, stay on the printer for the tests that follow.
class FaultsUsbTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void aSettingsCommandAnsweredTheThirdTimeIsTriedThreeTimes();
    void anAuthorizeCommandIsTriedOnce();
    void aReadThatFailsLeavesTheCallersRecord();
    void aListCutShortFailsTheLogin_data();
    void aListCutShortFailsTheLogin();
    void theRefusedNthCommandFails();
    void aPrinterThatKeepsSilentRefusesNothing();

private:
    // Logs in through a fresh login dialog; the role window, or null.
    QDialog* login(const QString& user, const QString& password);
    // Opens of the printer the emulation saw since mark (a count of its call log).
    int opensSince(size_t mark) const;

    std::unique_ptr<ToolUsbStage> m_stage;
    QTemporaryDir m_home;
    // Owned through the global pWork, which code outside this class also uses to reach the bridge.
    CountingWorker* m_worker = nullptr;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void FaultsUsbTest::initTestCase()
{
    m_stage = std::make_unique<ToolUsbStage>();
    QVERIFY2(m_stage->ok(), m_stage->error().c_str());
    // HOME and the working directory both point at the temporary folder, so local account lists
    // and other files land there.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QVERIFY(QDir::setCurrent(m_home.path()));
    m_worker = new CountingWorker;
    // Installed as the global bridge, so logins and account adds made through pWork also go
    // through the counting worker.
    pWork = m_worker;

    // The super administrator sees two security administrators.
    m_prompter = std::make_unique<RecordingPrompter>();
    // Admin adds sec1 with role 1; sec1 then logs in and adds sec2 with role 1, leaving two
    // security administrators on the printer.
    QVERIFY(login("Admin", kFactoryPassword));
    QCOMPARE(add_account(*pWork, m_stage->queue(), "sec1", "secret1", 1), 0);
    QVERIFY(login("sec1", "secret1"));
    QCOMPARE(add_account(*pWork, m_stage->queue(), "sec2", "secret2", 1), 0);
    // Called directly to close the setup logins' windows and drop their prompter before the first
    // test's init.
    cleanup();
}

void FaultsUsbTest::init()
{
    m_prompter = std::make_unique<RecordingPrompter>();
    m_stage->setFaults("");
    // Pauses from earlier tests are cleared so each test sees only its own.
    m_worker->pauses.clear();
}

void FaultsUsbTest::cleanup()
{
    delete_windows();
    m_prompter.reset();
}

QDialog* FaultsUsbTest::login(const QString& user, const QString& password)
{
    // The dialog is created on the heap and handed to click_login. The result is the role window,
    // or null when the login fails.
    return click_login(*new FingerprinterToolDialog, m_stage->queue(), user, password);
}

// Counts call-log entries from index mark onward that start with "libusb_open(" and report ") =
// 0", which are successful opens; failed opens are not counted. rfind with position 0 checks only
// for that prefix.
int FaultsUsbTest::opensSince(size_t mark) const
{
    const std::vector<std::string> calls = m_stage->bench().calls();
    int n = 0;
    for (size_t i = mark; i < calls.size(); ++i)
        n += calls[i].rfind("libusb_open(", 0) == 0 && calls[i].find(") = 0") != std::string::npos;
    return n;
}

void FaultsUsbTest::aSettingsCommandAnsweredTheThirdTimeIsTriedThreeTimes()
{
    // What the printer answers when it answers at once: one open, no pause.
    QSignalSpy spy(m_worker, &Worker::cmdResult);
    size_t mark = m_stage->bench().calls().size();
    QCOMPARE(m_worker->cmdFromUi(LS_CMD_PRN_PSaveTime_Get, m_stage->queue(), QVariant()), 0);
    // Measured on an answered command, so later counts do not depend on how many opens one attempt
    // needs.
    const int opensPerAttempt = opensSince(mark);
    QVERIFY(opensPerAttempt >= 1);
    // The third signal argument carries the command's result record; the real answer is kept to
    // compare later.
    const unsigned char minutes = spy.at(0).at(2).value<unsigned char>();

    m_stage->setFaults("third-attempt savetime_get\n");
    spy.clear();
    mark = m_stage->bench().calls().size();
    // The caller passes 0xEE as its record, so the test can tell the printer's answer from the
    // caller's own value.
    QCOMPARE(m_worker->cmdFromUi(LS_CMD_PRN_PSaveTime_Get, m_stage->queue(), QVariant::fromValue<unsigned char>(0xEE)),
             0);
    // Answered only on the third attempt, so three attempts' worth of opens.
    QCOMPARE(opensSince(mark), 3 * opensPerAttempt);
    // The unanswered reads ran into their time-out (libusb's -7).
    QVERIFY(m_stage->bench().findCall({"libusb_control_transfer", "type=0xc1", " = -7"}, int(mark)) >= 0);
    // Three attempts have two 100 ms pauses between them, and none after the last.
    QCOMPARE(m_worker->pauses, (std::vector<int> {100, 100}));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), int(LS_CMD_PRN_PSaveTime_Get));
    QCOMPARE(spy.at(0).at(1).toInt(), 0);
    // After the retries, the single signal carries success and the printer's real value, not the
    // 0xEE passed in.
    QCOMPARE(spy.at(0).at(2).value<unsigned char>(), minutes);

    // Silent a fourth time in a row: three attempts, then the failure with the caller's record.
    m_stage->setFaults("stop-list savetime_get 0\n");
    m_worker->pauses.clear();
    spy.clear();
    QCOMPARE(m_worker->cmdFromUi(LS_CMD_PRN_PSaveTime_Get, m_stage->queue(), QVariant::fromValue<unsigned char>(0xEE)),
             -1);
    QCOMPARE(m_worker->pauses.size(), size_t(2));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(1).toInt(), -1);
    // With no answer at all, the failure signal hands back the caller's 0xEE unchanged.
    QCOMPARE(spy.at(0).at(2).value<unsigned char>(), 0xEE);
}

// Login commands get one attempt each and no retry. With the fault answering only the third
// request, the first two calls fail and the third succeeds. The total opens come to three times
// one call's opens, no pause is taken, and cmdResult is never emitted.
void FaultsUsbTest::anAuthorizeCommandIsTriedOnce()
{
    m_stage->setFaults("third-attempt authorize_login\n");
    _AUTHORIZE_LOGIN record {};
    std::strcpy(record.UserName, "Admin");
    std::strcpy(record.Password, kFactoryPassword);
    std::strcpy(record.Time, "20260102030405");
    const QVariant data = QVariant::fromValue(record);
    QSignalSpy spy(m_worker, &Worker::cmdResult);
    const size_t mark = m_stage->bench().calls().size();
    QCOMPARE(m_worker->cmdFromUi(LS_CMD_set_Login, m_stage->queue(), data), -1);
    const int opens = opensSince(mark);
    QCOMPARE(m_worker->cmdFromUi(LS_CMD_set_Login, m_stage->queue(), data), -1);
    QCOMPARE(m_worker->cmdFromUi(LS_CMD_set_Login, m_stage->queue(), data), 0);
    QCOMPARE(opensSince(mark), 3 * opens);
    QVERIFY(m_worker->pauses.empty());
    QCOMPARE(spy.count(), 0);
}

void FaultsUsbTest::aReadThatFailsLeavesTheCallersRecord()
{
    QVERIFY(login("Admin", kFactoryPassword));
    // The printer's answer to a read: the first security administrator.
    _AUTHORIZE_PERMISSION_DATA_GET ask {};
    std::strcpy(ask.UserName, gUserID);
    ask.Permission = 1;
    ask.Index = 1;
    ask.CheckCode = gCheckCode;
    QCOMPARE(m_worker->cmdFromUi(LS_CMD_set_Permission_Cmd, m_stage->queue(), QVariant::fromValue(ask)), 0);
    QCOMPARE(m_worker->cmdFromUi(LS_CMD_get_Permission_Data, m_stage->queue(), QVariant()), 0);
    // The read's answer is left in the global ReceiveCommandData, which is where the test reads it
    // from.
    QCOMPARE(QByteArray(ReceiveCommandData.value<_AUTHORIZE_PERMISSION_DATA>().UserName), QByteArray("sec1"));

    // Unanswered twice: the record is the caller's own (here none), not the previous answer.
    m_stage->setFaults("third-attempt authorize_permission_data\n");
    // On each failure ReceiveCommandData keeps the record type but has an empty name. The caller
    // passed no record, so this is a default record, not sec1 left over from the earlier answer.
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(m_worker->cmdFromUi(LS_CMD_get_Permission_Data, m_stage->queue(), QVariant()), -1);
        QCOMPARE(ReceiveCommandData.metaType(), QMetaType::fromType<_AUTHORIZE_PERMISSION_DATA>());
        QCOMPARE(ReceiveCommandData.value<_AUTHORIZE_PERMISSION_DATA>().UserName[0], '\0');
    }
    // The third request is answered, and the real record returns.
    QCOMPARE(m_worker->cmdFromUi(LS_CMD_get_Permission_Data, m_stage->queue(), QVariant()), 0);
    QCOMPARE(QByteArray(ReceiveCommandData.value<_AUTHORIZE_PERMISSION_DATA>().UserName), QByteArray("sec1"));
}

void FaultsUsbTest::aListCutShortFailsTheLogin_data()
{
    QTest::addColumn<QString>("faults");
    // The list either stops after its first entry or never signals its end.
    QTest::newRow("stops after one") << "stop-list authorize_permission_data 1\n";
    QTest::newRow("never ends") << "no-end authorize_permission_data\n";
}

void FaultsUsbTest::aListCutShortFailsTheLogin()
{
    QFETCH(QString, faults);
    // A complete list first: both security administrators in the local file.
    QVERIFY(login("Admin", kFactoryPassword));
    // A complete list gives exactly two records, sec1 and sec2, of FileRecord_Tag size each.
    const QString adminList = SaveFile + "/AdminList.bin";
    QCOMPARE(QFileInfo(adminList).size(), qint64(2 * sizeof(FileRecord_Tag)));

    m_stage->setFaults(faults.toStdString());
    QVERIFY(!login("Admin", kFactoryPassword));
    QCOMPARE(m_prompter->boxes, QStringList {"登录|指令发送失败，此帐户无法登陆!"});
    // After an incomplete download the local list is removed rather than left with old or partial
    // records.
    QVERIFY(!QFile::exists(adminList));
    // A failed download is not counted as a wrong password.
    QCOMPARE(gLoginNumber, 0);
}

void FaultsUsbTest::theRefusedNthCommandFails()
{
    QVERIFY(login("sec1", "secret1"));
    // Only the second set-permission request is refused. aud1 and aud3 are added, and aud2 never
    // reaches the printer state.
    m_stage->setFaults("refuse authorize_set_permission 2\n");
    QCOMPARE(add_account(*pWork, m_stage->queue(), "aud1", "secret3", 2), 0);
    const int refused = add_account(*pWork, m_stage->queue(), "aud2", "secret3", 2);
    QVERIFY(refused != 0);
    QCOMPARE(add_account(*pWork, m_stage->queue(), "aud3", "secret3", 2), 0);
    const std::string state = m_stage->stateText();
    QVERIFY(has_account(state, "aud1"));
    QVERIFY(!has_account(state, "aud2"));
    QVERIFY(has_account(state, "aud3"));

    // Every one.
    m_stage->setFaults("refuse authorize_set_permission *\n");
    QVERIFY(add_account(*pWork, m_stage->queue(), "aud4", "secret3", 2) != 0);
    QVERIFY(add_account(*pWork, m_stage->queue(), "aud5", "secret3", 2) != 0);
    QVERIFY(!has_account(m_stage->stateText(), "aud5"));
}

void FaultsUsbTest::aPrinterThatKeepsSilentRefusesNothing()
{
    const QString unreachable = "无法连接打印机，请检查打印机的连接和电源";
    // A login swallowed three times is neither counted nor logged as a wrong password.
    m_stage->setFaults("stop-list authorize_login 0\n");
    for (int i = 0; i < 3; ++i)
        QVERIFY(!login("Admin", kFactoryPassword));
    QCOMPARE(m_prompter->boxes, QStringList(3, "登录|" + unreachable));
    QCOMPARE(gLoginNumber, 0);
    // A printer that answers "no" is counted.
    m_stage->setFaults("");
    m_prompter->boxes.clear();
    QVERIFY(!login("Admin", "wrong-password"));
    QCOMPARE(m_prompter->boxes, QStringList {"登录|登录失败           "});
    // A printer that answers with a refusal is counted. The counter is reset next so later logins
    // in this test start from 0.
    QCOMPARE(gLoginNumber, 1);
    gLoginNumber = 0;

    // An account add: the limit is given as the reason only when the printer said no.
    QVERIFY(login("Admin", kFactoryPassword));
    AdminAuthorizesModel model;
    const QDateTime now = QDateTime::currentDateTime();
    m_stage->setFaults("stop-list authorize_set_permission 0\n");
    // A silent printer gives the unreachable text as the reason for the failed add.
    QCOMPARE(model.add(*pWork, m_stage->queue(), AdminAuthorizesModel::Admins, "sec9", "secret9", "secret9", now).text,
             unreachable);
    m_stage->setFaults("refuse authorize_set_permission *\n");
    // Only an actual refusal gives the one-administrator limit as the reason, with its leading
    // space.
    QCOMPARE(model.add(*pWork, m_stage->queue(), AdminAuthorizesModel::Admins, "sec9", "secret9", "secret9", now).text,
             QString(" 一名超级管理员只允许添加一名管理员"));
    QVERIFY(!has_account(m_stage->stateText(), "sec9"));
}

int main(int argc, char** argv)
{
    // A QApplication is needed for the login dialog's widgets.
    QApplication app(argc, argv);
    // Returns 1 without running any test when the USB emulation is not ready.
    if (!tooltest::usb_test_ready())
        return 1;
    FaultsUsbTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "faults_usb_test.moc"
