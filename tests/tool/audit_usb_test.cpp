// The auditor's panel end to end: the print log table and the three reports from the simulated printer's logs, byte for byte.
#include "AuditorMgnUI.h"
#include "DialogLogin.h"
#include "FingerprinterToolDialog.h"
#include "LoginGlobals.h"
#include "RecordingPrompter.h"
#include "SimStateText.h"
#include "ToolUsbStage.h"

#include "Files.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#ifndef ZELTRAK_SOURCE_DIR
#error "ZELTRAK_SOURCE_DIR must name the source tree"
#endif

using namespace tooltest;

namespace {

// The printer's state: the auditor, the switches (machine whitelist on, user
// whitelist off, copy on), a login log, and printLog.
std::string printer_state(const std::string& printLog)
{
    // The state is plain text joined section by section, so printLog drops in unchanged and an
    // empty string gives a printer with no print jobs. The four fixed login records come first in
    // the login log; any logins the printer records during the test follow them, which is why the
    // login report is checked in two parts.
    return state_header() + state_account(2, "aud1", "secret2") + state_switches(1, 0, 1) + printLog +
           state_login("20260101000000", "Admin", 0) + state_login("20260101000001", "+evil", 255) +
           state_login("20260101000002", "sec1", 1) + state_login("20260101000003", "aud1", 2);
}

// Ports 64, 4, 1 and 32; papers 2, 43, an unknown one and 10; results 1, 0
// and 7; job kinds 1, 2, 0 and an unknown one; names a spreadsheet would
// take for formulas, a document name with a comma and quotes.
std::string four_jobs()
{
    // The second job's time is later than the third's, so a table that matched the expected rows
    // would be showing jobs in log order, not sorted by time. The third job has an empty computer
    // name, which must stay an empty cell.
    return state_print_job("20260102030405", "alice", "pc-1", "report.pdf", 2, 1, 64, 1, 300) +
           state_print_job("20261231235959", "=cmd|' /C calc'!A0", "ws-2", "a,b \"q\".txt", 43, 2, 1, 0, 5) +
           state_print_job("20260704000000", "@bob", "", "文档.docx", 99, 0, 4, 7, 0) +
           state_print_job("20260705111111", "carol", "pc-3", "-minus", 10, 9, 32, 1, 12);
}

// Golden files are read from the source tree, not the build tree. If one cannot be opened, the
// returned text names the file and cannot equal any real report, so the comparison fails and shows
// which file was missing.
QByteArray golden(const char* name)
{
    QFile f(QString(ZELTRAK_SOURCE_DIR "/tests/tool/audit_golden/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing golden file ") + name;
}

// A file that was never written reads as the marker "missing", so a comparison against a golden
// report fails instead of matching an empty array.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
}

}  // namespace

// Each test restarts the simulated printer with its own state and logs in as the auditor through
// the real login dialog before it touches the panel.
class AuditUsbTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void theTableShowsTimeUserAndComputer();
    void reportsMatchTheirGoldenFiles_data();
    void reportsMatchTheirGoldenFiles();
    void anEmptyPrintLogGivesTheHeaderOnly();
    void aFailedReadLeavesTheOldFileAndSaysSo_data();
    void aFailedReadLeavesTheOldFileAndSaysSo();
    void aPrintLogThatCannotBeReadFailsTheLogin();
    void aMissingFolderIsNamed();

private:
    // The auditor's panel after a login with the printer in state.
    AuditorMgnUI* auditorPanel(const std::string& state);
    // Presses the panel's button with the prompter's file name set to path.
    void exportTo(const char* button, const QString& path);

    // Built once in initTestCase and shared by every test; cleanup clears its faults so the next
    // test starts with a printer that answers.
    std::unique_ptr<ToolUsbStage> m_stage;
    // Serves as the tool's home and as the folder every export is written to.
    QTemporaryDir m_home;
    // Recreated in init and dropped in cleanup, so boxes holds only the current test's message
    // boxes, each compared as a "title|text" string.
    std::unique_ptr<RecordingPrompter> m_prompter;
    // A QPointer, so it reads as null once delete_windows destroys the panel instead of dangling
    // into the next test.
    QPointer<AuditorMgnUI> m_panel;
};

void AuditUsbTest::initTestCase()
{
    m_stage = std::make_unique<ToolUsbStage>();
    // Shows the stage's own error text when the USB emulation could not be set up.
    QVERIFY2(m_stage->ok(), m_stage->error().c_str());
    QVERIFY(use_tool_home(m_home.path()));
}

void AuditUsbTest::init()
{
    m_prompter = std::make_unique<RecordingPrompter>();
    // Reset so a test that expects one failed login sees exactly 1.
    gLoginNumber = 0;
}

