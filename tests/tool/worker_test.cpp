// The command bridge against a simulated printer in this process: unknown codes and printers, busy, attempts, read records.
#include "CmdType.h"
#include "CommandData.h"
#include "LoopbackWorker.h"
#include "RecordTypes.h"
#include "UInterface.h"

#include <QSignalSpy>
#include <QTest>

#include <cstring>

using namespace tooltest;

// Qt Test case: each private slot is run as one test function, in declaration order, by
// QTEST_GUILESS_MAIN at the end, which needs no GUI application.
class WorkerTest : public QObject {
    Q_OBJECT
private slots:
    void unknownCodesGiveMinusOneAndNoSignal();
    // Data-driven pair: printerNotInTheList_data fills the table, and printerNotInTheList runs
    // once per row with that row's values.
    void printerNotInTheList_data();
    void printerNotInTheList();
    void aNestedCallIsRefusedWhileBusy();
    void aCommandThatAnswersTheThirdTimeIsTriedThreeTimes();
    void aCommandThatNeverOpensEmitsAnEmptyRecord();
    void authorizeReadsLeaveTheirRecord();
    void recordTypesAreRegisteredByName();
    void uinterfaceRunsCommandsOnItsThread();
};

void WorkerTest::unknownCodesGiveMinusOneAndNoSignal()
{
    LoopbackWorker worker;
    QSignalSpy spy(&worker, &Worker::cmdResult);
    // Two named commands, numbers in between and a negative value are each refused with -1, before
    // any device open and with no cmdResult emitted.
    for (int code : {int(CMD_GetDefaultPrinter), int(CMD_Scan), 34, 127, 151, -5})
        QCOMPARE(worker.cmdFromUi(code, kPrinterName, QVariant()), -1);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(worker.device().opens, 0);
}

void WorkerTest::printerNotInTheList_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("signalResult");  // -2: no signal
    // Each row gives the code, what cmdFromUi returns and the status cmdResult carries; for
    // example, current printer returns 0 and reports 0, while login returns -1 and emits nothing.
    QTest::newRow("printers") << int(CMD_GetPrinters) << -1 << 0;
    QTest::newRow("status") << int(CMD_GetStatus) << -1 << 0;
    QTest::newRow("current printer") << int(CMD_SetCurrentPrinter) << 0 << 0;
    QTest::newRow("wifi refresh") << int(CMD_WIFI_refresh_plus) << -1 << -1;
    QTest::newRow("panel password") << int(LS_CMD_PASSWD_set) << -1 << -1;
    QTest::newRow("user centre") << int(LS_CMD_PRN_Get_UserCenterInfo) << -1 << -1;
    QTest::newRow("login") << int(LS_CMD_set_Login) << -1 << -2;
    QTest::newRow("account list") << int(LS_CMD_get_Permission_Data) << -1 << -2;
    QTest::newRow("search") << int(LS_CMD_search_Printer) << -1 << -2;
}

void WorkerTest::printerNotInTheList()
{
    QFETCH(int, code);
    QFETCH(int, result);
    QFETCH(int, signalResult);
    // The rows expect this worker to treat kPrinterName as not in its list, so no open happens for
    // any row.
    LoopbackWorker worker(false);
    QSignalSpy spy(&worker, &Worker::cmdResult);
    // Twice: the busy flag is cleared on this way out too.
    for (int round = 1; round <= 2; ++round) {
        QCOMPARE(worker.cmdFromUi(code, kPrinterName, QVariant()), result);
        // For signalling rows the count must equal the round, so round 2 expects two emissions; a
        // busy flag left set by round 1 would change the second result.
        QCOMPARE(spy.count(), signalResult == -2 ? 0 : round);
        if (signalResult != -2) {
            QCOMPARE(spy.last().at(0).toInt(), code);
            QCOMPARE(spy.last().at(1).toInt(), signalResult);
        }
        // For rows that report -1, the third signal argument must be an invalid QVariant: no
        // record goes with that failure.
        if (signalResult == -1)
            QVERIFY(!spy.last().at(2).isValid());
    }
    QCOMPARE(worker.device().opens, 0);
}

