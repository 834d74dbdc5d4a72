// The producer side of the status store in a process of its own: a StatusThread polling one queue.
//
//   status_thread_peer QUEUE
// Saves the supported CUPS queues into the store (as the application that
// runs the thread does), polls QUEUE's device, prints "stored" once its
// first status is in the store, and stops the thread on SIGTERM (exit 0).
#include "status/StatusManager.h"
#include "status/StatusMonitor.h"
#include "status/StatusThread.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <ctime>

namespace {

int append_printer(void* user, Printer_struct* printer)
{
    static_cast<QList<Printer_struct>*>(user)->append(*printer);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: status_thread_peer QUEUE\n");
        return 2;
    }
    // SIGTERM is taken by sigtimedwait below, in this thread only.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    QCoreApplication app(argc, argv);
    QList<Printer_struct> printers;
    StatusMonitor::getPrinters(&append_printer, &printers);
    StatusManager store;
    if (store.savePrintersToFile(printers) != 0) {
        std::fprintf(stderr, "cannot write the status store\n");
        return 1;
    }

    auto* thread = new StatusThread;
    thread->set_current_printer(QString::fromUtf8(argv[1]));
    thread->start();
    bool told = false;
    const timespec step{0, 10 * 1000 * 1000};
    while (sigtimedwait(&stop, nullptr, &step) != SIGTERM) {
        if (!told && !thread->is_locked_get_status()) {
            std::printf("stored\n");
            std::fflush(stdout);
            told = true;
        }
    }
    thread->set_abort();
    delete thread;
    return 0;
}
