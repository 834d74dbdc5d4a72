// The status threads: the watcher with its worker, the store's poller and its reader in another process, the tool's list-only watcher.
#include "ChildProcess.h"
#include "Files.h"
#include "PrinterSim.h"
#include "PrivateCupsd.h"
#include "ProgramRun.h"
#include "TempDir.h"
#include "UsbBench.h"
#include "Waiting.h"
#include "SignalRelay.h"

#include "common/SystemPaths.h"
#include "common/Variant.h"
#include "device/DeviceManager.h"
#include "status/CupsManager.h"
#include "status/CurrentStatusReader.h"
#include "status/StatusManager.h"
#include "status/StatusMonitor.h"
#include "status/StatusThread.h"
#include "status/StatusWatcher.h"
#include "status/UseStatusThread.h"
#include "status/Watcher.h"
#include "status/WatcherStatusThread.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

#ifndef ZELTRAK_STATUS_THREAD_PEER
#error "ZELTRAK_STATUS_THREAD_PEER must name the poller process"
#endif

namespace {

constexpr const char* kUsbQueue = "ZelUsb";
constexpr const char* kNetQueue = "ZelNet";
constexpr const char* kUsbModel = "Vireo PA1100N";
constexpr const char* kNetModel = "Vireo PC410DN";

// The status bytes a printer sends, with the fields the tests look at:
// black toner, printer state code and the paper tray byte; cyan 0x30,
// magenta 0x20, yellow 0x10, drum unknown (bit 7).
QByteArray status_bytes(uint8_t black, uint8_t state, uint8_t tray)
{
    QByteArray b(108, '\0');
    b[0] = static_cast<char>(black);
    b[1] = 0x30;
    b[2] = 0x20;
    b[3] = 0x10;
    b[4] = static_cast<char>(0x85);
    b[6] = static_cast<char>(tray);
    b[9] = static_cast<char>(state);
    return b;
}

std::string device_id(const char* model, const QByteArray& status)
{
    return std::string("MFG:Tessaly;MDL:") + model + ";CMD:PJL;STS:" + status.toBase64().toStdString() + ";";
}

// What the caller-facing record must read for status_bytes(black, state, 0xFE).
void expect_status(const PrinterStatus_struct& s, int black, int state)
{
    EXPECT_EQ(s.PrinterStatus, state);
    EXPECT_EQ(s.TonelStatusLevelK, black);
    EXPECT_EQ(s.TonelStatusLevelC, 48);
    EXPECT_EQ(s.TonelStatusLevelM, 32);
    EXPECT_EQ(s.TonelStatusLevelY, 16);
    EXPECT_EQ(s.drum, -1);
    EXPECT_EQ(s.trayPaperTrayStatus, 2);
}

// Runs the event loop until cond holds (20 s at most).
bool wait_until(const std::function<bool()>& cond)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QTest::qSleep(5);
    }
    return true;
}

// The spy's count once the signals queued so far have been delivered.
int settled(QSignalSpy& spy)
{
    QCoreApplication::processEvents();
    return static_cast<int>(spy.count());
}

// Lets the loops run for a while (for checking that nothing happens).
void let_run(int ms)
{
    QTest::qWait(ms);
}

