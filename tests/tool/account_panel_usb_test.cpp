// The account panel end to end: the real panel and Worker over the emulated USB bus to the simulated printer; limits, input rules, adds, password changes, deletions, sorting and the local record files, with the printer's stored accounts as the truth.
#include "AdminAuthorizesUI.h"
#include "AdminAutitorDeleteUserDialog.h"
#include "AdminRecordFile.h"
#include "ChangePasswordDialog.h"
#include "LoginGlobals.h"
#include "RecordingPrompter.h"
#include "DialogLogin.h"
#include "FingerprinterToolDialog.h"
#include "ToolUsbStage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QMouseEvent>
#include <QTest>
#include <QtEndian>

#include <sys/stat.h>

using namespace tooltest;

namespace {

constexpr const char* kFactoryPassword = "72950318640257k!";
// These index the two-entry tables kTables and fields, so each must be 0 or 1.
constexpr int kAdmins = AdminAuthorizesModel::Admins;
constexpr int kAuditors = AdminAuthorizesModel::Auditors;

// One account line of the printer's state file; role 1 is a security administrator and 2 an
// auditor, as expect_file_matches_printer maps the kinds.
struct StoredAccount {
    int role;
    QByteArray name;
    QByteArray password;
    QByteArray created;
};

// The accounts the printer holds, in creation order ("account ROLE NAME PASSWORD CREATED").
QList<StoredAccount> stored_accounts(const std::string& state, int role)
{
    QList<StoredAccount> accounts;
    // Name and password are hex in the file and decoded here, and a password of "-" becomes an
    // empty array; lines without exactly five space-separated fields, or of another role, are
    // skipped.
    for (const QByteArray& line : QByteArray::fromStdString(state).split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() == 5 && f[0] == "account" && f[1].toInt() == role)
            accounts.append({role, QByteArray::fromHex(f[2]), f[3] == "-" ? QByteArray() : QByteArray::fromHex(f[3]),
                             f[4]});
    }
    return accounts;
}

QStringList stored_names(const std::string& state, int role)
{
    QStringList names;
    for (const StoredAccount& a : stored_accounts(state, role))
        names << QString::fromUtf8(a.name);
    return names;
}

QByteArray file_bytes(const QString& path)
{
    QFile f(path);
    // An absent or unreadable file gives "missing", so two reads of a file that is absent both
    // times still compare equal.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
}

QByteArray stored_password(const std::string& state, int role, const QByteArray& name)
{
    for (const StoredAccount& a : stored_accounts(state, role))
        if (a.name == name)
            return a.password;
    // An account that is not found yields "missing" instead of an empty password.
    return "missing";
}

// One row of a record file, read at the record's fixed offsets.
struct FileRow {
    QString name;
    QString date;
};

// Reads little-endian 32-bit code units from offset until a zero unit or 256 units. ok is only
// cleared, never set, and it is cleared when the count stored at lengthOffset differs: "sec1"
// needs four units and a length field of 4.
QString utf32_text(const QByteArray& record, int offset, int lengthOffset, bool& ok)
{
    const auto* units = reinterpret_cast<const uchar*>(record.constData() + offset);
    QList<uint> text;
    while (text.size() < 256 && qFromLittleEndian<quint32>(units + 4 * text.size()) != 0)
        text << qFromLittleEndian<quint32>(units + 4 * text.size());
    ok = ok && qFromLittleEndian<qint32>(record.constData() + lengthOffset) == text.size();
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(text.constData()), text.size());
}

// The rows of a local record file; each must be whole, keep nothing in its
// password fields (6148 to 10243, their lengths at 10268 to 10283), and the
// file must be the owner's alone. ok tells.
QList<FileRow> file_rows(const QString& path, bool& ok)
{
    QList<FileRow> rows;
    QFile f(path);
    ok = f.open(QIODevice::ReadOnly);
    if (!ok)
        return rows;
    struct stat st {};
    // The permissions must be exactly 0600: owner read and write, nothing for group or others.
    ok = ::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & 0777) == 0600;
    const QByteArray bytes = f.readAll();
    // A size that is not a multiple of 10300 means a partial record and fails; ten auditors make a
    // file of 103000 bytes.
    ok = ok && bytes.size() % 10300 == 0;
    // The loop stops at the first failed record, so no rows after it are returned.
    for (qsizetype at = 0; ok && at + 10300 <= bytes.size(); at += 10300) {
        const QByteArray record = bytes.mid(at, 10300);
        ok = record.mid(6148, 4096).count('\0') == 4096 && record.mid(10268, 16).count('\0') == 16;
        FileRow row;
        // The date is the UTF-32 text at offset 4 with its length at 10244; the name is at 1028
        // with its length at 10248.
        row.date = utf32_text(record, 4, 10244, ok);
        row.name = utf32_text(record, 1028, 10248, ok);
        rows << row;
    }
    return rows;
}

