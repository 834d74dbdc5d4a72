// The machine and user whitelist panels end to end: the real panels and Worker over the emulated USB bus to the simulated printer, whose stored state is the truth.
#include "AccountRequests.h"
#include "DialogLogin.h"
#include "FingerprinterToolDialog.h"
#include "DeviceAuthorizesUI.h"
#include "FileRecord.h"
#include "LoginGlobals.h"
#include "NormalUserAuthorizesUI.h"
#include "RecordingPrompter.h"
#include "ToolUsbStage.h"
#include "Worker.h"

#include "CmdType.h"
#include "RecordTypes.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <map>

using namespace tooltest;

namespace {

constexpr const char* kFactoryPassword = "72950318640257k!";

// The printer's entries of a kind ("machine" or "user"): name (decoded from
// hex) to its creation time.
std::map<QByteArray, QByteArray> printer_entries(const std::string& state, const char* kind)
{
    // Each state line reads "kind name … time": the name is hex-encoded, "-" stands for no name
    // and becomes the empty key, and the last field is the time. For example, "user 616263 …
    // 20260102030405" yields "abc" → "20260102030405"; a repeated name keeps its last line.
    std::map<QByteArray, QByteArray> entries;
    const QByteArray tag = QByteArray(kind) + ' ';
    for (const QByteArray& line : QByteArray::fromStdString(state).split('\n')) {
        if (!line.startsWith(tag))
            continue;
        const QList<QByteArray> fields = line.mid(tag.size()).split(' ');
        const QByteArray name = fields[0] == "-" ? QByteArray() : QByteArray::fromHex(fields[0]);
        entries[name] = fields.last();
    }
    return entries;
}

QByteArray read_all(const QString& path)
{
    QFile f(path);
    // An unreadable file gives a non-empty marker rather than empty bytes, so it cannot match an
    // expected empty or all-zero content by accident.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

QStringList column(QTableWidget* table, int c)
{
    QStringList texts;
    // Every row must have an item in column c; a missing item would be dereferenced as null.
    for (int r = 0; r < table->rowCount(); ++r)
        texts << table->item(r, c)->text();
    return texts;
}

}  // namespace

// QTest runs the slots in their declared order. Each slot gets a fresh login and window from init
// and cleanup, but m_stage keeps one printer for the whole run, so entries added by earlier slots
// stay on it and later counts start from them.
class WhitelistUsbTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pcIdsOf64AndMoreCharacters();
    void userNamesCountUtf8Bytes();
    void searchAndSort();
    void deleteRefusedHalfWayLeavesTheFileAsThePrinter();
    void deleteOfAStaleEntryIsRefused();
    void hostileNamesRoundTripByteForByte();
    void hostileImportFiles();
    void theLimitHoldsForImportAndTypedInput();

private:
    // Logs in as the security administrator and opens its window; the
    // panels start from the lists the login downloaded.
    void openPanels();
    // The add tab is clicked each time, so the function button adds a new entry instead of
    // updating the selected one.
    void addMachine(const QString& pcId);
    void addUser(const QString& name);
    void tickAll(QTableWidget* table);
    // An empty string stands for no box shown yet.
    QString lastBox() const { return m_prompter->boxes.isEmpty() ? QString() : m_prompter->boxes.last(); }

    std::unique_ptr<ToolUsbStage> m_stage;
    QTemporaryDir m_home;
    // Owned by the test and remade for each slot, so boxes from one slot never appear in another's
    // checks.
    RecordingPrompter* m_prompter = nullptr;
    QDialog* m_window = nullptr;
    // These point into m_window's children; they are not owned here and go stale once the windows
    // are deleted.
    DeviceAuthorizesUI* m_machines = nullptr;
    NormalUserAuthorizesUI* m_users = nullptr;
};

