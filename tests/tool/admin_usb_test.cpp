// zeltrak-admin end to end: every command against the simulated printer over the emulated USB bus, its stored state the truth.
#include "DialogLogin.h"
#include "FingerprinterToolDialog.h"
#include "LoginGlobals.h"
#include "RecordingPrompter.h"
#include "SimStateText.h"
#include "ToolUsbStage.h"

#include "ChildProcess.h"
#include "PrivateCupsd.h"
#include "ProgramRun.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef ZELTRAK_ADMIN
#error "ZELTRAK_ADMIN must name the zeltrak-admin program"
#endif

using namespace tooltest;

namespace {

// Security administrator sec1, auditor aud1, one machine, one user, switches
// off, off, on; a print job and a login in the logs.
std::string printer_state()
{
    // Concatenates the stage's helpers into the text that init() loads before every test function.
    // Each test and each data row therefore starts from these same two accounts, one machine, one
    // user, the three switches and the two log entries. Names pass through state_hex, the same
    // encoding the tests use when they look lines up with line_of.
    return state_header() + state_account(1, "sec1", "secret1") + state_account(2, "aud1", "secret2") +
           "machine " + state_hex("pc-old") + " " + state_hex("CPU-OLD") + " 20260101000000\n" + "user " +
           state_hex("bob") + " 20260101000000\n" + state_switches(0, 0, 1) +
           state_print_job("20260102030405", "alice", "pc-1", "a,b.pdf", 3, 1, 1, 0, 2) +
           state_login("20260101000000", "Admin", 0);
}

// Reads the whole file, or returns the literal "missing" when it cannot be opened. Callers can
// then tell an absent file from an empty one. Note that two absent files compare equal.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
}

// The state file's line that begins with prefix, or "".
QString line_of(const std::string& state, const std::string& prefix)
{
    // Returns the first match only. A prefix such as "account 2 " plus an encoded name matches
    // whatever follows on that line, so rows can check that an entry exists without knowing its
    // whole content. An empty result is how absence is tested.
    for (const QString& line : QString::fromStdString(state).split('\n'))
        if (line.startsWith(QString::fromStdString(prefix)))
            return line;
    return QString();
}

// The last authorisation command the printer answered, as its report line
// gives it ("sub-code N: ... status S").
QString last_command(const std::string& out)
{
    // Keeps overwriting last, so only the final matching line survives. The text before "sub-code"
    // is cut off. An empty result means the printer's output holds no command 0x0700 line at all.
    QString last;
    for (const QString& line : QString::fromStdString(out).split('\n'))
        if (line.contains("command 0x0700"))
            last = line.mid(line.indexOf("sub-code"));
    return last;
}

}  // namespace

// Runs against one stage for the whole run. init() reloads printer_state on it before each test
// function and each data row. cleanup() clears faults and closes any panels, so no row sees
// another's changes.
class AdminUsbTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void commandsChangeThePrinter_data();
    void commandsChangeThePrinter();
    void readsGiveThePrintersData();
    void exportsAndReportsAreThePanelsFiles();
    void importTakesBackWhatExportWrote();
    void thePasswordNeverShowsInTheProcess();
    void aPasswordFileOthersCanReadIsRefused();
    void unreachablePrinters_data();
    void unreachablePrinters();
    void allGoesOnPastAFailingPrinter();

private:
    // zeltrak-admin with args on the stage's queue; the secrets on standard
    // input, one line each.
    // With chinese, in the tool's source language, as the panels of this
    // test process (which loads no catalogue) write.
    testsupport::RunResult admin(const QStringList& args, const QString& secrets, bool queue = true,
                                 bool chinese = false);

    // Created once in initTestCase and only restarted afterwards, so its queue name and URI stay
    // the same across tests while its stored state is reset.
    std::unique_ptr<ToolUsbStage> m_stage;
    // Handed to use_tool_home. It is also where every exported, imported and password file of
    // these tests is written.
    QTemporaryDir m_home;
};

// A failed QVERIFY here ends the whole run, since QTest runs no test function after a failing
// initTestCase.
void AdminUsbTest::initTestCase()
{
    m_stage = std::make_unique<ToolUsbStage>();
    QVERIFY2(m_stage->ok(), m_stage->error().c_str());
    QVERIFY(use_tool_home(m_home.path()));
}