QStringList names_of(const QList<FileRow>& rows)
{
    QStringList names;
    for (const FileRow& r : rows)
        names << r.name;
    return names;
}

// The record file of kind matches the printer's accounts of the kind: the
// same names in the same order, each row's date the account's creation time.
void expect_file_matches_printer(const std::string& state, int kind)
{
    bool ok = false;
    const QList<FileRow> rows = file_rows(admin_record_path(kind), ok);
    QVERIFY2(ok, qPrintable(admin_record_path(kind)));
    // Kind kAdmins maps to printer role 1, and any other kind maps to role 2.
    const QList<StoredAccount> accounts = stored_accounts(state, kind == kAdmins ? 1 : 2);
    QCOMPARE(rows.size(), accounts.size());
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].name, QString::fromUtf8(accounts[i].name));
        // Removing every '.', '_' and ':' from the file's date must leave exactly the bytes the
        // printer stored as the creation time.
        QCOMPARE(QString(rows[i].date).remove(QRegularExpression("[._:]")).toLatin1(), accounts[i].created);
    }
    // No scratch file of the kind may remain.
    QVERIFY(!QFile::exists(admin_scratch_path(kind)));
}

// Boxes are recorded; the password dialog is filled in and confirmed (or
// left with its exit button when newPassword is null); the delete dialog is
// answered with its delete or its exit button.
class PanelPrompter : public RecordingPrompter {
public:
    // Each dialog's class name is recorded before it is answered. The button click runs inside
    // this call, so the returned result is whatever the click left on the dialog; dialogs of other
    // types come back unanswered with their current result.
    int exec(QDialog* dialog) override
    {
        dialogs << dialog->metaObject()->className();
        if (qobject_cast<ChangePasswordDialog*>(dialog)) {
            if (newPassword.isNull()) {
                dialog->findChild<QPushButton*>("PWExitBtn")->click();
            } else {
                dialog->findChild<QLineEdit*>("InputNewPassowrd")->setText(newPassword);
                dialog->findChild<QLineEdit*>("ConfirmNewPassword")->setText(newPassword);
                dialog->findChild<QPushButton*>("PWDoneBtn")->click();
            }
        } else if (qobject_cast<AdminAutitorDeleteUserDialog*>(dialog)) {
            dialog->findChild<QPushButton*>(confirmDelete ? "DeleteUserBtn" : "DelUserExitBtn")->click();
        }
        return dialog->result();
    }

    QString newPassword;
    // Each test starts with this set to true, because init makes a new prompter.
    bool confirmDelete = true;
    QStringList dialogs;
};

// Indexed by kind, like the form field names in add.
const char* const kTables[2] = {"ManagerTableWidget", "AuditorTableWidget"};

}  // namespace

// The slots run in declaration order against one printer whose accounts persist, and each builds
// on what earlier ones left: sec1 from the first, two auditors from addFormRules, then sec2, sec3
// and aud1 onward from the limits test, which later tests change, delete and sort.
class AccountPanelUsbTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void superAdministratorAddsOneSecurityAdministrator();
    void addFormRules_data();
    void addFormRules();
    void securityAdministratorFillsBothListsToTheirLimits();
    void passwordsChangeForEachKind();
    void deletionsForEachKind();
    void sortingTurnsAscendingThenDescending();
    void refusedCommandsChangeNeitherListNorFile();
    void deletingTheLastRowRemovesFileAndScratch();

