// zeltrak-probe watch: a queue's status as the library's status watcher and its device poller deliver it, until stopped.
#include "ProbeResult.h"
#include "QueuePrinter.h"
#include "StatusFields.h"
#include "Subcommand.h"

#include "device/DeviceIO.h"
#include "device/DeviceManager.h"
#include "status/StatusWatcher.h"
#include "status/WatcherStatusThread.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <sys/signalfd.h>
#include <unistd.h>

namespace probe {

namespace {

std::string now_text()
{
    return QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toStdString();
}

bool same_status(const PrinterInfo_struct& a, const PrinterInfo_struct& b)
{
    return std::memcmp(&a.status, &b.status, sizeof a.status) == 0 && a.printer.status == b.printer.status;
}

void print_block(const PrinterInfo_struct& info)
{
    std::printf("%s status of %s\n", now_text().c_str(), info.printer.name);
    std::printf("connection: %d\n", info.printer.status);
    print_status(stdout, info.status);
    std::printf("\n");
    // Whoever reads a pipe should see each block as it comes.
    std::fflush(stdout);
}

void print_list(StatusWatcher& watcher)
{
    QList<Printer_struct> list;
    watcher.get_printer_list(list);
    std::printf("%s printer list changed (%lld):", now_text().c_str(), static_cast<long long>(list.size()));
    for (const Printer_struct& p : list)
        std::printf(" %s", p.name);
    std::printf("\n\n");
    std::fflush(stdout);
}

// SIGINT and SIGTERM arrive as readable data on a descriptor instead of
// running a handler; blocked in every thread (the polling threads inherit
// the mask), so only the event loop ever sees them.
int stop_signal_fd()
{
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    if (pthread_sigmask(SIG_BLOCK, &stops, nullptr) != 0)
        return -1;
    return signalfd(-1, &stops, SFD_CLOEXEC | SFD_NONBLOCK);
}

// The watcher's list holds only supported printers; a queue missing there is
// either no queue at all or one of a model the threads do not follow.
int explain_missing_queue(const char* queue)
{
    Printer_struct printer {};
    if (const int r = printer_of_queue(queue, printer); r != 0)
        return r;
    set_failure_context(std::string("the queue \"") + queue + "\" (\"" + printer.makeAndModel + "\" at " +
                        printer.deviceUri + ") is not in the status watcher's list");
    return kUnsupportedQueue;
}

}  // namespace

int watch_main(int argc, char** argv)
{
    if (argc != 2 || argv[1][0] == '-')
        return kUsageError;
    const QString queue = QString::fromUtf8(argv[1]);

    const int stopFd = stop_signal_fd();
    if (stopFd < 0) {
        set_failure_context(std::string("no signal descriptor: ") + std::strerror(errno));
        return -1;
    }
    // Qt is given no arguments of the probe to interpret.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QCoreApplication app(qtArgc, qtArgv);

    // The watcher fills its list from CUPS as it is built.
    auto watcher = std::make_unique<StatusWatcher>(nullptr, zeltrak::Variant::Library);
    Printer_struct printer {};
    if (watcher->get_printer_from_current_list(queue, printer) < 0) {
        close(stopFd);
        return explain_missing_queue(argv[1]);
    }
    DeviceIO* transport = DeviceManager::new_device(&printer, zeltrak::Variant::Library);
    if (!transport) {
        close(stopFd);
        set_failure_context(std::string("no transport serves ") + printer.deviceUri);
        return -1;
    }
    auto* worker = new WatcherStatusThread(queue, watcher.get());
    worker->set_transport(transport);
    watcher->set_worker(worker);

    // Both signals come from the polling threads; queued, the printing
    // happens here in the main thread.
    std::optional<PrinterInfo_struct> shown;
    StatusWatcher* w = watcher.get();
    QObject::connect(
        w, &StatusWatcher::update_current_printer_status, &app,
        [w, &shown] {
            PrinterInfo_struct info;
            w->get_currentprinter_info(info);
            if (shown && same_status(*shown, info))
                return;
            shown = info;
            print_block(info);
        },
        Qt::QueuedConnection);
    QObject::connect(w, &StatusWatcher::update_printerlist, &app, [w] { print_list(*w); }, Qt::QueuedConnection);

    QSocketNotifier stopNotifier(stopFd, QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &app, [stopFd, &app] {
        signalfd_siginfo info;
        while (read(stopFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        }
        app.quit();
    });

    watcher->set_current_printer(queue);
    std::printf("%s watching %s at %s\n\n", now_text().c_str(), printer.name, printer.deviceUri);
    std::fflush(stdout);
    watcher->start();
    worker->start();
    app.exec();

    // Stops and joins the worker, then the watcher's own loop.
    watcher.reset();
    close(stopFd);
    return 0;
}

}  // namespace probe