int count_of(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

int append_printer(void* user, Printer_struct* printer)
{
    static_cast<std::vector<std::string>*>(user)->push_back(printer->name);
    return 1;
}

int append_record(void* user, Printer_struct* printer)
{
    static_cast<QList<Printer_struct>*>(user)->append(*printer);
    return 1;
}

int take_first(void* user, Printer_struct* printer)
{
    static_cast<std::vector<std::string>*>(user)->push_back(printer->name);
    return 0;
}

std::vector<std::string> names_of(const QList<Printer_struct>& list)
{
    std::vector<std::string> names;
    for (const Printer_struct& p : list)
        names.push_back(p.name);
    return names;
}

// One scheduler for the suite: two supported queues, one supported model on
// a link-local address, one raw queue of no known model.
class StatusThreads : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_cupsd = new testsupport::PrivateCupsd;
        if (!s_cupsd->ok())
            return;
        const std::string ppds = ZELTRAK_PPD_DIR;
        s_queuesOk = s_cupsd->addQueue(kUsbQueue, testsupport::kUri, ppds + "/tessaly-vireo-pa1100n.ppd") &&
                     s_cupsd->addQueue(kNetQueue, "socket://127.0.0.1:9100", ppds + "/tessaly-vireo-pc410dn.ppd") &&
                     s_cupsd->addQueue("ZelLink", "socket://[fe80::1]:9100", ppds + "/tessaly-vireo-pc410dn.ppd") &&
                     s_cupsd->addQueue("Plain", "socket://127.0.0.1:9");
    }
    static void TearDownTestSuite()
    {
        delete s_cupsd;
        s_cupsd = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_cupsd->ok()) << s_cupsd->error();
        ASSERT_TRUE(s_queuesOk);
        s_cupsd->useHere();
        // The real paces are 6 s and 1 s; the loops are the same at any pace.
        setenv("ZELTRAK_STATUS_POLL_MS", "20", 1);
        setenv("ZELTRAK_STATUS_TICK_MS", "5", 1);
        use_status_thread = true;
    }

    // The USB printer ZT0001 with this device ID, or none.
    void plugUsb(const std::string& id)
    {
        testsupport::Device d;
        d.deviceId = id;
        bench.describe({d});
    }

    // The network printer: zeltrak-printersim answering SNMP with the text
    // of a file it reads on every request.
    void startNetworkPrinter(const std::string& id)
    {
        m_netDir = testsupport::make_temp_dir("status-threads");
        ASSERT_TRUE(testsupport::replace_file(m_netDir + "/id", id));
        m_net = testsupport::start_network_printer(m_netDir, {"--device-id-file", m_netDir + "/id"});
        ASSERT_TRUE(m_net->ok()) << m_net->error();
    }
    void setNetworkId(const std::string& id) { ASSERT_TRUE(testsupport::replace_file(m_netDir + "/id", id)); }

    Printer_struct queue(const char* name)
    {
        QList<Printer_struct> all;
        CupsManager::getPrinters(&append_record, &all);
        for (const Printer_struct& p : all) {
            if (std::strcmp(p.name, name) == 0)
                return p;
        }
        ADD_FAILURE() << "no queue " << name;
        return Printer_struct{};
    }

    static testsupport::PrivateCupsd* s_cupsd;
    static bool s_queuesOk;
    testsupport::UsbBench bench;  // the test's root for the fixed paths, and the emulated bus
    std::string m_netDir;
    std::unique_ptr<testsupport::PrinterSim> m_net;
};

testsupport::PrivateCupsd* StatusThreads::s_cupsd = nullptr;
bool StatusThreads::s_queuesOk = false;

TEST_F(StatusThreads, MonitorListsOnlySupportedPrinters)
{
    std::vector<std::string> all;
    EXPECT_EQ(CupsManager::getPrinters(&append_printer, &all), 0);
    EXPECT_EQ(all, (std::vector<std::string>{"Plain", "ZelLink", "ZelNet", "ZelUsb"}));

    std::vector<std::string> supported;
    EXPECT_EQ(StatusMonitor::getPrinters(&append_printer, &supported), 0);
    EXPECT_EQ(supported, (std::vector<std::string>{"ZelNet", "ZelUsb"}));
    std::vector<std::string> first;
    StatusMonitor::getPrinters(&take_first, &first);
    EXPECT_EQ(first, std::vector<std::string>{"ZelNet"});

    // The same filter over the printers the store holds.
    QList<Printer_struct> records;
    CupsManager::getPrinters(&append_record, &records);
    StatusManager store;
    ASSERT_EQ(store.savePrintersToFile(records), 0);
    std::vector<std::string> stored;
    EXPECT_EQ(StatusMonitor::getPrintersFromFile(&append_printer, &stored), 0);
    EXPECT_EQ(stored, (std::vector<std::string>{"ZelNet", "ZelUsb"}));
    first.clear();
    StatusMonitor::getPrintersFromFile(&take_first, &first);
    EXPECT_EQ(first, std::vector<std::string>{"ZelNet"});

    stored.clear();
    EXPECT_EQ(StatusMonitor::getPrintersFromFile(&append_printer, &stored, zeltrak::Variant::Tool), 0);
    EXPECT_TRUE(stored.empty());
}