private:
    // Logs in and returns the account panel of the role window.
    AdminAuthorizesUI* loginPanel(const QString& user, const QString& password);
    // Fills the add form of kind and presses its button.
    void add(AdminAuthorizesUI* panel, int kind, const QString& name, const QString& password,
             const QString& confirm);
    void add(AdminAuthorizesUI* panel, int kind, const QString& name) { add(panel, kind, name, "secret1", "secret1"); }
    // A list the panel reads as full (a row the printer does not know added
    // to the file) refuses the add with box, and the printer, which would
    // take the account, never hears of it.
    void refusedBeforeThePrinterIsAsked(int kind, const QString& name, const QString& box);
    void doubleClick(AdminAuthorizesUI* panel, int kind, int row, int column);
    int rowOf(AdminAuthorizesUI* panel, int kind, const QString& name);
    QString remaining(AdminAuthorizesUI* panel, int kind);

    // Made once in initTestCase and shared by every test, so the printer's stored accounts carry
    // over from test to test.
    std::unique_ptr<ToolUsbStage> m_stage;
    QTemporaryDir m_home;
    PanelPrompter* m_prompter = nullptr;
};

void AccountPanelUsbTest::initTestCase()
{
    // HOME and the working folder move to the scratch folder, so the tool's files from this run
    // land there.
    m_stage = std::make_unique<ToolUsbStage>();
    QVERIFY2(m_stage->ok(), m_stage->error().c_str());
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QVERIFY(QDir::setCurrent(m_home.path()));
}

void AccountPanelUsbTest::init()
{
    // A new prompter for each test, with no boxes or dialogs recorded and deletion confirmed.
    m_prompter = new PanelPrompter;
}

void AccountPanelUsbTest::cleanup()
{
    // Faults are switched off and every window is deleted, so the next test starts with a working
    // printer and logs in anew.
    m_stage->setFaults("");
    delete_windows();
    delete m_prompter;
    m_prompter = nullptr;
}

AdminAuthorizesUI* AccountPanelUsbTest::loginPanel(const QString& user, const QString& password)
{
    auto* dialog = new FingerprinterToolDialog;
    dialog->show();
    // click_login gives null when no role window opened; the recorded boxes are printed to show
    // why.
    QDialog* window = click_login(*dialog, m_stage->queue(), user, password);
    if (!window) {
        qWarning() << "login refused:" << m_prompter->boxes;
        return nullptr;
    }
    // Boxes shown during a successful login are dropped, so the test's checks see only its own.
    m_prompter->boxes.clear();
    return window->findChild<AdminAuthorizesUI*>("AdminAuthorizesUI");
}

void AccountPanelUsbTest::add(AdminAuthorizesUI* panel, int kind, const QString& name, const QString& password,
                              const QString& confirm)
{
    // Releasing the add label opens the kind's add form, whose fields are filled next.
    QTest::mouseRelease(panel->findChild<QLabel*>(kind == kAdmins ? "AddSecurityAdmin" : "AddAuditorUser"),
                        Qt::LeftButton);
    const char* const fields[2][3] = {{"AdminName", "AdminInputPassword", "AdminConfirmPassword"},
                                      {"AuditorName", "AuditorInputPassword", "AuditorConfirmPassword"}};
    panel->findChild<QLineEdit*>(fields[kind][0])->setText(name);
    panel->findChild<QLineEdit*>(fields[kind][1])->setText(password);
    panel->findChild<QLineEdit*>(fields[kind][2])->setText(confirm);
    panel->findChild<QPushButton*>(kind == kAdmins ? "AddAdminFunction" : "AddAuditorFunction")->click();
}

void AccountPanelUsbTest::refusedBeforeThePrinterIsAsked(int kind, const QString& name, const QString& box)
{
    const std::string before = m_stage->stateText();
    // A ghost row that the printer does not know is written to the kind's record file;
    // WriteAdminRecord must return 0.
    QCOMPARE(WriteAdminRecord("ghost", "", "20250101000000", kind), 0);
    {
        // A fresh panel counts the ghost and shows no room left. It is destroyed at the end of the
        // block, before the state is compared.
        AdminAuthorizesUI full(nullptr);
        QCOMPARE(remaining(&full, kind), QString("0"));
        add(&full, kind, name);
    }
    QCOMPARE(m_prompter->boxes, QStringList {box});
    m_prompter->boxes.clear();
    // The state file is unchanged, so no account command reached the printer.
    QCOMPARE(m_stage->stateText(), before);
}