void WhitelistUsbTest::initTestCase()
{
    m_stage = std::make_unique<ToolUsbStage>();
    QVERIFY2(m_stage->ok(), m_stage->error().c_str());
    // HOME is set before any login, so files the tool writes under the home directory land in the
    // temporary directory.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    // A security administrator in the printer's state, made by the factory account.
    RecordingPrompter prompter;
    // The factory login must succeed before add_account, which uses the global pWork. Role 1 is
    // the value openPanels later expects in gPermission.
    QVERIFY2(click_login(*new FingerprinterToolDialog, m_stage->queue(), "Admin", kFactoryPassword),
             qPrintable(prompter.boxes.join("; ")));
    QCOMPARE(add_account(*pWork, m_stage->queue(), "sec1", "secret1", 1), 0);
    // Closes the factory account's windows so each slot's init starts from a new login.
    delete_windows();
}

void WhitelistUsbTest::init()
{
    // The prompter is made before the login, so boxes raised during the login are recorded as
    // well.
    m_prompter = new RecordingPrompter;
    openPanels();
}

void WhitelistUsbTest::cleanup()
{
    // Clears any refusal script a slot set, so it cannot carry over into the next slot.
    m_stage->setFaults("");
    delete_windows();
    m_window = nullptr;
    delete m_prompter;
    m_prompter = nullptr;
}

void WhitelistUsbTest::openPanels()
{
    // click_login returns the opened window, or null when the login fails; in that case the
    // recorded boxes explain why.
    m_window = click_login(*new FingerprinterToolDialog, m_stage->queue(), "sec1", "secret1");
    QVERIFY2(m_window, qPrintable(m_prompter->boxes.join("; ")));
    // The security administrator's role, given as 1 in initTestCase.
    QCOMPARE(gPermission, 1);
    m_machines = m_window->findChild<DeviceAuthorizesUI*>("DeviceAuthorizesUI");
    m_users = m_window->findChild<NormalUserAuthorizesUI*>("NormalUserAuthorizesUI");
    QVERIFY(m_machines && m_users);
    // The desktop's pauses between commands do not belong in a test.
    m_machines->model().pause = [](int) {};
    m_users->model().pause = [](int) {};
}

void WhitelistUsbTest::addMachine(const QString& pcId)
{
    m_machines->findChild<QPushButton*>("AddNewDeviceTab")->click();
    m_machines->findChild<QLineEdit*>("DevicePCID")->setText(pcId);
    m_machines->findChild<QPushButton*>("AddDeviceFunction")->click();
}

void WhitelistUsbTest::addUser(const QString& name)
{
    m_users->findChild<QLineEdit*>("NormalUserAuthorizesName")->setText(name);
    m_users->findChild<QPushButton*>("AddWhitelist")->click();
}

void WhitelistUsbTest::tickAll(QTableWidget* table)
{
    for (int r = 0; r < table->rowCount(); ++r)
        table->item(r, 0)->setCheckState(Qt::Checked);
}

