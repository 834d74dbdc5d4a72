// The login without widgets: input checks, role decision, the handshake and downloads against a simulated printer, the failed-login log.
#include "AccountRequests.h"
#include "AdminRecordFile.h"
#include "CmdType.h"
#include "FailedLoginLog.h"
#include "LoginGlobals.h"
#include "LoginInput.h"
#include "CommandFailure.h"
#include "LoginSequence.h"
#include "LoopbackWorker.h"
#include "PathErrorMessage.h"
#include "RecordTypes.h"
#include "TmpFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace tooltest;

namespace {

// A fixed time, so dates written by the code can be compared exactly, for example
// 2026.03.04_05:06:07.
const QDateTime kNow(QDate(2026, 3, 4), QTime(5, 6, 7));

// Reads the file as back-to-back FileRecord_Tag records; a trailing partial record is ignored.
// memcpy copies each record out of the byte array before use. A missing file gives an empty list.
QStringList names_in(const QString& path)
{
    QFile f(path);
    QStringList names;
    if (!f.open(QIODevice::ReadOnly))
        return names;
    const QByteArray bytes = f.readAll();
    for (qsizetype at = 0; at + qsizetype(sizeof(FileRecord_Tag)) <= bytes.size(); at += sizeof(FileRecord_Tag)) {
        FileRecord_Tag r;
        std::memcpy(&r, bytes.constData() + at, sizeof r);
        names << r.get(FileRecord_Tag::Name);
    }
    return names;
}

}  // namespace

class LoginModelTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void inputChecks_data();
    void inputChecks();
    void roleByte_data();
    void roleByte();
    void eachRoleLogsInAndLoadsItsLists();
    void aSecurityAdministratorLoadsSwitchesUsersAndMachines();
    void refusalAndUnreachablePrinterDiffer();
    void settingsFolderIsPrivate();
    void failedLoginLogMasksThePassword();

private:
    // One temporary home for all tests of the class; init points HOME at it before each test.
    QTemporaryDir m_home;
};

void LoginModelTest::init()
{
    QVERIFY(m_home.isValid());
    // Set before every test because settingsFolderIsPrivate points HOME elsewhere.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    // The settings folder is resolved under the new HOME; an empty result would put list files at
    // the root.
    SaveFile = CTmpFolder::GetTmpFolder();
    QVERIFY(!SaveFile.isEmpty());
}

// The rows fix the order of checks. A missing printer is reported even for valid input, and length
// is checked before blanks. Name length counts UTF-8 bytes: U+7528 takes 3 bytes, so ten of them
// plus "ab" make 32 bytes and pass, while eleven make 33 and fail. The password limit is 16
// characters.
void LoginModelTest::inputChecks_data()
{
    QTest::addColumn<bool>("printer");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::newRow("no printer") << false << "Admin" << "secret1" << "不能找到打印机";
    QTest::newRow("empty name") << true << "" << "" << "请输入用户名";
    QTest::newRow("32 characters") << true << QString(32, 'a') << "secret1" << "";
    QTest::newRow("32 bytes of UTF-8") << true << QString(10, QChar(0x7528)) + "ab" << "secret1" << "";
    QTest::newRow("33 bytes of UTF-8") << true << QString(11, QChar(0x7528)) << "secret1" << "用户名长度不能超过32个字符";
    QTest::newRow("33 blanks: length first") << true << QString(33, ' ') << "secret1" << "用户名长度不能超过32个字符";
    QTest::newRow("three blanks") << true << "   " << "secret1" << "用户名不能空字符";
    QTest::newRow("empty password") << true << "Admin" << "" << "请输入密码";
    QTest::newRow("16 characters") << true << "Admin" << QString(16, 'p') << "";
    QTest::newRow("17 characters") << true << "Admin" << QString(17, 'p') << "密码长度不能超过16个字符";
}

void LoginModelTest::inputChecks()
{
    QFETCH(bool, printer);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QCOMPARE(login_input_error(printer, user, password), message);
}