void AccountPanelUsbTest::doubleClick(AdminAuthorizesUI* panel, int kind, int row, int column)
{
    // The list label is released first so the kind's table is shown; a hidden table fails the
    // test.
    QTest::mouseRelease(panel->findChild<QLabel*>(kind == kAdmins ? "SecurityAdminList" : "AuditorUserList"),
                        Qt::LeftButton);
    auto* table = panel->findChild<QTableWidget*>(kTables[kind]);
    if (!table->isVisible())
        QFAIL("the list is not shown");
    // The cell rectangle is in viewport coordinates, and the events go to the viewport.
    const QRect cell = table->visualRect(table->model()->index(row, column));
    // What the window system delivers for a double click: press, release,
    // double click, release.
    QWidget* v = table->viewport();
    const QPointF at = cell.center();
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                           QEvent::MouseButtonRelease}) {
        // Release events carry no held buttons and the others carry the left button, as in a real
        // double click.
        QMouseEvent e(t, at, v->mapToGlobal(at), Qt::LeftButton,
                      t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(v, &e);
    }
}

int AccountPanelUsbTest::rowOf(AdminAuthorizesUI* panel, int kind, const QString& name)
{
    auto* table = panel->findChild<QTableWidget*>(kTables[kind]);
    // Column 0 holds a label whose text is markup; matching the name between '>' and '<' keeps
    // aud1 from matching a longer name such as aud10. Returns -1 when no row matches.
    for (int r = 0; r < table->rowCount(); ++r)
        if (static_cast<QLabel*>(table->cellWidget(r, 0))->text().contains(">" + name + "<"))
            return r;
    return -1;
}

QString AccountPanelUsbTest::remaining(AdminAuthorizesUI* panel, int kind)
{
    QTest::mouseRelease(panel->findChild<QLabel*>(kind == kAdmins ? "AddSecurityAdmin" : "AddAuditorUser"),
                        Qt::LeftButton);
    // The count label is read after the add form has been opened by releasing the add label.
    return panel->findChild<QLabel*>(kind == kAdmins ? "AdminRemainNumber" : "AuditorRemainNumber")->text();
}

void AccountPanelUsbTest::superAdministratorAddsOneSecurityAdministrator()
{
    AdminAuthorizesUI* panel = loginPanel("Admin", kFactoryPassword);
    QVERIFY(panel);
    // The first test starts with no security administrators on the printer.
    QVERIFY(stored_names(m_stage->stateText(), 1).isEmpty());
    // The ghost row goes in while the real list is empty, so the fresh panel's count of zero comes
    // from the file alone.
    refusedBeforeThePrinterIsAsked(kAdmins, "sec1", "添加安全员| 一名超级管理员只允许添加一名管理员");

    // The window's panel, empty since the login, adds the one it may.
    QCOMPARE(remaining(panel, kAdmins), QString("1"));
    add(panel, kAdmins, "sec1");
    QVERIFY2(m_prompter->boxes.isEmpty(), qPrintable(m_prompter->boxes.join("; ")));
    const std::string state = m_stage->stateText();
    // Name and password are stored exactly as typed.
    QCOMPARE(stored_names(state, 1), QStringList {"sec1"});
    QCOMPARE(stored_password(state, 1, "sec1"), QByteArray("secret1"));
    QCOMPARE(panel->findChild<QTableWidget*>(kTables[kAdmins])->rowCount(), 1);
    expect_file_matches_printer(state, kAdmins);
    QCOMPARE(remaining(panel, kAdmins), QString("0"));

    // The second one: the panel's own count refuses it.
    add(panel, kAdmins, "sec2");
    QCOMPARE(m_prompter->boxes, QStringList {"添加安全员| 一名超级管理员只允许添加一名管理员"});
    QCOMPARE(m_stage->stateText(), state);

    // Auditors are not the super administrator's business.
    m_prompter->boxes.clear();
    // Releasing the auditor add label shows a box, and the auditor form stays hidden.
    QTest::mouseRelease(panel->findChild<QLabel*>("AddAuditorUser"), Qt::LeftButton);
    QCOMPARE(m_prompter->boxes, QStringList {"添加审计员|超级管理员不能添加审计员"});
    QVERIFY(!panel->findChild<QLineEdit*>("AuditorName")->isVisibleTo(panel));
}

