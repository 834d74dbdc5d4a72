// The management tool's locking design of the same UsbIO: in-process device list, older scanner files and codes.
#include "ProgramRun.h"
#include "Files.h"
#include "HelperProcess.h"
#include "UsbBench.h"

#include "common/SystemPaths.h"
#include "common/Variant.h"
#include "device/DeviceManager.h"
#include "device/UsbApi.h"
#include "device/UsbIO.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>

using namespace testsupport;
using testsupport::Helper;

namespace {

class UsbToolVariantTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process variant is library; each test builds its Tool UsbIO objects explicitly.
        zeltrak::set_variant(zeltrak::Variant::Library);
        bench.describe({Device()});
    }

    UsbBench bench;
};

TEST_F(UsbToolVariantTest, TakesNeitherTheAccessLockNorTheMarker)
{
    // Another process holding the library's access lock does not matter.
    Helper other(ZELTRAK_TEST_HELPER);
    // The helper holds the access lock the library variant would wait on; the tool's open must not
    // block on it.
    ASSERT_EQ(other.call("lock " + bench.path(zeltrak::paths::kUsbAccessLock)), "lock 0");

    UsbIO io(zeltrak::Variant::Tool);
    ASSERT_EQ(io.resolveUrl(kUri), 0);
    ASSERT_EQ(io.open(0), 0);
    EXPECT_FALSE(testsupport::exists(bench.path(zeltrak::paths::kDeviceInUseMarker)));
    EXPECT_EQ(io.close(), 0);
    // libusb stays initialised with the object; the device was reset before
    // it was configured.
    EXPECT_EQ(bench.findCall({"libusb_exit()"}), -1);
    // findCall returns the call's index in the bench log, or -1, so comparing indices checks
    // order: the reset comes before the claim of interface 0.
    const int reset = bench.findCall({"libusb_reset_device(dev=1:4) = 0"});
    EXPECT_GE(reset, 0);
    EXPECT_GT(bench.findCall({"libusb_claim_interface(dev=1:4, interface=0) = 0"}), reset);
    EXPECT_GE(bench.findCall({"libusb_attach_kernel_driver(dev=1:4, interface=0) = 0"}), 0);
}

TEST_F(UsbToolVariantTest, ASecondOpenOfTheDeviceInTheProcessWaitsOrIsRefused)
{
    UsbIO first(zeltrak::Variant::Tool);
    UsbIO second(zeltrak::Variant::Tool);
    ASSERT_EQ(first.resolveUrl(kUri), 0);
    ASSERT_EQ(second.resolveUrl(kUri), 0);
    ASSERT_EQ(first.open(-1), 0);

    testing::internal::CaptureStderr();
    // Opening an already-open object returns -1. Another object for the same device in mode 1
    // returns -102 at once instead of waiting, and both report on stderr.
    EXPECT_EQ(first.open(-1), -1);
    EXPECT_EQ(second.open_with_mode(-1, 1), -102);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("device is opened"), std::string::npos);
    EXPECT_NE(err.find(std::string("usb device:") + kUri + " locked"), std::string::npos);

    std::atomic<int> result{1000};
    // second's plain open blocks until first closes; result still at 1000 after 100 ms shows that
    // it is waiting.
    std::thread waiter([&] { result = second.open(-1); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(result.load(), 1000);
    EXPECT_EQ(first.close(), 0);
    waiter.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_EQ(second.close(), 0);
}

TEST_F(UsbToolVariantTest, TheScannerIsProbedUnderTheOlderNamesBeforeOpening)
{
    UsbIO io(zeltrak::Variant::Tool);
    ASSERT_EQ(io.resolveUrl(kUri), 0);

    // The library's scanner files say nothing to the tool.
    Helper libraryScanner(ZELTRAK_TEST_HELPER);
    // Lock and info files at the library's paths, naming this device, do not stop the tool.
    ASSERT_EQ(libraryScanner.call("scan " + bench.path(zeltrak::paths::kScannerLock) + " " +
                                  bench.path(zeltrak::paths::kScannerInfo) + " 1 4 " + kUri),
              "scan 0");
    ASSERT_EQ(io.open(-1), 0);
    EXPECT_EQ(io.close(), 0);

    Helper toolScanner(ZELTRAK_TEST_HELPER);
    ASSERT_EQ(toolScanner.call("scan " + bench.path(zeltrak::paths::kToolScannerLock) + " " +
                               bench.path(zeltrak::paths::kToolScannerInfo) + " 1 4 " + kUri),
              "scan 0");
    testing::internal::CaptureStderr();
    // The tool's own paths do stop it: -101, is_device_scanning reports true and nothing is left
    // open.
    EXPECT_EQ(io.open(-1), -101);
    EXPECT_TRUE(io.is_device_scanning());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("usb locked bus:1 ,address:4"), std::string::npos);
    EXPECT_FALSE(io.isOpened());

    ASSERT_EQ(toolScanner.call("unlock"), "unlock 0");
    // is_device_scanning checks again and turns false once the helper unlocks.
    EXPECT_FALSE(io.is_device_scanning());
    EXPECT_EQ(io.open(-1), 0);
    EXPECT_EQ(io.close(), 0);
}