void AuditUsbTest::cleanup()
{
    // Faults are cleared before the windows go, so no fault set by one test reaches the next
    // restart.
    m_stage->setFaults("");
    delete_windows();
    m_prompter.reset();
}

// Returns null if the restart or the login fails; callers then print the recorded message boxes as
// the failure text. The panel is looked up by object name in the role window that click_login
// returns.
AuditorMgnUI* AuditUsbTest::auditorPanel(const std::string& state)
{
    if (!m_stage->restartWithState(state))
        return nullptr;
    auto* dialog = new FingerprinterToolDialog;
    QDialog* window = click_login(*dialog, m_stage->queue(), "aud1", "secret2");
    m_panel = window ? window->findChild<AuditorMgnUI*>("AuditorMgnUI") : nullptr;
    return m_panel;
}

// The panel takes its file name from the prompter, so the path must be set before the click. This
// needs an earlier successful auditorPanel, because m_panel is dereferenced without a check.
void AuditUsbTest::exportTo(const char* button, const QString& path)
{
    m_prompter->fileName = path;
    QTest::mouseClick(m_panel->findChild<QPushButton*>(button), Qt::LeftButton);
}

void AuditUsbTest::theTableShowsTimeUserAndComputer()
{
    AuditorMgnUI* panel = auditorPanel(printer_state(four_jobs()));
    QVERIFY2(panel, qPrintable(m_prompter->boxes.join("; ")));
    // A complete read leaves the authorization-error flag unset.
    QVERIFY(!gErrorAuthorizeLoginFlag);
    auto* table = panel->findChild<QTableWidget*>("DailyReportTableWidget");
    QCOMPARE(table->rowCount(), 4);
    // Times arrive as 14-digit YYYYMMDDhhmmss and are shown reformatted; for example
    // 20260102030405 becomes 2026.01.02 03:04:05. Formula-like names appear in the table as is,
    // with no apostrophe prefix.
    const QStringList expected[] = {{"2026.01.02 03:04:05", "alice", "pc-1"},
                                    {"2026.12.31 23:59:59", "=cmd|' /C calc'!A0", "ws-2"},
                                    {"2026.07.04 00:00:00", "@bob", ""},
                                    {"2026.07.05 11:11:11", "carol", "pc-3"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            QCOMPARE(table->item(r, c)->text(), expected[r][c]);
    // A complete read raises no message box at all.
    QVERIFY(m_prompter->boxes.isEmpty());
}

void AuditUsbTest::reportsMatchTheirGoldenFiles_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("expected");
    // The login log ends with the test's own logins, checked apart.
    QTest::newRow("print log") << "AuditorPrintReport" << golden("print_log.csv");
    QTest::newRow("settings") << "AuditorSettingsReport" << golden("settings.csv");
    QTest::newRow("login log") << "AuditorLoginReport" << golden("login_log.csv");
}

void AuditUsbTest::reportsMatchTheirGoldenFiles()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, expected);
    // The printer restarts with the same four jobs for every row, so each golden report was made
    // from identical state.
    QVERIFY2(auditorPanel(printer_state(four_jobs())), qPrintable(m_prompter->boxes.join("; ")));
    // Written over a longer file of an earlier export: nothing of it stays.
    const QString path = m_home.filePath("report.csv");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The 20000 bytes are far longer than any report, so an export that did not truncate would
    // leave trailing x bytes and fail the byte-for-byte comparison.
    old.write(QByteArray(20000, 'x') + "\r\n");
    old.close();
    // The name gets its ".csv".
    exportTo(button.toLatin1().constData(), m_home.filePath("report"));
    // Any message box here means the export failed; its text becomes the failure message.
    QVERIFY2(m_prompter->boxes.isEmpty(), qPrintable(m_prompter->boxes.join("; ")));
    QByteArray written = contents(path);
    if (button == "AuditorLoginReport") {
        // The auditor's own login, logged by the printer with the tool's time.
        QVERIFY(written.startsWith(expected));
        // Everything past the golden part comes from logins the printer recorded during the test.
        // Those rows carry the wall-clock time, so they are matched by pattern instead of bytes.
        const QByteArray rest = written.mid(expected.size());
        // One or more complete CRLF-terminated rows, each with a dotted date, the user aud1 and
        // the auditor's role label. Anything else left over fails the match.
        static const QRegularExpression ownLogin(R"(^(\d{4}\.\d\d\.\d\d \d\d:\d\d:\d\d,aud1,审计员\r\n)+$)");
        QVERIFY2(ownLogin.match(QString::fromUtf8(rest)).hasMatch(), rest.constData());
        // Cut back to the fixed part so the final comparison below also covers the golden prefix.
        written.truncate(expected.size());
    }
    QCOMPARE(written, expected);
}