void WhitelistUsbTest::pcIdsOf64AndMoreCharacters()
{
    // 64 characters is the largest PC ID accepted; the 65-character form below must be refused.
    const QString longest(64, QChar('p'));
    addMachine(longest);
    QVERIFY2(m_prompter->boxes.isEmpty(), qPrintable(m_prompter->boxes.join("; ")));
    auto machines = printer_entries(m_stage->stateText(), "machine");
    // printer_entries keys are raw bytes, so the name is looked up by its UTF-8 form.
    QVERIFY(machines.count(longest.toUtf8()));
    // The CPU ID went with it; the row's date is the time the printer stored.
    const QByteArray stored = machines[longest.toUtf8()];
    auto* table = m_machines->findChild<QTableWidget*>("DeviceTableWidget");
    QCOMPARE(table->item(table->rowCount() - 1, 1)->text(), longest);
    // time_digits reduces the shown date to digits, so it compares against the time the printer
    // stored rather than a local clock reading.
    QCOMPARE(time_digits(table->item(table->rowCount() - 1, 2)->text()), stored);

    // The count taken here must still hold after the three refused adds: too long, duplicate and
    // blank.
    const size_t before = machines.size();
    addMachine(longest + "q");
    QCOMPARE(lastBox(), QString("添加设备|硬件设备号（HD ID) 长度不能超过64字符"));
    addMachine(longest);
    QCOMPARE(lastBox(), QString("添加设备|不能输入相同电脑设备号（PC ID）"));
    // A name of three spaces counts as blank, not as a valid name.
    addMachine("   ");
    QCOMPARE(lastBox(), QString("添加设备|设备名不能空字符"));
    QCOMPARE(printer_entries(m_stage->stateText(), "machine").size(), before);

    // The update tab changes the selected entry into another machine.
    table->selectRow(table->rowCount() - 1);
    // With the update tab active, the same function button replaces the selected entry instead of
    // adding one.
    m_machines->findChild<QPushButton*>("UpdateNewDeviceTab")->click();
    m_machines->findChild<QLineEdit*>("DevicePCID")->setText("renamed-pc");
    m_machines->findChild<QPushButton*>("AddDeviceFunction")->click();
    machines = printer_entries(m_stage->stateText(), "machine");
    QVERIFY(!machines.count(longest.toUtf8()));
    QVERIFY(machines.count("renamed-pc"));
    QCOMPARE(table->item(table->rowCount() - 1, 1)->text(), QString("renamed-pc"));
    m_machines->findChild<QPushButton*>("AddNewDeviceTab")->click();

    // A double click on an entry's texts shows its details and takes its PC
    // ID into the input; one on the tick column does not.
    auto* input = m_machines->findChild<QLineEdit*>("DevicePCID");
    input->setText("this-computer");
    // Column 0 is the tick column, so this double click must leave the input as it was.
    emit table->cellDoubleClicked(table->rowCount() - 1, 0);
    QCOMPARE(input->text(), QString("this-computer"));
    emit table->cellDoubleClicked(table->rowCount() - 1, 2);
    QCOMPARE(input->text(), QString("renamed-pc"));
}

void WhitelistUsbTest::userNamesCountUtf8Bytes()
{
    // A snapshot taken so the test can show that adding users does not overwrite the logged-in
    // name buffer.
    const QByteArray loginName(gUserID);
    // Ten three-byte characters and two letters: 32 bytes, 12 characters.
    const QString fits = QString::fromUtf8("安全打印机白名单用户ab");
    // Ten characters at three bytes each plus two letters: 10×3 + 2 = 32 bytes, exactly the limit.
    QCOMPARE(fits.toUtf8().size(), 32);
    addUser(fits);
    QVERIFY2(m_prompter->boxes.isEmpty(), qPrintable(m_prompter->boxes.join("; ")));
    QVERIFY(printer_entries(m_stage->stateText(), "user").count(fits.toUtf8()));
    // A successful add clears the name input.
    QVERIFY(m_users->findChild<QLineEdit*>("NormalUserAuthorizesName")->text().isEmpty());

    // Eleven such characters are 33 bytes though only 11 characters: refused, not cut.
    const QString over = QString::fromUtf8("安全打印机白名单用户名");
    // 11×3 = 33 bytes, one over the limit, even though it is fewer characters than the accepted
    // name above.
    QCOMPARE(over.toUtf8().size(), 33);
    const size_t before = printer_entries(m_stage->stateText(), "user").size();
    addUser(over);
    QCOMPARE(lastBox(), QString("添加用户名|用户名长度不能超过32字符"));
    // 33 ASCII letters are also 33 bytes and get the same box, so the limit counts bytes.
    addUser(QString(33, QChar('x')));
    QCOMPARE(lastBox(), QString("添加用户名|用户名长度不能超过32字符"));
    QCOMPARE(printer_entries(m_stage->stateText(), "user").size(), before);
    // An empty name does nothing at all.
    const int boxes = m_prompter->boxes.size();
    addUser(QString());
    QCOMPARE(m_prompter->boxes.size(), boxes);
    // The login's own name stays what it was.
    QCOMPARE(QByteArray(gUserID), loginName);

    // A new login reads the name back as the same text.
    delete_windows();
    // Reopening makes a new login that reads the lists back from the printer, so the stored UTF-8
    // must decode to the same QString.
    openPanels();
    auto* table = m_users->findChild<QTableWidget*>("NornalTableWidget");
    QVERIFY(column(table, 1).contains(fits));
}