void AccountPanelUsbTest::addFormRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("box");  // empty: the printer takes the account
    const QString ok = "secret1";
    QTest::newRow("no name") << "" << ok << ok << "  请输入用户名  ";
    QTest::newRow("blanks") << "   " << ok << ok << "用户名不能空字符";
    // 33 ASCII bytes is one over the 32-byte limit on names.
    QTest::newRow("33 bytes") << QString(33, 'n') << ok << ok << "审计员用户名长度不能超过32个字符";
    // U+540D takes 3 bytes in UTF-8, so 11 of them make 33 bytes; the limit counts bytes, not
    // characters.
    QTest::newRow("11 CJK, 33 bytes") << QString(11, QChar(0x540D)) << ok << ok << "审计员用户名长度不能超过32个字符";
    // sec1 already exists as a security administrator from the first test.
    QTest::newRow("an administrator's name") << "sec1" << ok << ok
                                             << "添加用户名|安全员之间，审计员之间，安全员和审计员之间的名称不能相同 ";
    // Each password rule gets its own box: empty, under 6 characters, over 16, no confirmation,
    // and a confirmation that differs.
    QTest::newRow("no password") << "aud-x" << "" << ok << "  请输入新密码  ";
    QTest::newRow("5 characters") << "aud-x" << "12345" << "12345" << "密码长度不能小于6个字符";
    QTest::newRow("17 characters") << "aud-x" << QString(17, 'p') << QString(17, 'p') << "密码长度不能超过16个字符";
    QTest::newRow("no confirmation") << "aud-x" << ok << "" << "确认密码不能为空";
    QTest::newRow("confirmation differs") << "aud-x" << ok << "secret2" << "密码错误                 ";
    // The limits are accepted at their edges: 32 ASCII bytes with a 6-character password, and ten
    // three-byte characters plus two ASCII (32 bytes) with a 16-character password.
    QTest::newRow("32 bytes") << QString(32, 'a') << "123456" << "123456" << "";
    QTest::newRow("10 CJK and 2, 32 bytes") << QString(10, QChar(0x540D)) + "ab" << QString(16, 'p')
                                            << QString(16, 'p') << "";
}

void AccountPanelUsbTest::addFormRules()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, confirm);
    QFETCH(QString, box);
    AdminAuthorizesUI* panel = loginPanel("sec1", "secret1");
    QVERIFY(panel);
    const std::string before = m_stage->stateText();
    add(panel, kAuditors, name, password, confirm);
    // The name typed into the form is not the one of the login.
    QCOMPARE(QByteArray(gUserID), QByteArray("sec1"));
    if (!box.isEmpty()) {
        // A box given without a title, that is with no '|', is expected under the auditor-add
        // title.
        QCOMPARE(m_prompter->boxes, QStringList {box.contains('|') ? box : "添加审计员|" + box});
        QCOMPARE(m_stage->stateText(), before);
        return;
    }
    QVERIFY2(m_prompter->boxes.isEmpty(), qPrintable(m_prompter->boxes.join("; ")));
    const std::string state = m_stage->stateText();
    QVERIFY(stored_names(state, 2).contains(name));
    // Passwords are compared as Latin-1 bytes, which holds for the ASCII passwords in the rows.
    QCOMPARE(stored_password(state, 2, name.toUtf8()), password.toLatin1());
    expect_file_matches_printer(state, kAuditors);
    // The next login reads the name back from the printer as it was typed.
    cleanup();
    init();
    QVERIFY(loginPanel("sec1", "secret1"));
    bool ok = false;
    QVERIFY(names_of(file_rows(admin_record_path(kAuditors), ok)).contains(name));
    QVERIFY(ok);
}