void AdminUsbTest::init()
{
    // QTest calls init before each row of a data-driven function too, so every row of
    // commandsChangeThePrinter starts from the same state.
    QVERIFY(m_stage->restartWithState(printer_state()));
}

void AdminUsbTest::cleanup()
{
    // Clearing faults matters after the "silent printer" row, whose faults would otherwise keep
    // the printer mute for later tests.
    m_stage->setFaults("");
    delete_windows();
}

// Builds argv with the program first, then --printer and the stage's queue unless queue is false,
// then the caller's arguments. secrets becomes standard input, so "--password-fd 0" and
// "--new-password-fd 0" read successive lines of it. For example, "secret1\nnewpass1\n" gives the
// login password on the first line and the new one on the second. Callers pass queue false when
// they give --uri or --all themselves.
testsupport::RunResult AdminUsbTest::admin(const QStringList& args, const QString& secrets, bool queue, bool chinese)
{
    std::vector<std::string> argv {ZELTRAK_ADMIN};
    if (queue)
        argv.insert(argv.end(), {"--printer", m_stage->queue().toStdString()});
    for (const QString& a : args)
        argv.push_back(a.toStdString());
    testsupport::RunOptions options;
    options.input = secrets.toStdString();
    if (chinese)
        options.env["LC_ALL"] = "zh_CN.UTF-8";
    return testsupport::run(argv, options);
}

