// Classification of printer state codes and their message keys, at every range edge.
#include "StatusTexts.h"

#include <QTest>

class StatusTextsTest : public QObject {
    Q_OBJECT
private slots:
    void classification_data();
    void classification();
    void messages_data();
    void messages();
};

// Neighbouring pairs such as 95/96, 186/187 and 197/198 differ in expected type, so a range bound
// in GetStatusTypeForUI that is off by one fails exactly the row on the wrong side.
void StatusTextsTest::classification_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("type");
    const QList<QPair<int, int>> cases = {
        {0, 0},   {1, 4},   {2, 1},   {3, 4},   {4, 4},   {5, 2},   {7, 4},   {8, 2},   {95, 2},  {96, 4},
        {100, 4}, {101, 2}, {105, 2}, {106, 4}, {109, 4}, {110, 2}, {126, 2}, {127, 0}, {129, 0}, {130, 2},
        {133, 4}, {134, 0}, {135, 2}, {186, 2}, {187, 5}, {194, 5}, {195, 2}, {196, 2}, {197, 5}, {198, 0},
        {199, 4}, {200, 4}, {201, 2}, {203, 2}, {204, 5}, {207, 5}, {208, 2}, {209, 5}, {223, 5}, {224, 2},
        {225, 5}, {226, 2}, {227, 2}, {228, 5}, {229, 5}, {230, 2}, {231, 2}, {232, 5}, {233, 5}, {234, 2},
        {238, 2}, {239, 5}, {240, 2}, {242, 2}, {243, 2}, {250, 2}, {255, 2},
    };
    // The row name is the code itself, so a failure reads as e.g. "classification(187)" and points
    // straight at the edge that broke.
    for (const auto& c : cases)
        QTest::addRow("%d", c.first) << c.first << c.second;
}

void StatusTextsTest::classification()
{
    QFETCH(int, code);
    QFETCH(int, type);
    QCOMPARE(StatusTexts::GetStatusTypeForUI(code), type);
}

// The expected values are resource keys, not shown text; an empty string is the expected result
// for codes that have no message, such as 0, 2, 222, 240 and 250.
void StatusTextsTest::messages_data()
{
    // Composite messages are a prefix key joined directly to a specific key with no separator,
    // e.g. code 205 expects restart followed at once by the polygon-motor key.
    const QString restart =
        "ResStr_Turn_off_the_printer__and_turn_it_on_again_Contact_customer_support_if_this_failure_is_repeated_SCxxx";
    const QString support = "ResStr_Please_contact_customer_support__SCxxx";
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("job");
    QTest::addColumn<bool>("plus");
    QTest::addColumn<QString>("message");
    QTest::newRow("ready") << 0 << 0 << false << "";
    QTest::newRow("sleep") << 2 << 0 << false << "";
    QTest::newRow("printing") << 1 << 0 << false << "ResStr_Printing";
    QTest::newRow("copying 98") << 98 << 0 << false << "ResStr_Copying";
    // Code 97 is the only row set where job picks the key: job 8 gives the card key, jobs 7 and 2
    // give the next-page key, and job 3 gives nothing.
    QTest::newRow("97 card") << 97 << 8 << false << "ResStr_Turn_card_over_to_copy_the_reverse_";
    QTest::newRow("97 next page 7") << 97 << 7 << false << "ResStr_Place_Next_Page";
    QTest::newRow("97 next page 2") << 97 << 2 << false << "ResStr_Place_Next_Page";
    QTest::newRow("97 other job") << 97 << 3 << false << "";
    QTest::newRow("toner end") << 127 << 0 << false << "ResStr_Toner_End_ABC";
    // The plus flag is set only in the rows for codes 128 and 204, and those expect the _Plus
    // variants of the key.
    QTest::newRow("toner end plus") << 128 << 0 << true << "ResStr_Toner_End_ABC_Plus";
    QTest::newRow("drum end plus") << 204 << 0 << true << "ResStr_OPC_End_ABC_Plus";
    QTest::newRow("cover") << 193 << 0 << false << "ResStr_Cover_Open";
    QTest::newRow("polygon") << 205 << 0 << false << restart + "ResStr_Polygon_Motor_on_timeout_error";
    QTest::newRow("fuser") << 214 << 0 << false << support + "ResStr_Fuser_thermistor_error";
    QTest::newRow("fuser jams") << 219 << 0 << false << support + "ResStr_Fuser_3times_jam_error";
    QTest::newRow("signal") << 223 << 0 << false << restart + "ResStr_Print_request_signal_doesnt_come";
    QTest::newRow("222 has none") << 222 << 0 << false << "";
    QTest::newRow("usb scan cancel") << 225 << 0 << false << "ResStr_USB_write_failed_during_scan_job_cancelling";
    // Code 239 expects the DMA key twice in one run-together string, the first copy carrying the
    // _SCxxx suffix.
    QTest::newRow("dma") << 239 << 0 << false << "ResStr_DMA_Error_SCxxxResStr_DMA_Error";
    QTest::newRow("240") << 240 << 0 << false << "";
    QTest::newRow("250") << 250 << 0 << false << "";
}

void StatusTextsTest::messages()
{
    QFETCH(int, code);
    QFETCH(int, job);
    QFETCH(bool, plus);
    QFETCH(QString, message);
    // The comparison is of exact strings, so any space or separator added between joined keys
    // fails the row.
    QCOMPARE(StatusTexts::getErrorMsg(code, job, plus), message);
}

QTEST_GUILESS_MAIN(StatusTextsTest)
#include "status_texts_test.moc"