// Rows 1 and 2 keep their value. Byte 7 gives 0 for a built-in account and 1 otherwise. Byte 255
// from another account gives 1, and byte 0 from another account gives 0.
void LoginModelTest::roleByte_data()
{
    QTest::addColumn<int>("roleByte");
    QTest::addColumn<bool>("builtin");
    QTest::addColumn<int>("role");
    QTest::newRow("0") << 0 << false << 0;
    QTest::newRow("1") << 1 << true << 1;
    QTest::newRow("2") << 2 << true << 2;
    QTest::newRow("7 built-in") << 7 << true << 0;
    QTest::newRow("7 other") << 7 << false << 1;
    QTest::newRow("255 other") << 255 << false << 1;
}

void LoginModelTest::roleByte()
{
    QFETCH(int, roleByte);
    QFETCH(bool, builtin);
    QFETCH(int, role);
    QCOMPARE(login_role(roleByte, builtin), role);
}

void LoginModelTest::eachRoleLogsInAndLoadsItsLists()
{
    // LoopbackWorker stands in for the printer, so the full login sequence runs without USB.
    LoopbackWorker worker;
    LoginSequence login(worker, kPrinterName);
    const QString admins = SaveFile + "/AdminList.bin";
    const QString auditors = SaveFile + "/AuditorList.bin";
    // A stale one-record auditor list, which the Admin login is expected to delete.
    QFile stale(auditors);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray(sizeof(FileRecord_Tag), 'x'));
    stale.close();

    // The factory super administrator; its login removes both local lists.
    QVERIFY(is_builtin_account("Admin", kFactoryPassword));
    LoginOutcome out = login.run("Admin", kFactoryPassword, kNow);
    QCOMPARE(out.kind, LoginOutcome::Accepted);
    QCOMPARE(out.role, 0);
    QCOMPARE(gPermission, 0);
    QVERIFY(gCheckCode != 0);
    // The operation ID is 32 characters long.
    QCOMPARE(std::strlen(gOperationIDCode), size_t(32));
    QVERIFY(!QFile::exists(auditors));
    QCOMPARE(add_account(worker, kPrinterName, "sec1", "secret1", 1), 0);

    // Logged in again, the super administrator's list holds the new account.
    QCOMPARE(login.run("Admin", kFactoryPassword, kNow).kind, LoginOutcome::Accepted);
    QCOMPARE(names_in(admins), QStringList {"sec1"});
    // The account list is not readable by group or others.
    QCOMPARE(QFileInfo(admins).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    // A security administrator adds an auditor and reads both lists.
    out = login.run("sec1", "secret1", kNow);
    QCOMPARE(out.kind, LoginOutcome::Accepted);
    QCOMPARE(out.role, 1);
    QCOMPARE(add_account(worker, kPrinterName, "aud1", "secret2", 2), 0);
    QCOMPARE(login.run("sec1", "secret1", kNow).kind, LoginOutcome::Accepted);
    QCOMPARE(names_in(admins), QStringList {"sec1"});
    QCOMPARE(names_in(auditors), QStringList {"aud1"});
    QCOMPARE(gbpassWord, QString("secret1"));
    QCOMPARE(QByteArray(gUserID), QByteArray("sec1"));
    // Neither whitelist was switched on, so the security administrator's login loads empty user
    // and machine lists.
    QVERIFY(m_NormalList.isEmpty());
    QVERIFY(m_DeviceList.isEmpty());

    // The auditor: role 2, no downloads of its own.
    out = login.run("aud1", "secret2", kNow);
    QCOMPARE(out.kind, LoginOutcome::Accepted);
    QCOMPARE(out.role, 2);
    QCOMPARE(gPermission, 2);
}