// Each row runs one command and then checks the exit status, one state line that must exist and
// one that must not, and a fragment of standard error.
void AdminUsbTest::commandsChangeThePrinter_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("secrets");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("present");  // a state line that begins so after the run ("" none)
    QTest::addColumn<QString>("absent");   // one that does not
    QTest::addColumn<QString>("error");    // a part of standard error
    QTest::addColumn<QString>("faults");   // the printer's faults file

    // Expected lines must use the state file's encoding of names, so every name goes through
    // state_hex.
    const auto hex = [](const char* t) { return QString::fromStdString(state_hex(t)); };
    // sec and aud read both passwords from standard input, so their secrets need two lines.
    // secRead reads only the login password.
    const QStringList sec {"--user", "sec1", "--password-fd", "0", "--new-password-fd", "0"};
    const QStringList aud {"--user", "aud1", "--password-fd", "0", "--new-password-fd", "0"};
    const QStringList secRead {"--user", "sec1", "--password-fd", "0"};
    // The first line matches sec1's password in printer_state.
    const QString newPw = "secret1\nnewpass1\n";

    // In printer_state, "account 1" is sec1's kind and "account 2" is aud1's. An add without
    // --kind therefore expects an "account 1" line, and "--kind auditor" expects an "account 2"
    // line.
    QTest::newRow("accounts add admin") << sec + QStringList {"accounts", "add", "sec2"} << newPw << 0
                                        << "account 1 " + hex("sec2") + " " + hex("newpass1") << "" << "" << QString();
    QTest::newRow("accounts add auditor") << sec + QStringList {"accounts", "add", "aud2", "--kind", "auditor"}
                                          << newPw << 0 << "account 2 " + hex("aud2") << "" << "" << QString();
    // With no present line, the row checks only that aud1's account line is gone.
    QTest::newRow("accounts delete") << secRead + QStringList {"accounts", "delete", "aud1", "--kind", "auditor"}
                                     << "secret1\n" << 0 << "" << "account 2 " + hex("aud1") << "" << QString();
    QTest::newRow("accounts passwd") << sec + QStringList {"accounts", "passwd", "aud1", "--kind", "auditor"} << newPw
                                     << 0 << "account 2 " + hex("aud1") + " " + hex("newpass1") << "" << "" << QString();
    QTest::newRow("machines add") << secRead + QStringList {"machines", "add", "pc-new", "--cpu-id", "CPU-1"}
                                  << "secret1\n" << 0 << "machine " + hex("pc-new") + " " + hex("CPU-1") << "" << "" << QString();
    QTest::newRow("machines delete") << secRead + QStringList {"machines", "delete", "pc-old"} << "secret1\n" << 0
                                     << "" << "machine " + hex("pc-old") << "" << QString();
    // The rename is checked from both sides: the new name appears and the old one is gone.
    QTest::newRow("machines modify") << secRead + QStringList {"machines", "modify", "pc-old", "pc-mod"}
                                     << "secret1\n" << 0 << "machine " + hex("pc-mod") << "machine " + hex("pc-old")
                                     << "" << QString();
    QTest::newRow("users add") << secRead + QStringList {"users", "add", "carol"} << "secret1\n" << 0
                               << "user " + hex("carol") << "" << "" << QString();
    QTest::newRow("users delete") << secRead + QStringList {"users", "delete", "bob"} << "secret1\n" << 0 << ""
                                  << "user " + hex("bob") << "" << QString();
    // printer_state sets the switches off, off, on, and readsGiveThePrintersData reads them back
    // as machine-whitelist, user-whitelist and copy. So switch 1 is the machine whitelist and
    // switch 3 is copy.
    QTest::newRow("switches set on") << secRead + QStringList {"switches", "set", "machine-whitelist", "on"}
                                     << "secret1\n" << 0 << "switch 1 1" << "" << "" << QString();
    QTest::newRow("switches set off") << secRead + QStringList {"switches", "set", "copy", "off"} << "secret1\n" << 0
                                      << "switch 3 0" << "" << "" << QString();
    QTest::newRow("own password") << sec + QStringList {"password"} << newPw << 0
                                  << "account 1 " + hex("sec1") + " " + hex("newpass1") << "" << "" << QString();
    QTest::newRow("auditor's own password") << aud + QStringList {"password"} << "secret2\nnewpass1\n" << 0
                                            << "account 2 " + hex("aud1") + " " + hex("newpass1") << "" << "" << QString();

    // Refusals: the tool's own rules before anything is sent (2), the printer's (1).
    QTest::newRow("short new password") << sec + QStringList {"accounts", "add", "sec2"} << "secret1\nabc\n" << 2 << ""
                                        << "account 1 " + hex("sec2") << "at least 6" << QString();
    // mid(0, 4) drops the --new-password-fd flag, leaving only --user and --password-fd.
    QTest::newRow("auditor may not touch users") << aud.mid(0, 4) + QStringList {"users", "add", "carol"} << "secret2\n" << 2
                                                 << "" << "user " + hex("carol") << "auditor" << QString();
    const QStringList super {"--user", "Admin", "--password-fd", "0", "--new-password-fd", "0"};
    // The present line "switch 3 1" proves copy stayed on after the refusal.
    QTest::newRow("super administrator keeps to the accounts")
        << super.mid(0, 4) + QStringList {"switches", "set", "copy", "off"} << "72950318640257k!\n" << 2 << "switch 3 1"
        << "" << "super administrator" << QString();
    QTest::newRow("super administrator adds one administrator")
        << super + QStringList {"accounts", "add", "sec2"} << "72950318640257k!\nnewpass1\n" << 2 << ""
        << "account 1 " + hex("sec2") << "one" << QString();
    // bob is already in printer_state's user list, so the tool refuses with status 2.
    QTest::newRow("listed user") << secRead + QStringList {"users", "add", "bob"} << "secret1\n" << 2 << "" << ""
                                 << "already listed" << QString();
    QTest::newRow("unlisted machine") << secRead + QStringList {"machines", "delete", "pc-none"} << "secret1\n" << 2
                                      << "machine " + hex("pc-old") << "" << "pc-none" << QString();
    // This is the printer's own refusal, status 1, with the printer's status in the message.
    // sec1's account line must still be there.
    QTest::newRow("printer refuses deleting oneself")
        << secRead + QStringList {"accounts", "delete", "sec1"} << "secret1\n" << 1 << "account 1 " + hex("sec1") << ""
        << "status 9" << QString();
    // The printer refuses the login, so no session is opened. That is why this row is left out of
    // the logout check below.
    QTest::newRow("wrong password") << secRead + QStringList {"login-test"} << "wrong12\n" << 1 << "" << ""
                                    << "status 1" << QString();
    // The faults column goes to the stage through setFaults before the run. The expected outcome
    // is exit 3, a message that the printer cannot be reached, and no carol user.
    QTest::newRow("silent printer") << secRead + QStringList {"users", "add", "carol"} << "secret1\n" << 3 << ""
                                    << "user " + hex("carol") << "cannot be reached"
                                    << "third-attempt authorize_set_user_whitelist\n";
    // The error column is empty, and contains("") is always true. So only the status and the
    // single error line are checked here.
    QTest::newRow("unknown command") << secRead + QStringList {"accounts", "rename", "x"} << "secret1\n" << 2 << ""
                                     << "" << "" << QString();
}