void AuditUsbTest::anEmptyPrintLogGivesTheHeaderOnly()
{
    AuditorMgnUI* panel = auditorPanel(printer_state(""));
    QVERIFY2(panel, qPrintable(m_prompter->boxes.join("; ")));
    // With no print jobs the table has no rows.
    QCOMPARE(panel->findChild<QTableWidget*>("DailyReportTableWidget")->rowCount(), 0);
    exportTo("AuditorPrintReport", m_home.filePath("empty.csv"));
    // The golden file for this case holds only the header row.
    QCOMPARE(contents(m_home.filePath("empty.csv")), golden("print_log_empty.csv"));
}

void AuditUsbTest::aFailedReadLeavesTheOldFileAndSaysSo_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("faults");
    // Each fault line gives a verb, a command name and a count. "refuse" with 1 refuses the first
    // request of that command, and "stop-list" with n cuts a list off after n entries.
    QTest::newRow("print log refused at once") << "AuditorPrintReport" << "refuse authorize_printlog_data_get 1\n";
    QTest::newRow("print log stops after two") << "AuditorPrintReport" << "stop-list authorize_printlog_data 2\n";
    QTest::newRow("second switch refused") << "AuditorSettingsReport"
                                           << "refuse authorize_securityfunction_data_get 2\n";
    QTest::newRow("login log stops after one") << "AuditorLoginReport" << "stop-list authorize_loginlog_data 1\n";
}

void AuditUsbTest::aFailedReadLeavesTheOldFileAndSaysSo()
{
    QFETCH(QString, button);
    QFETCH(QString, faults);
    // The login runs before any fault is set; a print-log fault during the login would fail it, as
    // the login test below shows.
    QVERIFY2(auditorPanel(printer_state(four_jobs())), qPrintable(m_prompter->boxes.join("; ")));
    const QString kept = m_home.filePath("kept.csv");
    // Pre-filled so the test can prove a failed export leaves an existing file byte for byte.
    testsupport::write_file(kept.toStdString(), "an earlier report\r\n");
    const QString fresh = m_home.filePath("fresh.csv");
    // Removed first, so if the file exists afterwards, the failed export must have created it.
    QFile::remove(fresh);
    m_stage->setFaults(faults.toStdString());
    exportTo(button.toLatin1().constData(), kept);
    // The same fault is set again before the second export, so both exports run against it.
    m_stage->setFaults(faults.toStdString() + "# again\n");
    exportTo(button.toLatin1().constData(), fresh);
    QCOMPARE(contents(kept), QByteArray("an earlier report\r\n"));
    QVERIFY(!QFile::exists(fresh));
    // One identical save-failure box for each of the two exports, and no other box.
    QCOMPARE(m_prompter->boxes, QStringList(2, "保存文件|从打印机读取日志失败，报告没有保存"));
}

void AuditUsbTest::aPrintLogThatCannotBeReadFailsTheLogin()
{
    QVERIFY(m_stage->restartWithState(printer_state(four_jobs())));
    // The auditor's login itself reads the print log, so refusing the first print-log request
    // makes the login fail rather than the export.
    m_stage->setFaults("refuse authorize_printlog_data_get 1\n");
    auto* dialog = new FingerprinterToolDialog;
    QVERIFY(!click_login(*dialog, m_stage->queue(), "aud1", "secret2"));
    QCOMPARE(m_prompter->boxes, QStringList {"打印日志|读FW文件错误!"});
    // The failed login is counted once; init reset the counter to 0.
    QCOMPARE(gLoginNumber, 1);
}

void AuditUsbTest::aMissingFolderIsNamed()
{
    QVERIFY2(auditorPanel(printer_state(four_jobs())), qPrintable(m_prompter->boxes.join("; ")));
    exportTo("AuditorSettingsReport", m_home.filePath("no-such-folder/report.csv"));
    QCOMPARE(m_prompter->boxes,
             QStringList {"保存文件|路径名中的目录不存在或是无效的符号连接,重新选择存放位置"});
    // The export does not create the missing folder to make the path work.
    QVERIFY(!QFile::exists(m_home.filePath("no-such-folder")));
}

int main(int argc, char** argv)
{
    // A QApplication is needed because the tests create and click real widgets.
    QApplication app(argc, argv);
    // Returns 1 without running any test when the USB emulation is not ready.
    if (!tooltest::usb_test_ready())
        return 1;
    AuditUsbTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "audit_usb_test.moc"