void AccountPanelUsbTest::securityAdministratorFillsBothListsToTheirLimits()
{
    AdminAuthorizesUI* panel = loginPanel("sec1", "secret1");
    QVERIFY(panel);
    // sec1 may add two more security administrators; sec1 itself counts toward the three.
    QCOMPARE(remaining(panel, kAdmins), QString("2"));
    add(panel, kAdmins, "sec2");
    QVERIFY2(m_prompter->boxes.isEmpty(), qPrintable(m_prompter->boxes.join("; ")));
    const QString adminsFull = "添加安全员| 添加安全员失败, 一名管理员最多可以添加另外两名安全员";
    refusedBeforeThePrinterIsAsked(kAdmins, "sec3", adminsFull);
    add(panel, kAdmins, "sec3");
    QVERIFY2(m_prompter->boxes.isEmpty(), qPrintable(m_prompter->boxes.join("; ")));
    QCOMPARE(stored_names(m_stage->stateText(), 1), (QStringList {"sec1", "sec2", "sec3"}));
    // The fourth, itself included.
    add(panel, kAdmins, "sec4");
    QCOMPARE(m_prompter->boxes, QStringList {adminsFull});
    m_prompter->boxes.clear();
    expect_file_matches_printer(m_stage->stateText(), kAdmins);

    // Auditors up to ten.
    for (int i = 1; stored_names(m_stage->stateText(), 2).size() < 9; ++i)
        add(panel, kAuditors, QString("aud%1").arg(i));
    QVERIFY2(m_prompter->boxes.isEmpty(), qPrintable(m_prompter->boxes.join("; ")));
    const QString auditorsFull = "添加审计员| 添加审计员失败,  最多可以添加10名审计员";
    refusedBeforeThePrinterIsAsked(kAuditors, "aud-tenth", auditorsFull);
    // With nine stored, the panel shows one place left.
    QCOMPARE(remaining(panel, kAuditors), QString("1"));
    add(panel, kAuditors, "aud-tenth");
    QVERIFY2(m_prompter->boxes.isEmpty(), qPrintable(m_prompter->boxes.join("; ")));
    QCOMPARE(stored_names(m_stage->stateText(), 2).size(), 10);
    QCOMPARE(remaining(panel, kAuditors), QString("0"));
    const std::string full = m_stage->stateText();
    // An eleventh is refused by the panel and never reaches the printer, whose state stays the
    // same.
    add(panel, kAuditors, "aud-eleventh");
    QCOMPARE(m_prompter->boxes, QStringList {auditorsFull});
    QCOMPARE(m_stage->stateText(), full);
    QCOMPARE(panel->findChild<QTableWidget*>(kTables[kAuditors])->rowCount(), 10);
    expect_file_matches_printer(full, kAuditors);
    // Ten records of 10300 bytes each.
    QCOMPARE(QFileInfo(admin_record_path(kAuditors)).size(), qint64(10 * 10300));
    // Adding accounts has not changed the logged-in user.
    QCOMPARE(QByteArray(gUserID), QByteArray("sec1"));
}

void AccountPanelUsbTest::passwordsChangeForEachKind()
{
    AdminAuthorizesUI* panel = loginPanel("sec1", "secret1");
    QVERIFY(panel);
    const int sec2 = rowOf(panel, kAdmins, "sec2");
    QVERIFY(sec2 >= 0);
    // Name and date columns ask for nothing.
    doubleClick(panel, kAdmins, sec2, 0);
    doubleClick(panel, kAdmins, sec2, 1);
    QVERIFY(m_prompter->dialogs.isEmpty());

    m_prompter->newPassword = "newpass2";
    doubleClick(panel, kAdmins, sec2, 2);
    QCOMPARE(m_prompter->dialogs, QStringList {"ChangePasswordDialog"});
    QCOMPARE(m_prompter->boxes, QStringList {"修改密码|修改密码成功                  "});
    QCOMPARE(stored_password(m_stage->stateText(), 1, "sec2"), QByteArray("newpass2"));

    // Left with its exit button, the dialog sends nothing.
    const int aud1 = rowOf(panel, kAuditors, "aud1");
    QVERIFY(aud1 >= 0);
    m_prompter->newPassword = QString();
    const std::string before = m_stage->stateText();
    doubleClick(panel, kAuditors, aud1, 2);
    // The exit button still counts as an opened dialog, so two dialogs are recorded in all.
    QCOMPARE(m_prompter->dialogs.size(), 2);
    QCOMPARE(m_stage->stateText(), before);

    m_prompter->newPassword = "audpass1";
    doubleClick(panel, kAuditors, aud1, 2);
    QCOMPARE(m_prompter->boxes.last(), QString("修改密码|修改密码成功                  "));
    QCOMPARE(stored_password(m_stage->stateText(), 2, "aud1"), QByteArray("audpass1"));
    // Both record files must still match the printer after the password changes.
    expect_file_matches_printer(m_stage->stateText(), kAdmins);
    expect_file_matches_printer(m_stage->stateText(), kAuditors);

    cleanup();
    init();
    // A new login with the changed password shows the printer kept it.
    QVERIFY(loginPanel("sec2", "newpass2"));
}