TEST_F(UsbToolVariantTest, FindsBySerialAloneAndMovesBulkDataPerInterface)
{
    Device d;
    d.pid = 0x0999;  // not a model of the table: the tool looks at the serial only
    bench.plugInPrinter(d);

    UsbIO io(zeltrak::Variant::Tool);
    ASSERT_EQ(io.resolveUrl(kUri), 0);
    EXPECT_EQ(io.isConnected(), 1);
    // The address string is built from device address 4.
    EXPECT_STREQ(io.getDeviceAddress(), "USB004");
    ASSERT_EQ(io.open(1), 0);

    char data[16] = "print data";
    // Bulk writes use the given interface: interface 1 writes 10 bytes on endpoint 0x02, and
    // interface 2 gives -1.
    EXPECT_EQ(io.write_bulk(data, 10, 1), 10);
    EXPECT_EQ(io.write_bulk(data, 10, 2), -1);
    // Interface 0 stays with the kernel's printer driver.
    testing::internal::CaptureStderr();
    // open(1) did not claim interface 0, so a bulk write there fails with -6.
    EXPECT_EQ(io.write_bulk(data, 10, 0), -6);
    char packet[11] = {0x4D, 0x3C, 0x2B, 0x1A, 0x07, 0x01, 0x03, 0x00, 0x13, 0x01, 0x0E};
    // write sends the packet as a control transfer, which is matched below by its type, index,
    // 3000 ms timeout and 11 bytes.
    EXPECT_EQ(io.write(packet, sizeof packet), 11);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("libusb bulk write error:-6"), std::string::npos);
    EXPECT_NE(err.find("libusb: control write success:11"), std::string::npos);
    EXPECT_EQ(io.close(), 0);

    EXPECT_GE(bench.findCall({"libusb_bulk_transfer(dev=1:4, endpoint=0x02", "transferred=10"}), 0);
    EXPECT_GE(bench.findCall({"type=0x41", "index=0x0100", "timeout=3000", "= 11"}), 0);
    // The library finds nothing: the product id is not the model's.
    UsbIO library(zeltrak::Variant::Library);
    ASSERT_EQ(library.resolveUrl(kUri), 0);
    // The library variant also compares the product id, so the same URI finds no device and open
    // returns -1.
    EXPECT_EQ(library.open(-1), -1);
}

TEST_F(UsbToolVariantTest, AFullOpenOfAQueueWithJobsIsRefusedAsPrinting)
{
    const std::string queue = "ZtToolBusy" + std::to_string(getpid());
    ASSERT_EQ(run({"lpadmin", "-p", queue, "-E", "-v", kUri}).status, 0);
    testsupport::write_file(bench.root() + "/job.txt", "job\n");
    // The held job keeps the queue's job list non-empty, and a full open of interface 0 refuses
    // that with -100.
    ASSERT_EQ(run({"lp", "-d", queue, "-H", "hold", bench.root() + "/job.txt"}).status, 0);

    Printer_struct printer {};
    std::snprintf(printer.name, sizeof printer.name, "%s", queue.c_str());
    std::snprintf(printer.deviceUri, sizeof printer.deviceUri, "%s", kUri);
    UsbIO io(zeltrak::Variant::Tool);
    ASSERT_EQ(io.resolve(&printer), 0);
    EXPECT_EQ(io.open(0), -100);
    // A probe open does not ask.
    EXPECT_EQ(io.open(-1), 0);
    EXPECT_EQ(io.close(), 0);
    run({"lpadmin", "-x", queue});
}

// A manager hands out transports of its own variant, whatever the process's
// variant is: the tool's transport leaves the device-in-use marker alone and
// keeps libusb initialised after close; the library's names its device in
// the marker while open and lets libusb go at close.
TEST_F(UsbToolVariantTest, ManagersHandOutTransportsOfTheirOwnVariantWhateverTheProcesss)
{
    struct Case {
        zeltrak::Variant process;
        zeltrak::Variant manager;
    };
    const Case cases[] = {
        {zeltrak::Variant::Library, zeltrak::Variant::Tool},
        {zeltrak::Variant::Tool, zeltrak::Variant::Library},
    };
    for (const Case& c : cases) {
        const bool tool = c.manager == zeltrak::Variant::Tool;
        SCOPED_TRACE(tool ? "tool manager in a library process" : "library manager in a tool process");
        zeltrak::set_variant(c.process);
        bench.describe({Device()});
        {
            DeviceManager manager(c.manager);
            Printer_struct printer {};
            std::snprintf(printer.deviceUri, sizeof printer.deviceUri, "%s", kUri);
            DeviceIO* io = manager.getDevice(&printer);
            ASSERT_NE(io, nullptr);
            // The start index makes findCall skip calls logged before this open, so a libusb_exit
            // from an earlier case cannot count.
            const int start = static_cast<int>(bench.calls().size());
            ASSERT_EQ(io->open(0), 0);
            EXPECT_EQ(bench.markerText().find(kUri) != std::string::npos, !tool);
            EXPECT_EQ(io->close(), 0);
            EXPECT_EQ(bench.findCall({"libusb_exit()"}, start) >= 0, !tool);
        }
        // Restores the library variant so later tests find the fixture's setting.
        zeltrak::set_variant(zeltrak::Variant::Library);
    }
}

}  // namespace
