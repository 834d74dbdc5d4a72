// The device-ID reporting thread and its stop handshake.
#include "ipc/DeviceIdReporter.h"

#include "common/Log.h"
#include "common/SafeText.h"
#include "common/SystemPaths.h"
#include "device/CupsSideChannel.h"
#include "ipc/JobService.h"
#include "ipc/TransVirtual.h"

#include <atomic>
#include <cstdio>
#include <pthread.h>
#include <string>
#include <time.h>

namespace zeltrak::deviceid {

namespace {

constexpr unsigned kPeriodMs = 6000;
// The first pause is a sixth of the period (1 s), also under a test period.
constexpr unsigned kFirstPauseDivisor = 6;
constexpr int kDeviceIdSize = 1024;
// The longest filterlib_exit waits for the thread: one report's side-channel
// request (1 s) and its report (kReportDeadlineMs), with room to spare.
constexpr unsigned kStopBoundMs = 4000;

// 1 while the thread runs (set before it starts, so a stop right after the
// start still finds it).
std::atomic<bool> gRunning{false};
// Set by stop(), cleared by the thread as its acknowledgement.
std::atomic<int> gStopRequest{0};
// Reports sent, for the log.
std::atomic<unsigned> gRequestCount{0};
pthread_t gThread;

void report_once(const std::string& printer)
{
    char id[kDeviceIdSize + 1] = {};
    if (cups_usb_getDeviceID(id, kDeviceIdSize) != 0)
        id[0] = '\0';
    pklog("filterlib: get device id %u: %s", gRequestCount.fetch_add(1), safe_text(id).c_str());
    char request[kTransMessageSize + 1];
    int n = std::snprintf(request, sizeof request, "dvid://%s?deviceid=%s", printer.c_str(), id);
    if (n < 0)
        return;
    jobservice::report(request);
}

void* thread_main(void* arg)
{
    std::string* printer = static_cast<std::string*>(arg);
    pklog("filterlib: thread start");
    const unsigned period = paths::testPeriodMs("ZELTRAK_DVID_PERIOD_MS", kPeriodMs);
    unsigned pause = period / kFirstPauseDivisor;
    auto stopRequested = [] { return gStopRequest.load() != 0; };
    for (;;) {
        report_once(*printer);
        if (jobservice::sleep_unless(pause, stopRequested))
            break;
        pause = period;
    }
    pklog("filterlib: thread exit");
    delete printer;
    gStopRequest = 0;
    return nullptr;
}

}  // namespace

bool start(const char* printerName)
{
    if (gRunning.exchange(true))
        return false;
    gStopRequest = 0;
    auto* printer = new std::string(printerName ? printerName : "");
    if (pthread_create(&gThread, nullptr, thread_main, printer) != 0) {
        delete printer;
        gRunning = false;
        return false;
    }
    return true;
}

void stop()
{
    if (!gRunning.load())
        return;
    gStopRequest = 1;
    // Every step of a report has its own deadline (the side channel, the
    // connect and the send), so the thread answers within this; the job
    // never waits longer for it.
    for (unsigned waited = 0; gStopRequest.load() != 0 && waited < kStopBoundMs; ++waited) {
        struct timespec step {0, 1000 * 1000};
        nanosleep(&step, nullptr);
    }
    if (gStopRequest.load() != 0) {
        // Still in a report: let it end on its own rather than hold the job.
        pklog("filterlib: thread did not stop in time");
        pthread_detach(gThread);
        return;
    }
    // The acknowledgement comes just before the thread returns; joining
    // makes sure it has left the library's code before anyone unloads it.
    pthread_join(gThread, nullptr);
    gRunning = false;
}

bool running()
{
    return gRunning.load();
}

}  // namespace zeltrak::deviceid