void WorkerTest::aNestedCallIsRefusedWhileBusy()
{
    LoopbackWorker worker;
    int nested = 0;
    // The worker is the context object and no connection type is given, so the lambda runs
    // directly inside the emit while the outer command is still running; that is why the nested
    // call finds the worker busy.
    connect(&worker, &Worker::cmdResult, &worker,
            [&](int, int, QVariant) { nested = worker.cmdFromUi(LS_CMD_PASSWD_get, kPrinterName, QVariant()); });
    QCOMPARE(worker.cmdFromUi(LS_CMD_PASSWD_get, kPrinterName, QVariant()), 0);
    QCOMPARE(nested, -1);
    // Only the outer command opened the device; the refused nested call reached no open.
    QCOMPARE(worker.device().opens, 1);
    // Free again afterwards.
    QCOMPARE(worker.cmdFromUi(LS_CMD_set_Logout, kPrinterName, QVariant()), -1);  // refused: no login
    // The logout still opened the device, so its -1 comes from the command itself and not from a
    // busy state left behind.
    QCOMPARE(worker.device().opens, 2);
}

void WorkerTest::aCommandThatAnswersTheThirdTimeIsTriedThreeTimes()
{
    LoopbackWorker worker;
    // The first two opens fail, so the command succeeds only on its third attempt, and a 100 ms
    // pause is recorded before each retry, which gives {100, 100}.
    worker.device().failOpens = 2;
    QSignalSpy spy(&worker, &Worker::cmdResult);
    cmdst_passwd password {};
    std::strcpy(password.Password, "1234");
    QCOMPARE(worker.cmdFromUi(LS_CMD_PASSWD_set, kPrinterName, QVariant::fromValue(password)), 0);
    QCOMPARE(worker.device().opens, 3);
    QCOMPARE(worker.pauses, (std::vector<int> {100, 100}));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), int(LS_CMD_PASSWD_set));
    QCOMPARE(spy.at(0).at(1).toInt(), 0);
    // The signal carries the caller's cmdst_passwd back, with its Password intact.
    QCOMPARE(QByteArray(spy.at(0).at(2).value<cmdst_passwd>().Password), QByteArray("1234"));

    // The printer took it: the panel password reads back.
    QSignalSpy read(&worker, &Worker::cmdResult);
    // A fresh spy, so read.at(0) is the answer to this read alone.
    QCOMPARE(worker.cmdFromUi(LS_CMD_PASSWD_get, kPrinterName, QVariant()), 0);
    QCOMPARE(QByteArray(read.at(0).at(2).value<cmdst_passwd>().Password), QByteArray("1234"));

    // A command of one attempt is not repeated.
    worker.device().failOpens = 1;
    // opens is reset so the count covers only this command: with one failing open and a single
    // attempt, 106 comes back and opens stays at 1.
    worker.device().opens = 0;
    QCOMPARE(worker.cmdFromUi(LS_CMD_PRN_TonerEnd_Get, kPrinterName, QVariant()), 106);
    QCOMPARE(worker.device().opens, 1);
}

void WorkerTest::aCommandThatNeverOpensEmitsAnEmptyRecord()
{
    LoopbackWorker worker;
    // Three failing opens use up every attempt of LS_CMD_NET_GetV4, so the configured -101 is
    // returned, carried by the signal and kept by last_open_result.
    worker.device().failOpens = 3;
    worker.device().openFailure = -101;
    QSignalSpy spy(&worker, &Worker::cmdResult);
    QCOMPARE(worker.cmdFromUi(LS_CMD_NET_GetV4, kPrinterName, QVariant()), -101);
    QCOMPARE(worker.device().opens, 3);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(1).toInt(), -101);
    QVERIFY(!spy.at(0).at(2).isValid());
    QCOMPARE(worker.last_open_result(), -101);

    // Opened, but the printer never answers: the caller's record comes back unchanged.
    worker.device().dropReplies = true;
    // 42 is a marker value: with the replies dropped, the record in the signal must still read 42.
    unsigned char minutes = 42;
    QCOMPARE(worker.cmdFromUi(LS_CMD_PRN_PSaveTime_Get, kPrinterName, QVariant::fromValue(minutes)), -1);
    QCOMPARE(spy.last().at(2).value<unsigned char>(), 42);
}