void AccountPanelUsbTest::deletionsForEachKind()
{
    AdminAuthorizesUI* panel = loginPanel("sec1", "secret1");
    QVERIFY(panel);
    const std::string before = m_stage->stateText();
    m_prompter->confirmDelete = false;
    // With confirmation declined, the delete dialog opens but nothing reaches the printer.
    doubleClick(panel, kAdmins, rowOf(panel, kAdmins, "sec3"), 3);
    QCOMPARE(m_prompter->dialogs, QStringList {"AdminAutitorDeleteUserDialog"});
    QCOMPARE(m_stage->stateText(), before);

    m_prompter->confirmDelete = true;
    doubleClick(panel, kAdmins, rowOf(panel, kAdmins, "sec3"), 3);
    QVERIFY2(m_prompter->boxes.isEmpty(), qPrintable(m_prompter->boxes.join("; ")));
    QCOMPARE(stored_names(m_stage->stateText(), 1), (QStringList {"sec1", "sec2"}));
    QCOMPARE(rowOf(panel, kAdmins, "sec3"), -1);
    QCOMPARE(panel->findChild<QTableWidget*>(kTables[kAdmins])->rowCount(), 2);
    expect_file_matches_printer(m_stage->stateText(), kAdmins);

    // Its own account: the printer refuses, list and file stay.
    const std::string two = m_stage->stateText();
    doubleClick(panel, kAdmins, rowOf(panel, kAdmins, "sec1"), 3);
    QCOMPARE(m_prompter->boxes, QStringList {"删除安全员| 登录的安全员账号不能删除自身账号"});
    QCOMPARE(m_stage->stateText(), two);
    QCOMPARE(panel->findChild<QTableWidget*>(kTables[kAdmins])->rowCount(), 2);
    expect_file_matches_printer(two, kAdmins);

    // The earlier refusal box is still recorded, so a size of 1 means deleting aud2 showed no box
    // of its own.
    doubleClick(panel, kAuditors, rowOf(panel, kAuditors, "aud2"), 3);
    QCOMPARE(m_prompter->boxes.size(), 1);
    QVERIFY(!stored_names(m_stage->stateText(), 2).contains("aud2"));
    // Ten auditors less aud2 leave nine.
    QCOMPARE(stored_names(m_stage->stateText(), 2).size(), 9);
    QCOMPARE(rowOf(panel, kAuditors, "aud2"), -1);
    expect_file_matches_printer(m_stage->stateText(), kAuditors);
}

void AccountPanelUsbTest::sortingTurnsAscendingThenDescending()
{
    AdminAuthorizesUI* panel = loginPanel("sec1", "secret1");
    QVERIFY(panel);
    bool ok = false;
    // Before any sort, the file holds the auditors in creation order.
    QStringList names = names_of(file_rows(admin_record_path(kAuditors), ok));
    QVERIFY(ok);
    QStringList ascending = names;
    std::sort(ascending.begin(), ascending.end(),
              [](const QString& a, const QString& b) { return a.toUcs4() < b.toUcs4(); });
    QStringList descending(ascending.rbegin(), ascending.rend());
    // Creation order must differ from the sorted order, or the first click would prove nothing.
    QVERIFY(ascending != names);

    // The first click must sort ascending and the second descending; each time the file is
    // rewritten and the expected name is in row 0.
    panel->findChild<QPushButton*>("SortAuditorName")->click();
    QCOMPARE(names_of(file_rows(admin_record_path(kAuditors), ok)), ascending);
    QCOMPARE(rowOf(panel, kAuditors, ascending.first()), 0);
    panel->findChild<QPushButton*>("SortAuditorName")->click();
    QCOMPARE(names_of(file_rows(admin_record_path(kAuditors), ok)), descending);
    QCOMPARE(rowOf(panel, kAuditors, descending.first()), 0);
    QVERIFY(ok);

    // By date: oldest first, then newest first.
    for (bool newestFirst : {false, true}) {
        panel->findChild<QPushButton*>("SortAuditorDateTime")->click();
        QStringList dates;
        for (const FileRow& row : file_rows(admin_record_path(kAuditors), ok))
            dates << row.date;
        // Dates are compared as strings, so their text must sort in the same order as the times.
        QStringList sorted = dates;
        std::sort(sorted.begin(), sorted.end());
        if (newestFirst)
            std::reverse(sorted.begin(), sorted.end());
        QCOMPARE(dates, sorted);
    }
    QVERIFY(ok);
}

