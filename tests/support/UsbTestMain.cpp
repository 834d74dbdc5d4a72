// Test entry of programs on the emulated USB bus: checks the bus is loaded and a CUPS scheduler answers.
#include "PrivateCupsd.h"
#include "UsbBench.h"

#include <QCoreApplication>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#ifndef ZELTRAK_USB_TEST_CUPSD
#error "ZELTRAK_USB_TEST_CUPSD must name the shared scheduler's work directory"
#endif

namespace {

bool scheduler_answers(const std::string& socket)
{
    testsupport::RunResult r = testsupport::run({"env", "LC_ALL=C", "CUPS_SERVER=" + socket, "lpstat", "-r"});
    return r.status == 0 && r.out.find("is running") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    // Checked here rather than in a test environment, whose failure would
    // only skip the tests.
    if (!testsupport::usb_emulation_loaded()) {
        std::fprintf(stderr, "the USB emulation is not loaded: run with LD_LIBRARY_PATH naming its folder\n");
        return 1;
    }
    // The transport asks CUPS whether the device is printing before every
    // open and keeps off when CUPS cannot be asked, so the tests need a
    // scheduler: the one the test run started (the usb_cupsd fixture of
    // tests/usb/CMakeLists.txt), or one of their own.
    std::unique_ptr<testsupport::PrivateCupsd> cupsd;
    const char* given = std::getenv("CUPS_SERVER");
    const std::string shared = std::string(ZELTRAK_USB_TEST_CUPSD) + "/run/cups.sock";
    if (given && *given) {
        // Taken as it is.
    } else if (scheduler_answers(shared)) {
        setenv("CUPS_SERVER", shared.c_str(), 1);
        cupsSetServer(nullptr);
    } else {
        cupsd = std::make_unique<testsupport::PrivateCupsd>();
        if (!cupsd->ok()) {
            std::fprintf(stderr, "no CUPS scheduler for the USB tests: %s\n", cupsd->error().c_str());
            return 1;
        }
    }
    return RUN_ALL_TESTS();
}