TEST_F(StatusThreads, WatcherSignalsTheListOncePerChange)
{
    StatusWatcher watcher(nullptr, zeltrak::Variant::Library);
    // The constructor's refresh: a watcher starts with its list, unsignalled.
    QList<Printer_struct> list;
    watcher.get_printer_list(list);
    ASSERT_EQ(names_of(list), (std::vector<std::string>{"ZelNet", "ZelUsb"}));
    SignalRelay spyRelay(&watcher, &StatusWatcher::update_printerlist);
    QSignalSpy spy(&spyRelay, &SignalRelay::relayed);
    watcher.start();
    let_run(300);  // some fifty refreshes of an unchanged list
    EXPECT_EQ(settled(spy), 0);

    // One field of one printer changes: one signal, however many refreshes follow.
    ASSERT_EQ(testsupport::run({"lpadmin", "-d", kNetQueue}).status, 0);
    ASSERT_TRUE(wait_until([&] { return spy.count() > 0; }));
    let_run(300);
    EXPECT_EQ(settled(spy), 1);
    Printer_struct net;
    EXPECT_EQ(watcher.get_printer_from_current_list(kNetQueue, net), 0);
    EXPECT_TRUE(net.isDefault);

    ASSERT_EQ(testsupport::run({"lpadmin", "-d", kUsbQueue}).status, 0);
    ASSERT_TRUE(wait_until([&] { return spy.count() > 1; }));
    let_run(300);
    EXPECT_EQ(settled(spy), 2);
    EXPECT_EQ(watcher.get_printer_from_current_list("Plain", net), -1);
    EXPECT_EQ(net.name[0], '\0');
}

TEST_F(StatusThreads, WatcherTakesDeviceIdsOfTheCurrentPrinterOnly)
{
    StatusWatcher watcher(nullptr, zeltrak::Variant::Library);
    SignalRelay spyRelay(&watcher, &StatusWatcher::update_current_printer_status);
    QSignalSpy spy(&spyRelay, &SignalRelay::relayed);
    const std::string id = device_id(kNetModel, status_bytes(0x40, 3, 0xFE));

    watcher.set_current_printer("Nope");
    EXPECT_EQ(watcher.current_printer(), "");
    EXPECT_NE(bench.libraryLog().find("not valid printer"), std::string::npos);
    watcher.set_current_printer(kNetQueue);
    EXPECT_EQ(watcher.current_printer(), kNetQueue);
    EXPECT_NE(bench.libraryLog().find("set current printer:ZelNet \n"), std::string::npos);
    watcher.set_current_printer("Nope");
    EXPECT_EQ(watcher.current_printer(), kNetQueue);

    watcher.set_device_id(kUsbQueue, QString::fromStdString(id));
    watcher.set_device_id(kNetQueue, "MFG:Tessaly;MDL:Vireo PC410DN;");
    EXPECT_EQ(settled(spy), 0);

    watcher.set_device_id(kNetQueue, QString::fromStdString(id));
    ASSERT_EQ(settled(spy), 1);
    PrinterInfo_struct info;
    watcher.get_currentprinter_info(info);
    EXPECT_STREQ(info.printer.name, kNetQueue);
    EXPECT_STREQ(info.printer.deviceUri, "socket://127.0.0.1:9100");
    EXPECT_EQ(info.printer.status, 1);  // busy printing the job that read the ID
    expect_status(info.status, 64, 3);
}

// A worker polling the current printer through its transport, over either kind.
class WatcherWorker : public StatusThreads, public testing::WithParamInterface<const char*> {
protected:
    bool usb() const { return std::strcmp(GetParam(), "usb") == 0; }
    const char* queueName() const { return usb() ? kUsbQueue : kNetQueue; }
    const char* model() const { return usb() ? kUsbModel : kNetModel; }
    void serve(const std::string& id)
    {
        if (usb())
            plugUsb(id);
        else if (!m_net)
            startNetworkPrinter(id);
        else
            setNetworkId(id);
    }
    // The printer stops answering.
    void unplug()
    {
        if (usb())
            bench.describe({});
        else
            m_net->stop();
    }
};