void LoginModelTest::aSecurityAdministratorLoadsSwitchesUsersAndMachines()
{
    // No identity file in this root: the machine ID falls back.
    QTemporaryDir root;
    // Points the machine identity lookup at an empty folder, so the fallback is used.
    qputenv("ZELTRAK_ROOT", QFile::encodeName(root.path()));
    LoopbackWorker worker;
    LoginSequence login(worker, kPrinterName);
    QCOMPARE(login.run("Admin", kFactoryPassword, kNow).kind, LoginOutcome::Accepted);
    QCOMPARE(add_account(worker, kPrinterName, "sec1", "secret1", 1), 0);
    QCOMPARE(login.run("sec1", "secret1", kNow).kind, LoginOutcome::Accepted);

    _AUTHORIZE_SET_SECURITYFUNCTION on {};
    on.Function = zeltrak::protocol::kUserWhitelist;
    on.State = 1;
    std::memcpy(on.OperationID, gOperationIDCode, sizeof on.OperationID);
    on.Permission = 1;
    on.CheckCode = gCheckCode;
    // Only the user whitelist is switched on, which the later check of both switch flags depends
    // on.
    QCOMPARE(worker.cmdFromUi(LS_CMD_set_Security_Function, kPrinterName, QVariant::fromValue(on)), 0);
    _AUTHORIZE_SET_WHITELIST_USER user {};
    user.Operation = zeltrak::protocol::kAddEntry;
    std::strcpy(user.UserName, "alice");
    // Whitelist times are sent as 14-digit YYYYMMDDhhmmss and read back as 2026.02.03_04:05:06.
    std::strcpy(user.Time, "20260203040506");
    std::memcpy(user.OperationID, gOperationIDCode, sizeof user.OperationID);
    user.Permission = 1;
    user.CheckCode = gCheckCode;
    QCOMPARE(worker.cmdFromUi(LS_CMD_set_User_Whitelist, kPrinterName, QVariant::fromValue(user)), 0);
    _AUTHORIZE_SET_WHITELIST_MACHINE pc {};
    std::memcpy(pc.OperationID, gOperationIDCode, sizeof pc.OperationID);
    pc.Permission = 1;
    pc.Operation = zeltrak::protocol::kAddEntry;
    std::strcpy(pc.CPUID, "CPU-1");
    std::strcpy(pc.PCID, "PC-0001");
    std::strcpy(pc.Time, "20260203040507");
    pc.CheckCode = gCheckCode;
    QCOMPARE(worker.cmdFromUi(LS_CMD_set_Machine_Whitelist, kPrinterName, QVariant::fromValue(pc)), 0);

    // The next login downloads the switches and both whitelists into globals.
    QCOMPARE(login.run("sec1", "secret1", kNow).kind, LoginOutcome::Accepted);
    QCOMPARE(int(gUserWhitelistFunction), 1);
    QCOMPARE(int(gDeviceWhitelistFunction), 0);
    QCOMPARE(m_NormalList.size(), 1);
    QCOMPARE(m_NormalList[0].get(FileRecord_Tag::Name), QString("alice"));
    QCOMPARE(m_NormalList[0].get(FileRecord_Tag::Date), QString("2026.02.03_04:05:06"));
    QCOMPARE(m_DeviceList.size(), 1);
    QCOMPARE(m_DeviceList[0].get(FileRecord_Tag::PcId), QString("PC-0001"));
    QCOMPARE(m_DeviceList[0].get(FileRecord_Tag::CpuId), QString("0123456789ABCD"));
    // Clears the override so the tests after this one use the normal identity root.
    qunsetenv("ZELTRAK_ROOT");
}

