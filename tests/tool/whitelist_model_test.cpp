// The whitelist model without widgets: the bytes of every changing command on the wire, its files, against a simulated printer in this process.
#include "AccountRequests.h"
#include "LoginGlobals.h"
#include "LoginSequence.h"
#include "LoopbackWorker.h"
#include "RecordTypes.h"
#include "TmpFolder.h"
#include "WhitelistModel.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tooltest;

namespace {

const QDateTime kAdded(QDate(2026, 3, 4), QTime(5, 6, 7));

// A text field of width bytes, zero-filled.
QByteArray field(const QByteArray& text, int width)
{
    QByteArray f = text.left(width);
    f.resize(width, '\0');
    return f;
}

QByteArray le32(uint32_t v)
{
    const char bytes[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    return QByteArray(bytes, 4);
}

// The packet of command 0x0700 with sub-code and data area.
QByteArray packet(int subCode, const QByteArray& data)
{
    const int length = 3 + static_cast<int>(data.size());
    return QByteArray::fromHex("4d3c2b1a0007") + char(length & 0xFF) + char(length >> 8) + '\x13' + '\x01' +
           char(subCode) + data;
}

// _AUTHORIZE_SET_WHITELIST_MACHINE as the printer reads it.
QByteArray machine_record(char action, const QByteArray& cpuId, const QByteArray& pcId, const QByteArray& time)
{
    return field(gOperationIDCode, 33) + char(1) + action + field(cpuId, 65) + field(pcId, 65) + field(time, 15) +
           le32(gCheckCode);
}

// _AUTHORIZE_SET_WHITELIST_USER as the printer reads it.
QByteArray user_record(char action, const QByteArray& name, const QByteArray& time)
{
    return QByteArray(1, action) + field(name, 33) + field(time, 15) + field(gOperationIDCode, 33) + char(1) + le32(gCheckCode) +
           '\0';
}

}  // namespace

class WhitelistModelTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void changingCommandsOnTheWire();
    void listFileIsReplacedWholeAndPrivate();

private:
    QTemporaryDir m_home;
    std::unique_ptr<LoopbackWorker> m_worker;
};

void WhitelistModelTest::initTestCase()
{
    register_record_types();
    qputenv("HOME", QFile::encodeName(m_home.path()));
    SaveFile = CTmpFolder::GetTmpFolder();
    m_worker = std::make_unique<LoopbackWorker>();
    QCOMPARE(LoginSequence(*m_worker, kPrinterName).run("Admin", kFactoryPassword, kAdded).kind,
             LoginOutcome::Accepted);
    QCOMPARE(add_account(*m_worker, kPrinterName, "sec1", "secret1", 1), 0);
    QCOMPARE(LoginSequence(*m_worker, kPrinterName).run("sec1", "secret1", kAdded).kind, LoginOutcome::Accepted);
    QVERIFY(gCheckCode != 0 && gOperationIDCode[0] != '\0');
}

void WhitelistModelTest::changingCommandsOnTheWire()
{
    std::vector<QByteArray>& wire = m_worker->device().writes;
    QList<FileRecord_Tag> machines, users;
    WhitelistModel machineList(machine_whitelist(), machines, m_worker.get(), kPrinterName);
    WhitelistModel userList(user_whitelist(), users, m_worker.get(), kPrinterName);
    std::vector<int> pauses;
    machineList.pause = userList.pause = [&pauses](int ms) { pauses.push_back(ms); };

    // Adds: the login's operator ID, role and check code, and the one clock
    // reading that also dates the row.
    wire.clear();
    QVERIFY(machineList.add("pc-1", "CPU-1", kAdded).isEmpty());
    QCOMPARE(wire.back(), packet(4, machine_record(1, "CPU-1", "pc-1", "20260304050607")));
    QCOMPARE(machineList.date(0), QString("2026.03.04_05:06:07"));
    QVERIFY(userList.add(QString::fromUtf8("名字"), QString(), kAdded).isEmpty());
    QCOMPARE(wire.back(), packet(5, user_record(1, QByteArray("名字"), "20260304050607")));

    // Deletes name the entry's own date, not the time of the delete.
    machineList.setAllTicked(true);
    userList.setAllTicked(true);
    QVERIFY(machineList.deleteTicked().isEmpty());
    QCOMPARE(wire.back(), packet(4, machine_record(2, "", "pc-1", "20260304050607")));
    QVERIFY(userList.deleteTicked().isEmpty());
    QCOMPARE(wire.back(), packet(5, user_record(2, QByteArray("名字"), "20260304050607")));
    QCOMPARE(machineList.size() + userList.size(), 0);

    // A change: the entry by its PC ID, the new PC ID, the time of the change.
    QVERIFY(machineList.add("pc-2", "CPU-2", kAdded).isEmpty());
    const QDateTime later = kAdded.addSecs(3600);
    QVERIFY(machineList.update(0, "pc-3", "CPU-3", later).isEmpty());
    QCOMPARE(wire.back(), packet(4, machine_record(3, "pc-3", "pc-2", "20260304060607")));
    QCOMPARE(machineList.key(0), QString("pc-3"));
    QCOMPARE(machineList.date(0), QString("2026.03.04_06:06:07"));

    // Refused input sends nothing.
    const size_t sent = wire.size();
    QCOMPARE(userList.add(QString(33, 'u'), QString(), kAdded).text, QString("用户名长度不能超过32字符"));
    QCOMPARE(machineList.add(QString(65, 'p'), "CPU", kAdded).text, QString("硬件设备号（HD ID) 长度不能超过64字符"));
    QCOMPARE(machineList.add("pc-4", "", kAdded).text, QString("请填处理器设备号（CPU ID）"));
    QCOMPARE(wire.size(), sent);
}

void WhitelistModelTest::listFileIsReplacedWholeAndPrivate()
{
    const QString path = SaveFile + "/NormalUserList.bin";
    const QString scratch = SaveFile + "/NormalTmpList.bin";
    // A link planted at the scratch name is replaced, not written through.
    const QString victim = m_home.filePath("victim");
    QFile v(victim);
    QVERIFY(v.open(QIODevice::WriteOnly));
    v.write("untouched");
    v.close();
    QVERIFY(QFile::link(victim, scratch));

    QList<FileRecord_Tag> users;
    WhitelistModel list(user_whitelist(), users, m_worker.get(), kPrinterName);
    list.pause = [](int) {};
    QVERIFY(list.add("alpha", QString(), kAdded).isEmpty());
    QVERIFY(list.add("beta", QString(), kAdded).isEmpty());
    QCOMPARE(QFileInfo(path).size(), qint64(2 * sizeof(FileRecord_Tag)));
    QVERIFY(!QFileInfo::exists(scratch));
    QCOMPARE(QFileInfo(victim).size(), qint64(9));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0600));
    const QList<FileRecord_Tag> back = read_record_file(path);
    QCOMPARE(back.size(), 2);
    QCOMPARE(back[1].get(FileRecord_Tag::Name), QString("beta"));

    // An export where no folder is says why, by the path error table.
    QCOMPARE(list.exportCsv(m_home.filePath("missing/list.csv")).text,
             QString("路径名中的目录不存在或是无效的符号连接,重新选择存放位置"));

    // A link at the list's own name is not read.
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::link(victim, path));
    QVERIFY(read_record_file(path).isEmpty());
}

QTEST_GUILESS_MAIN(WhitelistModelTest)
#include "whitelist_model_test.moc"