TEST_P(WatcherWorker, PollsTheCurrentPrinterAndFollowsItsChanges)
{
    ASSERT_NO_FATAL_FAILURE(serve(device_id(model(), status_bytes(0x40, 3, 0xFE))));
    auto* watcher = new StatusWatcher(nullptr, zeltrak::Variant::Library);
    watcher->set_current_printer(queueName());
    auto* worker = new WatcherStatusThread(queueName(), watcher);
    Printer_struct printer = queue(queueName());
    worker->set_transport(DeviceManager::new_device(&printer, zeltrak::Variant::Library));
    watcher->set_worker(worker);
    SignalRelay spyRelay(watcher, &StatusWatcher::update_current_printer_status);
    QSignalSpy spy(&spyRelay, &SignalRelay::relayed);
    worker->start();

    PrinterInfo_struct info;
    ASSERT_TRUE(wait_until([&] {
        watcher->get_currentprinter_info(info);
        return info.status.PrinterStatus == 3;
    }));
    EXPECT_STREQ(info.printer.name, queueName());
    EXPECT_EQ(info.printer.status, 0);
    expect_status(info.status, 64, 3);

    ASSERT_NO_FATAL_FAILURE(serve(device_id(model(), status_bytes(0x0A, 7, 0xFE))));
    ASSERT_TRUE(wait_until([&] {
        watcher->get_currentprinter_info(info);
        return info.status.PrinterStatus == 7;
    }));
    expect_status(info.status, 10, 7);

    // A printer that stops answering reads as unknown, with the transport's code.
    unplug();
    ASSERT_TRUE(wait_until([&] {
        watcher->get_currentprinter_info(info);
        return info.status.PrinterStatus == 255;
    }));
    EXPECT_NE(info.printer.status, 0);
    EXPECT_EQ(info.status.trayPaperTrayStatus, 1);
    EXPECT_EQ(info.status.TonelStatusLevelK, -1);
    EXPECT_GE(settled(spy), 3);

    // The watcher stops and joins its worker.
    delete watcher;
}

INSTANTIATE_TEST_SUITE_P(Transports, WatcherWorker, testing::Values("usb", "network"));

TEST_F(StatusThreads, WorkerForAPrinterThatIsNotCurrentOnlyLogs)
{
    plugUsb(device_id(kUsbModel, status_bytes(0x40, 3, 0xFE)));
    StatusWatcher watcher(nullptr, zeltrak::Variant::Library);
    watcher.set_current_printer(kNetQueue);
    SignalRelay spyRelay(&watcher, &StatusWatcher::update_current_printer_status);
    QSignalSpy spy(&spyRelay, &SignalRelay::relayed);
    auto* worker = new WatcherStatusThread(kUsbQueue, &watcher);
    Printer_struct printer = queue(kUsbQueue);
    worker->set_transport(DeviceManager::new_device(&printer, zeltrak::Variant::Library));
    watcher.set_worker(worker);
    worker->start();
    ASSERT_TRUE(wait_until([&] {
        return count_of(bench.libraryLog(), "current printer has changed to ZelNet ,not ZelUsb") >= 3;
    }));
    EXPECT_EQ(settled(spy), 0);
    EXPECT_EQ(bench.findCall({"libusb_open"}), -1);  // never asked the device
    EXPECT_TRUE(worker->isRunning());
}

// Nobody attached a transport: every cycle reports the unknown state.
TEST_F(StatusThreads, WorkerWithoutATransportReportsTheUnknownState)
{
    StatusWatcher watcher(nullptr, zeltrak::Variant::Library);
    watcher.set_current_printer(kUsbQueue);
    auto* worker = new WatcherStatusThread(kUsbQueue, &watcher);
    watcher.set_worker(worker);
    worker->start();
    PrinterInfo_struct info;
    ASSERT_TRUE(wait_until([&] {
        watcher.get_currentprinter_info(info);
        return info.status.PrinterStatus == 255;
    }));
    EXPECT_STREQ(info.printer.name, kUsbQueue);
    EXPECT_EQ(info.printer.status, -1);
    EXPECT_EQ(info.status.trayPaperTrayStatus, 1);
    EXPECT_EQ(info.status.TonelStatusLevelK, -1);
}