void LoginModelTest::refusalAndUnreachablePrinterDiffer()
{
    LoopbackWorker worker;
    LoginSequence login(worker, kPrinterName);
    // Set to 2 beforehand, to show that a refusal leaves the counter alone.
    gLoginNumber = 2;
    QCOMPARE(login.run("Admin", "wrong-password", kNow).kind, LoginOutcome::Refused);
    QCOMPARE(gLoginNumber, 2);  // counting is the dialog's

    // A device held elsewhere: open fails with 106 and no role is given,
    // even though an untouched answer would read as role 0.
    worker.device().failOpens = 1;
    gPermission = 2;
    LoginOutcome out = login.run("Admin", kFactoryPassword, kNow);
    QCOMPARE(out.kind, LoginOutcome::Unreachable);
    QCOMPARE(out.openResult, 106);
    QCOMPARE(gPermission, 2);
    // Code 106 gets the busy message; other codes, such as -1, get the general connection message.
    QCOMPARE(unreachable_message(106), QString("打印机正在使用中，请稍后再试"));
    QCOMPARE(unreachable_message(-1), QString("无法连接打印机，请检查打印机的连接和电源"));

    // Not in the printer list at all.
    LoopbackWorker nowhere(false);
    LoginSequence lost(nowhere, kPrinterName);
    QCOMPARE(lost.run("Admin", kFactoryPassword, kNow).kind, LoginOutcome::Unreachable);
}

void LoginModelTest::settingsFolderIsPrivate()
{
    struct stat st {};
    QCOMPARE(stat(QFile::encodeName(SaveFile).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0700));
    QCOMPARE(stat(QFile::encodeName(m_home.path() + "/tmpsave").constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0700));

    // A home where nothing can be made: no folder, and no record lands anywhere.
    QTemporaryDir blocked;
    QFile plain(blocked.path() + "/home");
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    qputenv("HOME", QFile::encodeName(blocked.path() + "/home"));
    SaveFile = CTmpFolder::GetTmpFolder();
    QVERIFY(SaveFile.isEmpty());
    // With no settings folder the write fails with -1. It also writes nothing to the root path
    // that an empty folder plus "/AdminList.bin" would name.
    QCOMPARE(WriteAdminRecord("sec1", "secret1", "20260101120000", 0), -1);
    QVERIFY(!QFile::exists("/AdminList.bin"));
}

void LoginModelTest::failedLoginLogMasksThePassword()
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/LoginFile.csv";
    // Appends to the file: the header is written once, then one CRLF row per failed login. Each
    // row holds the kNow time, the user name, six asterisks and the host name.
    QCOMPARE(SaveLogin(path, "mallory", kNow), 0);
    QCOMPARE(SaveLogin(path, "eve", kNow), 0);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Zero-filled, one byte longer than the length passed to gethostname, so the name stays
    // terminated.
    char host[257] = {};
    gethostname(host, 256);
    const QByteArray expected = QString("时间,登录用户名,密码,主机名\r\n").toUtf8() + "2026.03.04_05:06:07,mallory,******," +
                                host + "\r\n2026.03.04_05:06:07,eve,******," + host + "\r\n";
    QCOMPARE(f.readAll(), expected);
    struct stat st {};
    QCOMPARE(stat(QFile::encodeName(path).constData(), &st), 0);
    // The log file is readable and writable by its owner only.
    QCOMPARE(st.st_mode & 0777, mode_t(0600));

    // Never through a link; the message names why.
    const QString link = dir.path() + "/link.csv";
    QVERIFY(QFile::link(dir.path() + "/target.csv", link));
    // SaveLogin refuses to write through a symbolic link and returns ELOOP; the link's target is
    // never created.
    const int error = SaveLogin(link, "x", kNow);
    QCOMPARE(error, ELOOP);
    QVERIFY(!QFile::exists(dir.path() + "/target.csv"));
    QCOMPARE(path_error_message_for(link, error), QString("路径名过程中存在太多的符号连接,重新选择存放位置"));
    // Messages are chosen by errno. A missing directory on the path gives the ENOENT message, and
    // EIO gives the message that the folder cannot hold files.
    QCOMPARE(path_error_message_for(dir.path() + "/missing/LoginFile.csv", ENOENT),
             QString("路径名中的目录不存在或是无效的符号连接,重新选择存放位置"));
    QCOMPARE(path_error_message(EIO), QString("此目录不能存放文件,重新选择存放位置"));
}

// No QApplication is needed, since the login is driven without widgets.
QTEST_GUILESS_MAIN(LoginModelTest)
#include "login_model_test.moc"