void WhitelistUsbTest::searchAndSort()
{
    // Names go in out of order and in mixed case, so both sorting and case-sensitive search are
    // exercised.
    for (const char* name : {"delta", "Alpha", "charlie", "bravo"})
        addUser(name);
    QVERIFY2(m_prompter->boxes.isEmpty(), qPrintable(m_prompter->boxes.join("; ")));
    auto* table = m_users->findChild<QTableWidget*>("NornalTableWidget");
    auto* search = m_users->findChild<QLineEdit*>("SearchUserNameOrDate");
    search->setText("charlie");
    // Return runs the search, and the found row becomes the current row.
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(table->item(table->currentRow(), 1)->text(), QString("charlie"));
    search->setText("ALPHA");
    QTest::keyClick(search, Qt::Key_Return);
    // The search is case-sensitive: "ALPHA" does not find "Alpha".
    QCOMPARE(lastBox(), QString("搜索用户|用户名不存在"));

    // Select all ticks every row and keeps the choice in the panel's state file.
    m_users->findChild<QPushButton*>("SelWhitelist")->click();
    for (int r = 0; r < table->rowCount(); ++r)
        QCOMPARE(table->item(r, 0)->checkState(), Qt::Checked);
    // The state file is four bytes: first byte 1 with the rest zero while everything is ticked,
    // and all zero after unticking.
    QCOMPARE(read_all(SaveFile + "/NormalUserFunc.bin"), QByteArray("\x01\0\0\0", 4));
    m_users->findChild<QPushButton*>("SelWhitelist")->click();
    for (int r = 0; r < table->rowCount(); ++r)
        QCOMPARE(table->item(r, 0)->checkState(), Qt::Unchecked);
    QCOMPARE(read_all(SaveFile + "/NormalUserFunc.bin"), QByteArray(4, '\0'));

    auto* byName = m_users->findChild<QPushButton*>("SortUserName");
    // The first click sorts ascending in the same order as std::sort on QString, so "Alpha" comes
    // before the lowercase names.
    byName->click();
    QStringList names = column(table, 1);
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(names, sorted);
    // The local file follows the new order.
    const QList<FileRecord_Tag> file = read_record_file(SaveFile + "/NormalUserList.bin");
    QCOMPARE(file.size(), table->rowCount());
    for (int i = 0; i < file.size(); ++i)
        QCOMPARE(file[i].get(FileRecord_Tag::Name), names[i]);
    // A second click on the same button reverses the order.
    byName->click();
    std::reverse(sorted.begin(), sorted.end());
    QCOMPARE(column(table, 1), sorted);

    // By date: ascending, then descending.
    m_users->findChild<QPushButton*>("SortDateTime")->click();
    // Dates look like "2026.03.04_05:06:07": fixed-width fields from year down to second, so text
    // order is time order.
    const QStringList dates = column(table, 2);
    QVERIFY(std::is_sorted(dates.begin(), dates.end()));
    m_users->findChild<QPushButton*>("SortDateTime")->click();
    const QStringList down = column(table, 2);
    QVERIFY(std::is_sorted(down.rbegin(), down.rend()));
}