void AdminUsbTest::commandsChangeThePrinter()
{
    QFETCH(QStringList, args);
    QFETCH(QString, secrets);
    QFETCH(int, status);
    QFETCH(QString, present);
    QFETCH(QString, absent);
    QFETCH(QString, error);
    QFETCH(QString, faults);
    m_stage->setFaults(faults.toStdString());
    const testsupport::RunResult r = admin(args, secrets);
    // On failure, the message shows the actual status and standard error.
    QVERIFY2(r.status == status, (std::to_string(r.status) + ": " + r.err).c_str());
    const std::string state = m_stage->stateText();
    if (!present.isEmpty())
        QVERIFY2(!line_of(state, present.toStdString()).isEmpty(), state.c_str());
    if (!absent.isEmpty())
        QVERIFY2(line_of(state, absent.toStdString()).isEmpty(), state.c_str());
    // Errors are one line, on standard error only.
    if (status != 0) {
        QVERIFY2(QString::fromStdString(r.err).contains(error, Qt::CaseInsensitive), r.err.c_str());
        // Exactly one newline on standard error means exactly one line.
        QCOMPARE(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    }
    // A login that was taken is ended: the last command is the logout, accepted.
    const QString tag = QTest::currentDataTag();
    // Both excluded rows end with no session to close.
    if (tag != "wrong password" && tag != "unknown command") {
        const QString last = last_command(m_stage->printer().out());
        // Sub-code 6 with status 0 is the accepted logout that must follow any session, whether
        // the command succeeded or was refused.
        QVERIFY2(last.startsWith("sub-code 6:") && last.endsWith("status 0"), qPrintable(last));
    }
}

void AdminUsbTest::readsGiveThePrintersData()
{
    const QStringList sec {"--user", "sec1", "--password-fd", "0", "--json"};
    // On a non-zero exit this returns an empty document. The comparisons after it then fail on
    // missing values instead of parsing error text.
    const auto json = [&](const QStringList& args, const QString& secrets) {
        const testsupport::RunResult r = admin(args, secrets);
        return r.status == 0 ? QJsonDocument::fromJson(QByteArray::fromStdString(r.out)) : QJsonDocument();
    };
    QCOMPARE(json(sec + QStringList {"login-test"}, "secret1\n").object().value("role").toString(),
             QString("security-administrator"));
    const QJsonArray accounts = json(sec + QStringList {"accounts", "list"}, "secret1\n").array();
    QCOMPARE(accounts.size(), 2);
    QCOMPARE(accounts[0].toObject().value("name").toString(), QString("sec1"));
    QCOMPARE(accounts[1].toObject().value("kind").toString(), QString("auditor"));
    // The stored time 20260101000000 is printed as "2026.01.01_00:00:00": dots between the date
    // parts, an underscore, then colons.
    QCOMPARE(accounts[1].toObject().value("created").toString(), QString("2026.01.01_00:00:00"));
    const QJsonArray machines = json(sec + QStringList {"machines", "list"}, "secret1\n").array();
    QCOMPARE(machines.size(), 1);
    QCOMPARE(machines[0].toObject().value("pc_id").toString(), QString("pc-old"));
    const QJsonArray users = json(sec + QStringList {"users", "list"}, "secret1\n").array();
    QCOMPARE(users.size(), 1);
    QCOMPARE(users[0].toObject().value("name").toString(), QString("bob"));
    QCOMPARE(json(sec + QStringList {"switches", "show"}, "secret1\n").object(),
             (QJsonObject {{"machine-whitelist", false}, {"user-whitelist", false}, {"copy", true}}));

    // Every audit read goes through the "audit" command followed by its subcommand, as the auditor
    // aud1.
    const QStringList aud {"--user", "aud1", "--password-fd", "0", "--json", "audit"};
    const QJsonArray jobs = json(aud + QStringList {"print-log"}, "secret2\n").array();
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs[0].toObject().value("document").toString(), QString("a,b.pdf"));
    QCOMPARE(jobs[0].toObject().value("paper").toString(), QString("A4"));
    QCOMPARE(json(aud + QStringList {"settings"}, "secret2\n").object().value("copy"), QJsonValue(true));
    const QJsonArray logins = json(aud + QStringList {"login-log"}, "secret2\n").array();
    // Only "at least one" is required, and the first entry must be the Admin login from
    // printer_state.
    QVERIFY(logins.size() >= 1);
    QCOMPARE(logins[0].toObject().value("user").toString(), QString("Admin"));

    // Text: one tab-separated line per entry.
    const testsupport::RunResult text = admin({"--user", "sec1", "--password-fd", "0", "users", "list"}, "secret1\n");
    // Without --json, the user list prints name, tab and creation time, one line per user.
    QCOMPARE(QString::fromStdString(text.out), QString("bob\t2026.01.01_00:00:00\n"));
}

