// The switch request as the printer parses it, byte by byte, and the local switch file.
#include "LoginGlobals.h"
#include "SecuritySwitches.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

class SecuritySwitchTest : public QObject {
    Q_OBJECT
private slots:
    void requestCarriesTheLoginOfTheOperator();
    void switchFileHoldsUserMachineCopy();
};

void SecuritySwitchTest::requestCarriesTheLoginOfTheOperator()
{
    std::memset(gOperationIDCode, 0, sizeof gOperationIDCode);
    std::strcpy(gOperationIDCode, "op-7");
    gPermission = 1;
    gCheckCode = 0x11223344;
    const auto r = security_function_request(3, 1, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    // function, state, time text (15), operator ID (33), role, check code
    // least significant byte first at 51, one zero byte.
    const QByteArray expected = QByteArray::fromHex("03 01") + "20260102030405" + QByteArray(1, '\0') + "op-7" +
                                QByteArray(29, '\0') + QByteArray::fromHex("01 44332211 00");
    QCOMPARE(expected.size(), 56);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&r), sizeof r).toHex(' '), expected.toHex(' '));
}

void SecuritySwitchTest::switchFileHoldsUserMachineCopy()
{
    QTemporaryDir dir;
    SaveFile = dir.path();
    gDeviceWhitelistFunction = 1;
    gUserWhitelistFunction = 0;
    gCopyFunction = 1;
    // A longer file from before is cut to the three bytes.
    QFile old(switch_file_path());
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("older and longer");
    old.close();
    QCOMPARE(write_switch_file(), 0);
    QFile f(switch_file_path());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray::fromHex("000101"));
}

QTEST_GUILESS_MAIN(SecuritySwitchTest)
#include "security_switch_test.moc"