void WhitelistUsbTest::deleteRefusedHalfWayLeavesTheFileAsThePrinter()
{
    for (const char* pc : {"pc-one", "pc-two", "pc-three", "pc-four"})
        addMachine(pc);
    QVERIFY2(m_prompter->boxes.isEmpty(), qPrintable(m_prompter->boxes.join("; ")));
    auto* table = m_machines->findChild<QTableWidget*>("DeviceTableWidget");
    const QStringList before = column(table, 1);
    // Ticks pc-one and the two rows after it, which relies on the four machines having been
    // appended in order.
    const int first = static_cast<int>(before.indexOf("pc-one"));
    for (int r = first; r < first + 3; ++r)
        table->item(r, 0)->setCheckState(Qt::Checked);

    // The printer takes the first delete and refuses the second.
    m_stage->setFaults("refuse authorize_set_machine_whitelist 2\n");
    m_machines->findChild<QPushButton*>("BatDeleteUser")->click();
    // The trailing spaces are part of the panel's message text.
    QCOMPARE(lastBox(), QString("删除白名单|删除设备失败       "));
    const auto printer = printer_entries(m_stage->stateText(), "machine");
    QVERIFY(!printer.count("pc-one"));
    QVERIFY(printer.count("pc-two") && printer.count("pc-three") && printer.count("pc-four"));
    // The panel and its file hold what the printer holds, whole records only.
    QStringList expected = before;
    expected.removeAll("pc-one");
    QCOMPARE(column(table, 1), expected);
    const QString path = SaveFile + "/DeviceList.bin";
    // The size must be an exact multiple of the record size, so no partial record is left by the
    // interrupted delete.
    QCOMPARE(QFileInfo(path).size(), qint64(expected.size() * sizeof(FileRecord_Tag)));
    const QList<FileRecord_Tag> file = read_record_file(path);
    for (int i = 0; i < file.size(); ++i)
        QCOMPARE(file[i].get(FileRecord_Tag::PcId), expected[i]);
    // The list file must not be readable by group or others, nor writable by others.
    QVERIFY(!(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther)));
    QCOMPARE(int(printer.size()), int(expected.size()));

    // Once the printer takes deletes again, the ticked rest goes.
    m_stage->setFaults("");
    // pc-two and pc-three are still ticked after the refusal, so this click deletes them, and the
    // unticked pc-four stays.
    m_machines->findChild<QPushButton*>("BatDeleteUser")->click();
    const auto after = printer_entries(m_stage->stateText(), "machine");
    QVERIFY(!after.count("pc-two") && !after.count("pc-three"));
    QVERIFY(after.count("pc-four"));
    QVERIFY(column(table, 1).contains("pc-four"));
    QVERIFY(!column(table, 1).contains("pc-three"));
}

void WhitelistUsbTest::deleteOfAStaleEntryIsRefused()
{
    addUser("stale-one");
    addUser("stale-two");
    QVERIFY2(m_prompter->boxes.isEmpty(), qPrintable(m_prompter->boxes.join("; ")));
    // Another administrator removes "stale-one" from the printer behind this panel's back.
    _AUTHORIZE_SET_WHITELIST_USER gone {};
    // Operation 2 is a delete, the same action value the wire test uses for removals.
    gone.Operation = 2;
    std::strcpy(gone.UserName, "stale-one");
    // Only 32 bytes are copied; the wire field is 33 wide, and the zero-initialised struct leaves
    // the last byte zero.
    std::memcpy(gone.OperationID, gOperationIDCode, 32);
    gone.Permission = 1;
    gone.CheckCode = gCheckCode;
    // The delete goes straight through the worker, so the panel is not told and still shows the
    // row.
    QCOMPARE(pWork->cmdFromUi(LS_CMD_set_User_Whitelist, gPrinterName, QVariant::fromValue(gone)), 0);

    auto* table = m_users->findChild<QTableWidget*>("NornalTableWidget");
    const int row = static_cast<int>(column(table, 1).indexOf("stale-one"));
    table->item(row, 0)->setCheckState(Qt::Checked);
    // Assumes stale-two sits in the row right after stale-one, as added above.
    table->item(row + 1, 0)->setCheckState(Qt::Checked);
    m_users->findChild<QPushButton*>("DelAllUserWhitelist")->click();
    // The printer refuses the delete of the entry it no longer has, and the panel stops there, so
    // the delete for stale-two is never sent.
    QCOMPARE(lastBox(), QString("删除用户名|删除用户名失败       "));
    // Nothing after the refusal was sent.
    QVERIFY(printer_entries(m_stage->stateText(), "user").count("stale-two"));
    QVERIFY(column(table, 1).contains("stale-two"));
}

