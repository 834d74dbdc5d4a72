// One KRVTool at a time, with real processes: a second start ends at once, and a start after kill -9 of the first opens.
#include "ChildProcess.h"
#include "ProgramRun.h"

#include <QDir>
#include <QSharedMemory>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <csignal>
#include <thread>

#ifndef ZELTRAK_KRVTOOL
#error "ZELTRAK_KRVTOOL must name the tool"
#endif

namespace {

// Whether a tool holds the segment (the key's file lies in TMPDIR).
bool segment_exists()
{
    QSharedMemory probe("KRVTool");
    if (!probe.attach())
        return false;
    probe.detach();
    return true;
}

bool wait_for_segment()
{
    for (int i = 0; i < 200; ++i) {
        if (segment_exists())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void aSecondStartEndsAndAStartAfterACrashOpens();

private:
    std::map<std::string, std::string> m_env;
    QTemporaryDir m_dir;
};

void SingleInstanceTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The tools and this process share a private TMPDIR, so the segment's
    // key file is theirs alone; no scheduler, so the printer list is empty.
    qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
    m_env = {{"QT_QPA_PLATFORM", "offscreen"},
             {"TMPDIR", m_dir.path().toStdString()},
             {"HOME", m_dir.path().toStdString()},
             {"CUPS_SERVER", (m_dir.path() + "/no-scheduler.sock").toStdString()}};
}

void SingleInstanceTest::aSecondStartEndsAndAStartAfterACrashOpens()
{
    testsupport::ChildOptions options;
    options.env = m_env;
    options.out = testsupport::Stream::null();
    options.err = testsupport::Stream::null();
    auto first = std::make_unique<testsupport::ChildProcess>(std::vector<std::string> {ZELTRAK_KRVTOOL}, options);
    QVERIFY(first->started());
    QVERIFY(wait_for_segment());

    testsupport::RunOptions quick;
    quick.env = m_env;
    quick.timeout = std::chrono::seconds(20);
    const testsupport::RunResult second = testsupport::run({ZELTRAK_KRVTOOL}, quick);
    QCOMPARE(second.status, 0);
    QVERIFY(!second.timedOut);
    QVERIFY(first->running());

    // Killed, the first leaves its segment behind.
    first->stop(SIGKILL);
    QVERIFY(segment_exists());

    testsupport::ChildProcess third({ZELTRAK_KRVTOOL}, options);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    QVERIFY2(third.running(), "a start after a crash must open the tool");
    // And it is the instance now: another start still ends at once.
    const testsupport::RunResult fourth = testsupport::run({ZELTRAK_KRVTOOL}, quick);
    QCOMPARE(fourth.status, 0);
    QVERIFY(third.running());
    third.stop();
}

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
