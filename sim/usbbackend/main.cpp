// zeltrak-usbbackend: the "usb" backend of a private scheduler on a machine without a USB bus.
//
// Called by the scheduler as CUPS calls a backend:
//   usb                                        list devices
//   usb JOB USER TITLE COPIES OPTIONS [FILE]   print FILE (or standard input)
// The device URI (usb://MAKE/MODEL?serial=...) names the printer the queue
// was set up for; which simulated printer plays it comes from the
// environment (BackendSettings.h).
#include "BackendSettings.h"
#include "JobCopy.h"
#include "PrinterWire.h"
#include "SideChannelAnswers.h"

#include <cups/backend.h>
#include <cups/sidechannel.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

using namespace zeltrak::usbbackend;

int copies_of(const char* text)
{
    int copies = std::atoi(text);
    return copies < 1 ? 1 : copies;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 1) {
        // Nothing is found on a bus that is not there; the scheduler still
        // learns that the scheme exists.
        std::puts("direct usb \"Unknown\" \"USB stand-in (no USB bus on this machine)\"");
        return CUPS_BACKEND_OK;
    }
    if (argc < 6 || argc > 7) {
        std::fprintf(stderr, "Usage: %s job-id user title copies options [file]\n", argv[0]);
        return CUPS_BACKEND_FAILED;
    }
    // A printer that goes away shows as a failed transfer, not as a signal.
    std::signal(SIGPIPE, SIG_IGN);

    BackendSettings settings;
    std::string error;
    if (read_settings(settings, error) != 0) {
        std::fprintf(stderr, "ERROR: USB stand-in: %s\n", error.c_str());
        return CUPS_BACKEND_STOP;
    }
    const char* uri = std::getenv("DEVICE_URI");
    std::fprintf(stderr, "INFO: USB stand-in: sending the job for %s to the simulated printer at %s\n",
                 uri ? uri : "(no device URI)", settings.printerSocket.c_str());

    int dataFd = 0;
    int copies = 1;
    if (argc == 7) {
        dataFd = ::open(argv[6], O_RDONLY | O_CLOEXEC);
        if (dataFd < 0) {
            std::fprintf(stderr, "ERROR: USB stand-in: cannot open %s\n", argv[6]);
            return CUPS_BACKEND_FAILED;
        }
        // Without filters nobody made the copies but the backend.
        copies = copies_of(argv[4]);
    }

    PrinterWire wire;
    if (wire.open(settings.printerSocket, error) != 0) {
        std::fprintf(stderr, "ERROR: USB stand-in: %s\n", error.c_str());
        return CUPS_BACKEND_FAILED;
    }
    // The scheduler gives a backend the side channel on CUPS_SC_FD; a
    // backend run by hand may have none.
    SideChannelAnswers answers(settings);
    SideChannelAnswers* channel = ::fcntl(CUPS_SC_FD, F_GETFD) != -1 ? &answers : nullptr;
    long long total = 0;
    for (int copy = 0; copy < copies; ++copy) {
        if (copy > 0 && ::lseek(dataFd, 0, SEEK_SET) != 0) {
            std::fprintf(stderr, "ERROR: USB stand-in: cannot rewind %s\n", argv[6]);
            return CUPS_BACKEND_FAILED;
        }
        long long sent = copy_job(dataFd, wire, channel);
        if (sent < 0)
            return CUPS_BACKEND_FAILED;
        total += sent;
    }
    wire.close();
    std::fprintf(stderr, "INFO: USB stand-in: sent %lld bytes, answered %d device-ID requests\n", total,
                 answers.device_ids_served());
    return CUPS_BACKEND_OK;
}