void WhitelistUsbTest::hostileNamesRoundTripByteForByte()
{
    // The names carry commas, quotes, a newline, and leading =, +, @, - and ' characters, which a
    // CSV export must quote or neutralise.
    const QStringList hostile {"a,b", "say \"hi\"", "two\nlines", "=cmd|' /C calc'!A0", "+1", "@sum", "-2",
                               "'quoted"};
    for (const QString& name : hostile)
        addUser(name);
    addMachine("=HYPERLINK(\"x\",\"y\")");
    addMachine("pc,with,commas");
    QVERIFY2(m_prompter->boxes.isEmpty(), qPrintable(m_prompter->boxes.join("; ")));

    for (WhitelistPanel* panel : {static_cast<WhitelistPanel*>(m_users), static_cast<WhitelistPanel*>(m_machines)}) {
        const bool users = panel == m_users;
        const char* kind = users ? "user" : "machine";
        const QString first = m_home.filePath(QString(kind) + "-first.csv");
        const QString second = m_home.filePath(QString(kind) + "-second.csv");
        // An older, longer file at the second name leaves no tail.
        QFile old(second);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // 100000 bytes is longer than either export, so a second export that did not truncate
        // would leave trailing 'z' bytes.
        old.write(QByteArray(100000, 'z'));
        old.close();

        // The prompter answers the save dialog with this file name.
        m_prompter->fileName = first;
        panel->findChild<QPushButton*>(users ? "CheckoutWhitelist" : "CheckOut")->click();
        const QByteArray exported = read_all(first);
        QVERIFY2(exported.contains(users ? "\"a,b\"" : "\"pc,with,commas\""), exported.constData());
        // No exported field may begin with =, whether at the start of a line or after a comma.
        QVERIFY(!exported.contains("\n=") && !exported.contains(",="));
        const auto before = printer_entries(m_stage->stateText(), kind);

        // Everything goes, then comes back from the file.
        auto* table = panel->findChild<QTableWidget*>(users ? "NornalTableWidget" : "DeviceTableWidget");
        tickAll(table);
        // Everything is deleted, so the import must recreate every entry; the box reports the same
        // count that was exported.
        panel->findChild<QPushButton*>(users ? "DelAllUserWhitelist" : "BatDeleteUser")->click();
        QVERIFY2(printer_entries(m_stage->stateText(), kind).empty(), qPrintable(lastBox()));
        m_prompter->openName = first;
        panel->findChild<QPushButton*>(users ? "CheckInWhitelist" : "CheckIn")->click();
        QVERIFY2(lastBox().contains(QString("已导入%1项").arg(before.size())), qPrintable(lastBox()));
        // The map holds each entry's time too, so the import must restore the creation times from
        // the file, not use the time of the import.
        QCOMPARE(printer_entries(m_stage->stateText(), kind), before);

        m_prompter->fileName = second;
        panel->findChild<QPushButton*>(users ? "CheckoutWhitelist" : "CheckOut")->click();
        // The second export is byte-identical to the first: the round trip is stable and no tail
        // of the old file remains.
        QCOMPARE(read_all(second), exported);
    }
}