void AdminUsbTest::exportsAndReportsAreThePanelsFiles()
{
    // The panels' files, through their buttons.
    RecordingPrompter prompter;
    // click_login returns null when the panel's login fails. The prompter's collected message
    // boxes then explain why.
    QDialog* window = click_login(*new FingerprinterToolDialog, m_stage->queue(), "sec1", "secret1");
    QVERIFY2(window, qPrintable(prompter.boxes.join("; ")));
    const QString panelMachines = m_home.filePath("panel-machines.csv");
    const QString panelUsers = m_home.filePath("panel-users.csv");
    // The prompter hands back fileName as the chosen path, so it is set before each button that
    // saves a file.
    prompter.fileName = panelMachines;
    window->findChild<QPushButton*>("CheckOut")->click();
    prompter.fileName = panelUsers;
    window->findChild<QPushButton*>("CheckoutWhitelist")->click();
    // The panels are closed before logging in as the auditor, so the second login opens a fresh
    // dialog.
    delete_windows();
    window = click_login(*new FingerprinterToolDialog, m_stage->queue(), "aud1", "secret2");
    QVERIFY2(window, qPrintable(prompter.boxes.join("; ")));
    const char* buttons[] = {"AuditorPrintReport", "AuditorSettingsReport"};
    const char* reports[] = {"print-log", "settings"};
    for (int i = 0; i < 2; ++i) {
        prompter.fileName = m_home.filePath(QString("panel-%1.csv").arg(reports[i]));
        window->findChild<QPushButton*>(buttons[i])->click();
    }
    delete_windows();
    // No message box from any of the four buttons means no export or report reported an error.
    QVERIFY2(prompter.boxes.isEmpty(), qPrintable(prompter.boxes.join("; ")));

    const QStringList sec {"--user", "sec1", "--password-fd", "0"};
    for (const char* list : {"machines", "users"}) {
        const QString mine = m_home.filePath(QString("cli-%1.csv").arg(list));
        const testsupport::RunResult r = admin(sec + QStringList {list, "export", mine}, "secret1\n");
        QVERIFY2(r.status == 0, r.err.c_str());
        // The command-line export must match the panel's file for the same list byte for byte.
        QCOMPARE(contents(mine), contents(list == QString("machines") ? panelMachines : panelUsers));
    }
    for (const char* report : reports) {
        const QByteArray panel = contents(m_home.filePath(QString("panel-%1.csv").arg(report)));
        // "missing" is only 7 bytes, so the size check rules out a report the panel never wrote.
        QVERIFY(panel.size() > 40);
        const QString mine = m_home.filePath(QString("cli-%1.csv").arg(report));
        const QStringList aud {"--user", "aud1", "--password-fd", "0", "audit", report};
        // Reports run with chinese true, the language the panels in this process write them in.
        testsupport::RunResult r = admin(aud + QStringList {"--output", mine}, "secret2\n", true, true);
        QVERIFY2(r.status == 0, r.err.c_str());
        QCOMPARE(contents(mine), panel);
        // Without --output, the report goes to standard output and must hold the same bytes.
        r = admin(aud, "secret2\n", true, true);
        QCOMPARE(QByteArray::fromStdString(r.out), panel);
    }
}