TEST_F(StatusThreads, WatcherWithoutStatusThreadReadsTheStore)
{
    QList<Printer_struct> records;
    CupsManager::getPrinters(&append_record, &records);
    StatusManager store;
    ASSERT_EQ(store.savePrintersToFile(records), 0);
    QByteArray raw = status_bytes(0x40, 5, 0xFE);
    PRINTER_STATUS stored;
    std::memcpy(&stored, raw.constData(), sizeof stored);
    ASSERT_EQ(store.saveStatusToFile(kNetQueue, &stored), 0);

    use_status_thread = false;
    auto watcher_owner = std::make_unique<StatusWatcher>(nullptr, zeltrak::Variant::Library);
    StatusWatcher& watcher = *watcher_owner;
    QList<Printer_struct> list;
    watcher.get_printer_list(list);
    EXPECT_EQ(names_of(list), (std::vector<std::string>{"ZelNet", "ZelUsb"}));
    SignalRelay spyRelay(&watcher, &StatusWatcher::update_current_printer_status);
    QSignalSpy spy(&spyRelay, &SignalRelay::relayed);
    watcher.start();
    let_run(100);
    EXPECT_EQ(settled(spy), 0);  // no printer chosen, nothing to tell

    watcher.set_current_printer(kNetQueue);
    PrinterInfo_struct info;
    ASSERT_TRUE(wait_until([&] {
        watcher.get_currentprinter_info(info);
        return info.status.PrinterStatus == 5;
    }));
    EXPECT_STREQ(info.printer.name, kNetQueue);
    EXPECT_EQ(info.printer.status, 0);
    expect_status(info.status, 64, 5);
    watcher_owner.reset();  // joined before the switch changes under it
    use_status_thread = true;
}

TEST_F(StatusThreads, PollerAsksOnlyTheChosenPrinterAndWaitsForItsFirstPoll)
{
    StatusThread poller;
    poller.start();
    let_run(200);  // about ten cycles without a chosen printer
    EXPECT_EQ(bench.findCall({"libusb_open"}), -1);
    EXPECT_FALSE(poller.is_locked_get_status());

    // No device on the bus: the first poll fails, and still ends the wait.
    poller.set_current_printer(kUsbQueue);
    EXPECT_TRUE(poller.is_locked_get_status());
    ASSERT_TRUE(wait_until([&] { return !poller.is_locked_get_status(); }));
    std::string log = bench.libraryLog();
    size_t at = log.find("get status from device ZelUsb:fail!result:0x");
    ASSERT_NE(at, std::string::npos) << log;
    const unsigned code = std::strtoul(log.c_str() + at + std::strlen("get status from device ZelUsb:fail!result:0x"),
                                       nullptr, 16);
    StatusManager store;
    PRINTER_STATUS raw;
    std::memset(&raw, 0, sizeof raw);
    ASSERT_EQ(store.getStatusFromFile(kUsbQueue, &raw), 0);
    EXPECT_EQ(raw.PrinterStatus, code & 0xFF);
    EXPECT_EQ(raw.TonelStatusLevelK, 0xFF);

    // A poll writes the store once, its status and info groups together:
    // the store is closed after writing as often as the poller logged a
    // poll (one either way where the count starts and ends mid-poll).
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    // Opens are watched too: the kernel merges an event into an unread one
    // just like it, and open and close alternate.
    ASSERT_GE(inotify_add_watch(watch, bench.path(zeltrak::paths::kStatusStore).c_str(), IN_OPEN | IN_CLOSE_WRITE),
              0);
    const auto polls_logged = [&] {
        const std::string text = bench.libraryLog();
        size_t count = 0;
        for (size_t at = text.find("get status from device ZelUsb:fail"); at != std::string::npos;
             at = text.find("get status from device ZelUsb:fail", at + 1))
            ++count;
        return count;
    };
    const size_t pollsBefore = polls_logged();
    let_run(300);
    const size_t polls = polls_logged() - pollsBefore;
    size_t writes = 0;
    char events[4096];
    for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;) {
        for (ssize_t at = 0; at < n; at += static_cast<ssize_t>(sizeof(inotify_event))) {
            inotify_event event;
            std::memcpy(&event, events + at, sizeof event);  // a file's events carry no name
            writes += (event.mask & IN_CLOSE_WRITE) != 0;
        }
    }
    ::close(watch);
    EXPECT_GE(polls, 3u);
    EXPECT_LE(writes, polls + 1);
    EXPECT_GE(writes + 1, polls);

    plugUsb(device_id(kUsbModel, status_bytes(0x40, 3, 0xFE)));
    ASSERT_TRUE(wait_until([&] { return store.getStatusFromFile(kUsbQueue, &raw) == 0 && raw.PrinterStatus == 3; }));
    EXPECT_EQ(raw.TonelStatusLevelK, 0x40);
    EXPECT_EQ(raw.PaperTrayStatus, 0xFE);

    poller.set_abort();
    ASSERT_TRUE(poller.wait(20000));
}