void AccountPanelUsbTest::refusedCommandsChangeNeitherListNorFile()
{
    AdminAuthorizesUI* panel = loginPanel("sec1", "secret1");
    QVERIFY(panel);
    auto* auditors = panel->findChild<QTableWidget*>(kTables[kAuditors]);
    const int rows = auditors->rowCount();
    const std::string before = m_stage->stateText();
    // The files are kept as raw bytes, so any change to their contents shows.
    const QByteArray adminFile = file_bytes(admin_record_path(kAdmins));
    const QByteArray auditorFile = file_bytes(admin_record_path(kAuditors));

    // The printer refuses every account command.
    m_stage->setFaults("refuse authorize_set_permission 0\n");
    add(panel, kAuditors, "aud-refused");
    m_prompter->newPassword = "another1";
    doubleClick(panel, kAdmins, rowOf(panel, kAdmins, "sec2"), 2);
    doubleClick(panel, kAuditors, rowOf(panel, kAuditors, "aud1"), 3);
    doubleClick(panel, kAdmins, rowOf(panel, kAdmins, "sec2"), 3);
    // The four boxes are expected in the order of the four actions above.
    QCOMPARE(m_prompter->boxes, (QStringList {"添加审计员|添加审计员失败", "修改密码|修改密码失败                   ",
                                              "删除审计员|删除审计员失败              ",
                                              "删除安全员| 登录的安全员账号不能删除自身账号"}));
    QCOMPARE(m_stage->stateText(), before);
    QCOMPARE(auditors->rowCount(), rows);
    QCOMPARE(file_bytes(admin_record_path(kAdmins)), adminFile);
    QCOMPARE(file_bytes(admin_record_path(kAuditors)), auditorFile);

    // Two deletions, the second refused: the file holds what the printer holds.
    m_prompter->boxes.clear();
    // With the count at 2, the checks below require the first deletion to go through and the
    // second to be refused.
    m_stage->setFaults("refuse authorize_set_permission 2\n");
    doubleClick(panel, kAuditors, rowOf(panel, kAuditors, "aud1"), 3);
    doubleClick(panel, kAuditors, rowOf(panel, kAuditors, "aud3"), 3);
    QCOMPARE(m_prompter->boxes, QStringList {"删除审计员|删除审计员失败              "});
    const std::string after = m_stage->stateText();
    QVERIFY(!stored_names(after, 2).contains("aud1"));
    QVERIFY(stored_names(after, 2).contains("aud3"));
    // Only aud1 left the table.
    QCOMPARE(auditors->rowCount(), rows - 1);
    expect_file_matches_printer(after, kAuditors);
}

void AccountPanelUsbTest::deletingTheLastRowRemovesFileAndScratch()
{
    // The super administrator sees sec1 and sec2, left by the earlier tests.
    AdminAuthorizesUI* panel = loginPanel("Admin", kFactoryPassword);
    QVERIFY(panel);
    auto* admins = panel->findChild<QTableWidget*>(kTables[kAdmins]);
    QCOMPARE(admins->rowCount(), 2);
    // A scratch file a broken run left behind.
    QFile stale(admin_scratch_path(kAdmins));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    // Row 0 is deleted twice, once for each of the two rows.
    for (int n = 2; n > 0; --n)
        doubleClick(panel, kAdmins, 0, 3);
    QVERIFY2(m_prompter->boxes.isEmpty(), qPrintable(m_prompter->boxes.join("; ")));
    QVERIFY(stored_names(m_stage->stateText(), 1).isEmpty());
    QCOMPARE(admins->rowCount(), 0);
    QVERIFY(!QFile::exists(admin_record_path(kAdmins)));
    QVERIFY(!QFile::exists(admin_scratch_path(kAdmins)));
    // With no security administrator left, the super administrator may add one again.
    QCOMPARE(remaining(panel, kAdmins), QString("1"));
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The test needs the emulated libusb and a scheduler; without them it fails before any slot
    // runs.
    if (!tooltest::usb_test_ready())
        return 1;
    AccountPanelUsbTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "account_panel_usb_test.moc"