// Exports, deletes the one entry, imports the first export, then exports again. Equal files show
// the import restored exactly what was written. The output must mention the count 1.
void AdminUsbTest::importTakesBackWhatExportWrote()
{
    const QStringList sec {"--user", "sec1", "--password-fd", "0"};
    for (const char* list : {"machines", "users"}) {
        const QString first = m_home.filePath(QString("first-%1.csv").arg(list));
        const QString second = m_home.filePath(QString("second-%1.csv").arg(list));
        QCOMPARE(admin(sec + QStringList {list, "export", first}, "secret1\n").status, 0);
        const QString entry = list == QString("machines") ? "pc-old" : "bob";
        QCOMPARE(admin(sec + QStringList {list, "delete", entry}, "secret1\n").status, 0);
        const testsupport::RunResult in = admin(sec + QStringList {list, "import", first}, "secret1\n");
        QVERIFY2(in.status == 0, in.err.c_str());
        QVERIFY2(QString::fromStdString(in.out).contains("1"), in.out.c_str());
        QCOMPARE(admin(sec + QStringList {list, "export", second}, "secret1\n").status, 0);
        QCOMPARE(contents(second), contents(first));
    }
    // A line the tool cannot take: nothing of it is sent, and the status says so.
    const QString bad = m_home.filePath("bad-users.csv");
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The first line is valid and the second has a bad date. dave still reaches the printer and
    // erin does not, so one bad line does not stop the others.
    f.write("dave,2026.01.01_00:00:00\r\nerin,not a date\r\n");
    f.close();
    const testsupport::RunResult r = admin(sec + QStringList {"users", "import", bad}, "secret1\n");
    QCOMPARE(r.status, 2);
    QVERIFY(!line_of(m_stage->stateText(), "user " + state_hex("dave")).isEmpty());
    QVERIFY(line_of(m_stage->stateText(), "user " + state_hex("erin")).isEmpty());
}

void AdminUsbTest::thePasswordNeverShowsInTheProcess()
{
    int login[2], fresh[2];
    // O_CLOEXEC keeps the test's pipe ends out of the child. Only the read ends remapped through
    // descriptors reach it, as 3 and 4.
    QVERIFY(::pipe2(login, O_CLOEXEC) == 0 && ::pipe2(fresh, O_CLOEXEC) == 0);
    testsupport::ChildOptions options;
    options.descriptors = {{login[0], 3}, {fresh[0], 4}};
    testsupport::ChildProcess child({ZELTRAK_ADMIN, "--printer", m_stage->queue().toStdString(), "--user", "sec1",
                                     "--password-fd", "3", "--new-password-fd", "4", "accounts", "add", "sec2"},
                                    options);
    QVERIFY(child.started());
    ::close(login[0]);
    ::close(fresh[0]);

    // 8 is the length of "secret1\n".
    QVERIFY(::write(login[1], "secret1\n", 8) == 8);
    // Once the program has taken the password from its pipe it waits for
    // the new one: the password is in its memory, and must be nowhere else.
    int left = 8;
    // FIONREAD reports how many bytes are still unread in the pipe. Zero means the child has
    // consumed the whole password and now waits on descriptor 4. left starts at 8, so the
    // condition cannot pass before the ioctl writes it. The wait allows up to 60000 ms.
    QTRY_VERIFY_WITH_TIMEOUT(::ioctl(login[1], FIONREAD, &left) == 0 && left == 0, 60000);
    ::close(login[1]);
    for (const char* file : {"cmdline", "environ"}) {
        // Both /proc entries must be readable, and neither may contain the password while the
        // child still runs.
        const QByteArray text = contents(QString("/proc/%1/%2").arg(child.pid()).arg(file));
        QVERIFY(text != "missing");
        QVERIFY2(!text.contains("secret1"), file);
    }
    // 10 is the length of "newpass77\n". Closing the pipe afterwards gives the child end of file.
    QVERIFY(::write(fresh[1], "newpass77\n", 10) == 10);
    ::close(fresh[1]);
    QCOMPARE(child.wait(), 0);
    QVERIFY(!line_of(m_stage->stateText(), "account 1 " + state_hex("sec2") + " " + state_hex("newpass77")).isEmpty());
}