// The poller in one process, a reader of the store in this one.
class StoreAcrossProcesses : public WatcherWorker {};

TEST_P(StoreAcrossProcesses, ReaderSeesEachChangeThePollerStores)
{
    ASSERT_NO_FATAL_FAILURE(serve(device_id(model(), status_bytes(0x40, 3, 0xFE))));
    testsupport::ChildProcess peer({ZELTRAK_STATUS_THREAD_PEER, queueName()});
    ASSERT_EQ(peer.readLine(), "stored");

    CurrentStatusReader reader;
    reader.get_printer_list();
    QList<Printer_struct> list;
    reader.get_printer_list(list);
    ASSERT_EQ(names_of(list), (std::vector<std::string>{"ZelNet", "ZelUsb"}));
    SignalRelay spyRelay(&reader, &CurrentStatusReader::update_current_printer_status);
    QSignalSpy spy(&spyRelay, &SignalRelay::relayed);
    reader.set_current_printer("Nope");
    EXPECT_EQ(settled(spy), 0);
    // Choosing the printer delivers its stored state at once.
    reader.set_current_printer(queueName());
    ASSERT_EQ(settled(spy), 1);
    PrinterInfo_struct info;
    reader.get_currentprinter_info(info);
    EXPECT_STREQ(info.printer.name, queueName());
    EXPECT_EQ(info.printer.status, 0);
    EXPECT_TRUE(info.printer.isConnected);
    expect_status(info.status, 64, 3);

    reader.start();
    ASSERT_NO_FATAL_FAILURE(serve(device_id(model(), status_bytes(0x0A, 7, 0xFE))));
    ASSERT_TRUE(wait_until([&] {
        reader.get_currentprinter_info(info);
        return info.status.PrinterStatus == 7;
    }));
    expect_status(info.status, 10, 7);

    // The printer stops answering: the reader sees the connection fail and
    // keeps the last state the printer reported.
    unplug();
    ASSERT_TRUE(wait_until([&] {
        reader.get_currentprinter_info(info);
        return info.printer.status != 0;
    }));
    EXPECT_FALSE(info.printer.isConnected);
    expect_status(info.status, 10, 7);

    kill(peer.pid(), SIGTERM);
    EXPECT_EQ(peer.wait(), 0);
}

INSTANTIATE_TEST_SUITE_P(Transports, StoreAcrossProcesses, testing::Values("usb", "network"));

// The process stays in library mode: the watcher's variant alone decides.
TEST_F(StatusThreads, ToolWatcherKeepsOnlyTheList)
{
    {
        Watcher watcher;
        QList<Printer_struct> list;
        watcher.get_printer_list(list);
        EXPECT_TRUE(list.isEmpty());  // the tool refreshes when it wants

        SignalRelay listSpyRelay(&watcher, &StatusWatcher::update_printerlist);
        QSignalSpy listSpy(&listSpyRelay, &SignalRelay::relayed);
        SignalRelay statusSpyRelay(&watcher, &StatusWatcher::update_current_printer_status);
        QSignalSpy statusSpy(&statusSpyRelay, &SignalRelay::relayed);
        watcher.get_printer_list();
        watcher.get_printer_list(list);
        // The tool's filter accepts every printer.
        EXPECT_EQ(names_of(list), (std::vector<std::string>{"Plain", "ZelLink", "ZelNet", "ZelUsb"}));
        watcher.set_current_printer(kNetQueue);
        EXPECT_EQ(watcher.current_printer(), "");
        watcher.set_device_id(kNetQueue, QString::fromStdString(device_id(kNetModel, status_bytes(1, 2, 3))));
        watcher.start();
        EXPECT_TRUE(watcher.wait(20000));  // its loop does nothing
        QCoreApplication::processEvents();
        EXPECT_EQ(settled(listSpy), 0);
        EXPECT_EQ(settled(statusSpy), 0);
    }
}

}  // namespace