void WorkerTest::authorizeReadsLeaveTheirRecord()
{
    LoopbackWorker worker;
    _AUTHORIZE_LOGIN login {};
    std::strcpy(login.UserName, "Admin");
    std::strcpy(login.Password, kFactoryPassword);
    std::strcpy(login.Time, "20260102030405");
    // Log in first. The later get_Login is read back through the global ReceiveCommandData rather
    // than through the signal.
    QCOMPARE(worker.cmdFromUi(LS_CMD_set_Login, kPrinterName, QVariant::fromValue(login)), 0);
    _AUTHORIZE_GET_LOGIN ask {};
    std::strcpy(ask.OperationID, "Admin");
    std::strcpy(ask.Password, kFactoryPassword);
    QCOMPARE(worker.cmdFromUi(LS_CMD_get_Login, kPrinterName, QVariant::fromValue(ask)), 0);
    const _AUTHORIZE_GET_LOGIN answer = ReceiveCommandData.value<_AUTHORIZE_GET_LOGIN>();
    QCOMPARE(int(answer.Result), 0);
    QCOMPARE(int(answer.Permission), 0);
    // A non-zero CheckCode tells a real answer apart from the zero-initialised record.
    QVERIFY(answer.CheckCode != 0);

    // An open failure leaves the previous record where it was.
    worker.device().failOpens = 1;
    // After the failed open, ReceiveCommandData still holds the login answer, with the same
    // metatype and the same CheckCode.
    QCOMPARE(worker.cmdFromUi(LS_CMD_get_Permission_Data, kPrinterName, QVariant()), 106);
    QCOMPARE(ReceiveCommandData.metaType(), QMetaType::fromType<_AUTHORIZE_GET_LOGIN>());
    QCOMPARE(ReceiveCommandData.value<_AUTHORIZE_GET_LOGIN>().CheckCode, answer.CheckCode);

    // Opened but unanswered: -1, and the record then stored is no answer.
    worker.device().dropReplies = true;
    // Once the device is open, even an unanswered read replaces the stored record with a
    // permission-data record whose UserName is empty.
    QCOMPARE(worker.cmdFromUi(LS_CMD_get_Permission_Data, kPrinterName, QVariant()), -1);
    QCOMPARE(ReceiveCommandData.metaType(), QMetaType::fromType<_AUTHORIZE_PERMISSION_DATA>());
    QCOMPARE(ReceiveCommandData.value<_AUTHORIZE_PERMISSION_DATA>().UserName[0], '\0');

    // A refused set is a failure, not 0.
    worker.device().dropReplies = false;
    // Changing one character of the password makes the credentials wrong, so the set must report
    // non-zero.
    login.Password[0] = 'x';
    QVERIFY(worker.cmdFromUi(LS_CMD_set_Login, kPrinterName, QVariant::fromValue(login)) != 0);
}

void WorkerTest::recordTypesAreRegisteredByName()
{
    // QMetaType::fromName finds these names only after registration; when a lookup fails, QVERIFY2
    // prints the name.
    register_record_types();
    for (const char* name : {"authorize_login", "authorize_loginlog_data", "copycmdset", "cmdst_wifi_get",
                             "cmdst_aplist_get", "cmdst_passwd", "net_info_st", "net_ipv6_st", "cmdst_userconfig",
                             "cmdst_softap", "struct_user_center", "struct_wifi_refresh_info",
                             "PrinterInfo_struct", "QList<Printer_struct>"})
        QVERIFY2(QMetaType::fromName(name).isValid(), name);
    // The sizes pin the registered layouts at 56 and 521 bytes, so a change to either struct's
    // fields or packing fails here.
    QCOMPARE(QMetaType::fromName("authorize_get_login").sizeOf(), 56);
    QCOMPARE(QMetaType::fromName("struct_wifi_refresh_info").sizeOf(), 521);
}

void WorkerTest::uinterfaceRunsCommandsOnItsThread()
{
    UInterface front;
    QSignalSpy spy(&front, &UInterface::cmdResult);
    // setcurrentPrinter returns at once. The result comes back as a signal from UInterface's
    // thread, so spy.wait runs the event loop for up to 5 s; for this unknown queue the test
    // expects 1 as the third argument.
    front.setcurrentPrinter("NoSuchQueue");
    QVERIFY(spy.wait(5000));
    QCOMPARE(spy.at(0).at(0).toInt(), int(CMD_SetCurrentPrinter));
    QCOMPARE(spy.at(0).at(2).toInt(), 1);
    // With a period, each status answer asks for the next one.
    front.setStatusPeriod(1);
    // timerOut starts the first status request. The second wait shows that another CMD_GetStatus
    // follows without a further call, within 3 s when the period is 1.
    front.timerOut();
    QVERIFY(spy.wait(5000));
    QCOMPARE(spy.last().at(0).toInt(), int(CMD_GetStatus));
    QVERIFY(spy.wait(3000));
    QCOMPARE(spy.last().at(0).toInt(), int(CMD_GetStatus));
}

QTEST_GUILESS_MAIN(WorkerTest)
#include "worker_test.moc"