void WhitelistUsbTest::hostileImportFiles()
{
    addUser("keeper");
    const auto before = printer_entries(m_stage->stateText(), "user");
    // Snapshot of the list file, used later to show that imports only append to it.
    const QByteArray listBefore = read_all(SaveFile + "/NormalUserList.bin");
    struct Case {
        const char* name;
        QByteArray content;
        QString expected;
    };
    const QList<Case> cases {
        {"one-line.csv", QByteArray(10 * 1024 * 1024, 'n') + ",2026.01.02_03:04:05\r\n",
         "第1行：用户名长度不能超过32字符"},
        {"not-utf8.csv", QByteArray("ok-name,2026.01.02_03:04:05\r\nbad\xff\xfe,2026.01.02_03:04:05\r\n"),
         "第2行：不是有效的UTF-8文本"},
        {"bad-lines.csv",
         QByteArray("x,y,z\r\n   ,2026.01.02_03:04:05\r\nwhen,yesterday\r\n\"open,2026.01.02_03:04:05\r\n"),
         "第1行：格式错误（字段数目不对）\n第2行：用户名不能空字符\n第3行：日期时间格式错误\n第4行：格式错误（引号不成对）"},
    };
    for (const Case& c : cases) {
        const QString path = m_home.filePath(c.name);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        m_prompter->openName = path;
        m_users->findChild<QPushButton*>("CheckInWhitelist")->click();
        QVERIFY2(lastBox().contains(c.expected), qPrintable(QString(c.name) + ": " + lastBox()));
    }
    // Only the one good line came in; nothing was lost.
    auto after = printer_entries(m_stage->stateText(), "user");
    QVERIFY(after.count("ok-name"));
    after.erase("ok-name");
    QCOMPARE(after, before);
    // The old records remain as a prefix of the file, so the import only appended.
    QVERIFY(read_all(SaveFile + "/NormalUserList.bin").startsWith(listBefore));
    // Exactly one record more than before: ok-name from the second file.
    QCOMPARE(read_record_file(SaveFile + "/NormalUserList.bin").size(), qsizetype(before.size() + 1));

    // The printer refuses the second add: the import ends there.
    const QString path = m_home.filePath("refused.csv");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("first-in,2026.01.02_03:04:05\r\nsecond-in,2026.01.02_03:04:05\r\nthird-in,2026.01.02_03:04:05\r\n");
    f.close();
    m_stage->setFaults("refuse authorize_set_user_whitelist 2\n");
    m_prompter->openName = path;
    m_users->findChild<QPushButton*>("CheckInWhitelist")->click();
    QVERIFY2(lastBox().contains("第2行：添加用户名失败，导入已停止"), qPrintable(lastBox()));
    after = printer_entries(m_stage->stateText(), "user");
    QVERIFY(after.count("first-in") && !after.count("second-in") && !after.count("third-in"));
    // After the stop, the local file holds exactly as many records as the printer.
    QCOMPARE(read_record_file(SaveFile + "/NormalUserList.bin").size(), qsizetype(after.size()));
}

void WhitelistUsbTest::theLimitHoldsForImportAndTypedInput()
{
    // 100,000 machines: the list fills to 512, the rest is reported, not sent.
    const int listed = static_cast<int>(printer_entries(m_stage->stateText(), "machine").size());
    QByteArray content;
    // Roughly 48 bytes per line are reserved to avoid repeated reallocation.
    content.reserve(100000 * 48);
    for (int i = 0; i < 100000; ++i)
        content += "bulk-" + QByteArray::number(i) + ",2026.02.03_04:05:06,CPU" + QByteArray::number(i) + "\r\n";
    const QString path = m_home.filePath("bulk.csv");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    m_prompter->openName = path;
    m_machines->findChild<QPushButton*>("CheckIn")->click();
    const int taken = 512 - listed;
    QVERIFY2(lastBox().startsWith(QString("导入文件|已导入%1项，已在列表中0项，有错误的行%2行").arg(taken).arg(100000 - taken)),
             qPrintable(lastBox()));
    QVERIFY2(lastBox().contains(QString("第%1行：添加设备不能超过512").arg(taken + 1)), qPrintable(lastBox()));
    const auto machines = printer_entries(m_stage->stateText(), "machine");
    QCOMPARE(machines.size(), size_t(512));
    // The numbering starts at 0, so the last accepted entry is bulk-(taken-1).
    QVERIFY(machines.count("bulk-" + QByteArray::number(taken - 1)));
    QCOMPARE(m_machines->findChild<QTableWidget*>("DeviceTableWidget")->rowCount(), 512);

    // The 513th typed entry: refused before any other check, nothing sent.
    addMachine("");
    QCOMPARE(lastBox(), QString("添加设备|添加设备不能超过512"));
    addMachine("one-more");
    QCOMPARE(lastBox(), QString("添加设备|添加设备不能超过512"));
    QCOMPARE(printer_entries(m_stage->stateText(), "machine").size(), size_t(512));
}

int main(int argc, char** argv)
{
    // The panels need a QApplication. The record types are registered before any test runs, and if
    // usb_test_ready fails the program exits with 1 without running any tests.
    QApplication app(argc, argv);
    register_record_types();
    if (!tooltest::usb_test_ready())
        return 1;
    WhitelistUsbTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "whitelist_usb_test.moc"
