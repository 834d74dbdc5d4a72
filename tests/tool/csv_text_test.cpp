// CSV fields: the bytes exports write and what imports read back.
#include "CsvText.h"

#include <QTest>

// Checks the CSV encoder, the record reader and the undoing of the apostrophe prefix the encoder
// adds.
class CsvTextTest : public QObject {
    Q_OBJECT
private slots:
    void fieldBytes_data();
    void fieldBytes();
    void hostileFieldsComeBackUnchanged();
    void malformedRecordsAreSkippedByLine();
};

// Rows show two rules. Fields holding a comma, quote or line break are wrapped in quotes, and
// inner quotes are doubled. Fields starting with =, +, -, @ or an apostrophe get a leading
// apostrophe. Both can apply: =HYPERLINK("x") gains the apostrophe and is then quoted, with its
// quotes doubled. An equals sign inside a field is left alone.
void CsvTextTest::fieldBytes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("plain") << QByteArray("PC-01") << QByteArray("PC-01");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("comma") << QByteArray("a,b") << QByteArray("\"a,b\"");
    QTest::newRow("quote") << QByteArray("say \"hi\"") << QByteArray("\"say \"\"hi\"\"\"");
    QTest::newRow("line break") << QByteArray("a\r\nb") << QByteArray("\"a\r\nb\"");
    QTest::newRow("formula") << QByteArray("=HYPERLINK(\"x\")") << QByteArray("\"'=HYPERLINK(\"\"x\"\")\"");
    QTest::newRow("plus") << QByteArray("+1") << QByteArray("'+1");
    QTest::newRow("minus") << QByteArray("-1") << QByteArray("'-1");
    QTest::newRow("at") << QByteArray("@SUM") << QByteArray("'@SUM");
    QTest::newRow("apostrophe") << QByteArray("'=x") << QByteArray("''=x");
    QTest::newRow("inner equals") << QByteArray("a=b") << QByteArray("a=b");
}

void CsvTextTest::fieldBytes()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, written);
    QCOMPARE(csv::field(text), written);
}

// Round trip: each row is written with csv::line, read back with next_record and passed through
// unneutralised; every field must come back exactly as written. The all-empty row checks that
// three empty fields stay three fields.
void CsvTextTest::hostileFieldsComeBackUnchanged()
{
    const QList<QByteArray> rows[] = {
        {"plain", "2026.12.13 08:00:00", "CPU"},
        {"a,b", "\"quoted\"", "line\r\nbreak"},
        {"=1+2", "-", "'"},
        {"''", "@x", "\xe7\x94\xa8\xe6\x88\xb7"},
        {"", "", ""},
    };
    QByteArray file;
    for (const auto& row : rows)
        file += csv::line(row);

    // pos and lineNo are carried between calls. Each call reads one record and returns 1, or
    // returns 0 at the end of the data.
    qsizetype pos = 0;
    int lineNo = 0;
    QList<QByteArray> fields;
    for (const auto& row : rows) {
        QCOMPARE(csv::next_record(file, pos, fields, lineNo), 1);
        QCOMPARE(fields.size(), row.size());
        for (qsizetype i = 0; i < row.size(); ++i)
            QCOMPARE(csv::unneutralised(fields[i]), row[i]);
    }
    QCOMPARE(csv::next_record(file, pos, fields, lineNo), 0);
    QCOMPARE(lineNo, 6);  // five records, one of them over two lines
}

void CsvTextTest::malformedRecordsAreSkippedByLine()
{
    const QByteArray file = "good,1\r\n\"closed\"junk,2\r\nmid\"quote,3\nlast,4\r\n\"open,5\r\nrest";
    qsizetype pos = 0;
    int lineNo = 0;
    QList<QByteArray> fields;
    QCOMPARE(csv::next_record(file, pos, fields, lineNo), 1);
    QCOMPARE(fields, (QList<QByteArray>{"good", "1"}));
    QCOMPARE(csv::next_record(file, pos, fields, lineNo), -1);
    QCOMPARE(lineNo, 2);
    QCOMPARE(csv::next_record(file, pos, fields, lineNo), -1);
    QCOMPARE(lineNo, 3);
    QCOMPARE(csv::next_record(file, pos, fields, lineNo), 1);
    QCOMPARE(fields, (QList<QByteArray>{"last", "4"}));
    QCOMPARE(csv::next_record(file, pos, fields, lineNo), -1);
    QCOMPARE(lineNo, 6);  // the open quote took the rest
    QCOMPARE(csv::next_record(file, pos, fields, lineNo), 0);
}

// No QApplication is needed, since only byte functions are tested.
QTEST_GUILESS_MAIN(CsvTextTest)
#include "csv_text_test.moc"