void AdminUsbTest::aPasswordFileOthersCanReadIsRefused()
{
    // The mode is set with chmod after writing, so the test does not depend on the umask applied
    // when QFile creates the file.
    const QString path = m_home.filePath("password");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("secret1\n");
    f.close();
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
    const QStringList args {"--user", "sec1", "--password-file", path, "login-test"};
    testsupport::RunResult r = admin(args, "");
    // A password file with mode 0644 must be refused with status 2, and the message must name
    // 0600.
    QCOMPARE(r.status, 2);
    QVERIFY2(QString::fromStdString(r.err).contains("0600"), r.err.c_str());
    // Nothing reached the printer.
    QVERIFY(last_command(m_stage->printer().out()).isEmpty());
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0600) == 0);
    // The same file, now mode 0600, is accepted. In text mode login-test prints only the role.
    r = admin(args, "");
    QVERIFY2(r.status == 0, r.err.c_str());
    QCOMPARE(r.out, std::string("security-administrator\n"));
}

void AdminUsbTest::unreachablePrinters_data()
{
    QTest::addColumn<QString>("uri");
    // A USB URI whose serial matches no printer on the stage, and a network socket URI.
    QTest::newRow("no such USB printer") << "usb://Tessaly/Vireo%20PA1100N?serial=NONE";
    QTest::newRow("network printer") << "socket://192.0.2.1:9100";
}

void AdminUsbTest::unreachablePrinters()
{
    QFETCH(QString, uri);
    // queue is false because --uri chooses the printer instead of --printer.
    const testsupport::RunResult r =
        admin({"--uri", uri, "--user", "sec1", "--password-fd", "0", "login-test"}, "secret1\n", false);
    QCOMPARE(r.status, 3);
    QVERIFY2(QString::fromStdString(r.err).contains("printer"), r.err.c_str());
    // The stage's printer by its URI answers.
    const testsupport::RunResult ok = admin({"--uri", testsupport::kUri, "--user", "sec1", "--password-fd", "0",
                                             "login-test"},
                                            "secret1\n", false);
    QVERIFY2(ok.status == 0, ok.err.c_str());
}

void AdminUsbTest::allGoesOnPastAFailingPrinter()
{
    // A scheduler of this test's own, so that only its two queues are found;
    // the second printer does not know sec1.
    const QByteArray home = qgetenv("HOME");
    {
        testsupport::PrivateCupsd cupsd;
        QVERIFY2(cupsd.ok(), cupsd.error().c_str());
        // The second printer's state has only a header and switches and no accounts, so sec1
        // cannot log in there. An empty string from addPrinter means the stage failed to add it.
        const std::string second = m_stage->addPrinter("ZT0002", state_header() + state_switches(0, 0, 0));
        QVERIFY2(!second.empty(), m_stage->error().c_str());
        QVERIFY(cupsd.addQueue("AdminA", testsupport::kUri));
        QVERIFY(cupsd.addQueue("AdminB", second));
        // --all runs on every queue the private scheduler knows. The overall status is 1 because
        // one printer refused, and the JSON array holds one result per queue in order.
        const testsupport::RunResult r =
            admin({"--all", "--user", "sec1", "--password-fd", "0", "--json", "users", "add", "dave"}, "secret1\n",
                  false);
        QCOMPARE(r.status, 1);
        const QJsonArray results = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).array();
        QCOMPARE(results.size(), 2);
        QCOMPARE(results[0].toObject().value("printer").toString(), QString("AdminA"));
        QCOMPARE(results[0].toObject().value("status").toInt(), 0);
        QCOMPARE(results[1].toObject().value("printer").toString(), QString("AdminB"));
        QCOMPARE(results[1].toObject().value("status").toInt(), 1);
        QVERIFY(!results[1].toObject().value("error").toString().isEmpty());
        // The failing queue's error is reported on standard error, prefixed with the program and
        // queue names.
        QVERIFY2(QString::fromStdString(r.err).startsWith("zeltrak-admin: AdminB: "), r.err.c_str());
        QVERIFY(!line_of(m_stage->stateText(), "user " + state_hex("dave")).isEmpty());
        // Index 0 is the printer added above. Its state must hold no user line after the refusal.
        QVERIFY(line_of(m_stage->addedStateText(0), "user ").isEmpty());
    }
    qputenv("HOME", home);
}

int main(int argc, char** argv)
{
    // A QApplication is needed because the panel dialogs of exportsAndReportsAreThePanelsFiles are
    // created in this process.
    QApplication app(argc, argv);
    // Exits with 1 before any test runs if usb_test_ready returns false.
    if (!tooltest::usb_test_ready())
        return 1;
    AdminUsbTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "admin_usb_test.moc"
