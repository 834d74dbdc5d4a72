// zeltrak-probe over the emulated bus: the USB listing and the device ID of a USB printer.
#include "ProgramRun.h"
#include "UsbBench.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

using namespace testsupport;

namespace {

// Each test owns a bench; run() starts the probe program as a child process over the emulated bus.
class UsbProbeTest : public testing::Test {
protected:
    UsbBench bench;
};

TEST_F(UsbProbeTest, UsbListsEveryDeviceAndWithVTheirDescriptors)
{
    Device printer;
    Device locked;
    locked.bus = 3;
    locked.address = 12;
    locked.pid = 0x0106;
    // This device refuses opens, so the plain listing shows it by its hex ids instead of strings.
    locked.faults = "open-denied";
    bench.describe({printer, locked});

    RunResult plain = run({std::string(ZELTRAK_PROBE), "usb"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, "Dev (bus 1, device 4): Tessaly - Vireo PA1100N\n"
                         "Dev (bus 3, device 12): 3A1B - 0106\n");

    RunResult verbose = run({std::string(ZELTRAK_PROBE), "usb", "-v"});
    ASSERT_EQ(verbose.status, 0) << verbose.err;
    const std::string& out = verbose.out;
    // rfind with position 0 can only match at the start, so this checks that the output begins
    // with the first device's header, serial and configuration.
    EXPECT_EQ(out.rfind("Dev (bus 1, device 4): Tessaly - Vireo PA1100N\n  - Serial Number: ZT0001\n"
                        "  Configuration:\n",
                        0),
              0u)
        << out;
    // Descriptor lines are checked by presence with their indentation, not by their order.
    for (const char* line : {"    bNumInterfaces:      2\n", "    Interface:\n", "      bInterfaceClass:    7\n",
                             "      Endpoint:\n", "        bEndpointAddress: 81h\n",
                             "        bEndpointAddress: 02h\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line;
    // The device that cannot be opened shows no serial number.
    EXPECT_EQ(out.find("Serial Number", out.find("Dev (bus 3")), std::string::npos);

    RunResult wrong = run({std::string(ZELTRAK_PROBE), "usb", "-x"});
    // An unknown option exits with status 2 and prints the usage on stderr.
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("usage: zeltrak-probe usb [-v]"), std::string::npos);
}

TEST_F(UsbProbeTest, DeviceIdOfAUsbUriAndOfAUsbQueue)
{
    Device printer;
    Device busy;
    busy.address = 8;
    busy.serial = "ZT0008";
    busy.faults = "busy";
    bench.describe({printer, busy});

    RunResult byUri = run({std::string(ZELTRAK_PROBE), "device-id", "--uri", kUri});
    ASSERT_EQ(byUri.status, 0) << byUri.err;
    EXPECT_EQ(byUri.out, "MFG:Tessaly;MDL:Vireo PA1100N;CMD:PJL;STS:AAAA;\n");

    // The process id in the queue name keeps concurrent runs apart; the queue is removed before
    // the assertions, so a failed check does not leave it behind.
    const std::string queue = "ZtProbeUsb" + std::to_string(getpid());
    ASSERT_EQ(run({"lpadmin", "-p", queue, "-E", "-v", kUri}).status, 0);
    RunResult byQueue = run({std::string(ZELTRAK_PROBE), "device-id", queue});
    run({"lpadmin", "-x", queue});
    ASSERT_EQ(byQueue.status, 0) << byQueue.err;
    EXPECT_EQ(byQueue.out, byUri.out);

    RunResult gone = run({std::string(ZELTRAK_PROBE), "device-id", "--uri", "usb://Tessaly/Vireo%20PA1100N?serial=GONE"});
    // A serial no device has gives status 1 and error -1.
    EXPECT_EQ(gone.status, 1);
    EXPECT_NE(gone.err.find("zeltrak-probe: device-id: no device ID from usb://Tessaly/Vireo%20PA1100N?serial=GONE "
                            "by USB: error -1: operation failed\n"),
              std::string::npos)
        << gone.err;

    RunResult claimed = run({std::string(ZELTRAK_PROBE), "device-id", "--uri", "usb://Tessaly/Vireo%20PA1100N?serial=ZT0008"});
    // The busy device fails with -6 and writes nothing to stdout.
    EXPECT_EQ(claimed.status, 1);
    EXPECT_NE(claimed.err.find("zeltrak-probe: device-id: no device ID from "
                               "usb://Tessaly/Vireo%20PA1100N?serial=ZT0008 by USB: error -6: Resource busy\n"),
              std::string::npos)
        << claimed.err;
    EXPECT_TRUE(claimed.out.empty());
}

}  // namespace
