// UsbIO and UsbApi against the emulated bus: binding, open and close, device ID, control and bulk traffic, faults.
#include "Files.h"
#include "UsbBench.h"
#include "Waiting.h"

#include "common/FileLocker.h"
#include "common/SystemPaths.h"
#include "common/Variant.h"
#include "device/UsbApi.h"
#include "device/UsbIO.h"

#include <QSettings>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

using namespace testsupport;

namespace {

class UsbTransportTest : public testing::Test {
protected:
    // Every object below is also built with Variant::Library, so the process-wide setting and the
    // per-object one agree for each test.
    void SetUp() override { zeltrak::set_variant(zeltrak::Variant::Library); }

    // Whether another holder could take the lock right now.
    bool lockIsFree(const char* fixedPath)
    {
        FileLocker probe(zeltrak::Variant::Library);
        // A separate FileLocker plays the other holder: trylock returning 0 means it got the lock,
        // and the lock is dropped at once so the check itself never leaves it held.
        int r = probe.trylock(bench.path(fixedPath).c_str());
        probe.unlock();
        return r == 0;
    }
    // Called after closes and failed opens: both lock files must be free again and the in-use
    // marker empty.
    void expectNothingHeld()
    {
        EXPECT_TRUE(lockIsFree(zeltrak::paths::kUsbAccessLock));
        EXPECT_TRUE(lockIsFree(zeltrak::paths::kScannerLock));
        EXPECT_EQ(bench.markerText(), "");
    }

    // gtest builds a new fixture for each test, so each test starts from a fresh bench with its
    // own bus description, root directory and logs.
    UsbBench bench;
};

// Builds packets from byte values; the casts keep 0x00 and values above 0x7F, which a string
// literal would end at or need escapes for.
std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

TEST_F(UsbTransportTest, BindsBySerialOrModelAndRebindsOnlyOnAnotherUri)
{
    struct Case {
        const char* uri;
        int result;
        int pid;
        const char* serial;
    };
    // kUri binds by serial; a model-only URI binds with an empty serial and logs that; the serial
    // is percent-decoded (%2F becomes /) and other query fields are ignored; an unknown model
    // without a serial fails.
    const Case cases[] = {
        {kUri, 0, 0x0101, "ZT0001"},
        {"usb://Tessaly/Vireo%20PB52DN", 0, 0x0104, ""},
        {"usb://Tessaly/Vireo%20PC520DN?serial=A%2FB&x=1", 0, 0x0106, "A/B"},
        // A serial number binds even when the model is unknown.
        {"usb://Other/Thing?serial=Q1", 0, -1, "Q1"},
        {"usb://Other/Thing", -1, -1, ""},
    };
    for (const Case& c : cases) {
        UsbIO io(zeltrak::Variant::Library);
        EXPECT_EQ(io.resolveUrl(c.uri), c.result) << c.uri;
        EXPECT_EQ(io.productId(), c.pid) << c.uri;
        // The vendor ID is 0x3A1B in every case, the failing one included.
        EXPECT_EQ(io.vendorId(), 0x3A1B) << c.uri;
        EXPECT_STREQ(io.serial(), c.serial) << c.uri;
        // Only a successful bind records the URI; the failing case leaves boundUrl empty.
        EXPECT_STREQ(io.boundUrl(), c.result == 0 ? c.uri : "") << c.uri;
    }
    // The failed bind and the serial-less bind each leave their own line in the library log.
    EXPECT_NE(bench.libraryLog().find("can not get pid vid of modelname:usb://Other/Thing"), std::string::npos);
    EXPECT_NE(bench.libraryLog().find("can not get serial of url:usb://Tessaly/Vireo%20PB52DN"), std::string::npos);

    UsbIO io(zeltrak::Variant::Library);
    // A null URI fails before anything is bound.
    EXPECT_EQ(io.resolveUrl(nullptr), -1);
    ASSERT_EQ(io.resolveUrl(kUri), 0);
    // The bound model uses interface 1, the number the full opens further down pass to open.
    EXPECT_EQ(io.modelInterface(), 1);
    // The log size is taken here so the repeated bind can be shown to log nothing.
    const size_t logged = bench.libraryLog().size();
    EXPECT_EQ(io.resolveUrl(kUri), 0);
    EXPECT_EQ(bench.libraryLog().size(), logged);  // same URI: nothing done
    // A different URI rebinds: the product ID follows the new model and the serial follows its
    // query.
    EXPECT_EQ(io.resolveUrl("usb://Tessaly/Vireo%20PB41DN?serial=Z9"), 0);
    EXPECT_EQ(io.productId(), 0x0103);
    EXPECT_STREQ(io.serial(), "Z9");
    // A null URI after a bind still fails, but the earlier binding stays, as the next check shows.
    EXPECT_EQ(io.resolveUrl(nullptr), -1);
    EXPECT_STREQ(io.boundUrl(), "usb://Tessaly/Vireo%20PB41DN?serial=Z9");
}

TEST_F(UsbTransportTest, ProbeOpenFindsTheSerialReadsTheIdAndGivesTheDriverBack)
{
    // This device has a different serial and sits at 1:3 (see the last check); the search must
    // pass it and take bus 2, address 9.
    Device other;
    other.address = 3;
    other.serial = "ZT0002";
    other.deviceId = "MFG:Tessaly;MDL:other;";
    Device mine;
    mine.bus = 2;
    mine.address = 9;
    bench.describe({other, mine});

    UsbIO io(zeltrak::Variant::Library);
    ASSERT_EQ(io.resolveUrl(kUri), 0);
    // Open with -1 is the probe open; a non-negative argument names the interface of a full open.
    ASSERT_EQ(io.open(-1), 0);
    EXPECT_TRUE(io.isOpened());
    EXPECT_EQ(io.deviceAddress(), 9);
    EXPECT_EQ(io.busNumber(), 2);
    EXPECT_EQ(io.open(-1), -1);  // already open: nothing changes
    // The probe open holds the USB access lock until close.
    EXPECT_FALSE(lockIsFree(zeltrak::paths::kUsbAccessLock));
    EXPECT_EQ(bench.markerText(), "");  // a probe open names nothing

    char id[256];
    // The ID comes from a class-specific IN request to the interface (bmRequestType 0xA1, bRequest
    // 0), the USB printer class GET_DEVICE_ID, with a 256-byte length and a 5000 ms timeout.
    ASSERT_EQ(io.getDeviceId_without_open(id, sizeof id), 0);
    EXPECT_STREQ(id, "MFG:Tessaly;MDL:Vireo PA1100N;CMD:PJL;STS:AAAA;");
    EXPECT_GE(bench.findCall({"libusb_control_transfer(dev=2:9", "type=0xa1", "request=0x00", "value=0x0001",
                              "index=0x0000", "length=256", "timeout=5000"}),
              0);

    // Closing twice returns 0 both times, and the second close changes nothing.
    EXPECT_EQ(io.close(), 0);
    EXPECT_FALSE(io.isOpened());
    EXPECT_EQ(io.close(), 0);
    expectNothingHeld();

    // A probe open claims interface 0 after taking it from the kernel, and
    // close gives it back.
    const int detach = bench.findCall({"libusb_detach_kernel_driver(dev=2:9, interface=0) = 0"});
    // Each search starts after the previous hit, so the checks below pin the order detach, claim,
    // release, attach, exit.
    const int claim = bench.findCall({"libusb_claim_interface(dev=2:9, interface=0) = 0"}, detach);
    const int release = bench.findCall({"libusb_release_interface(dev=2:9, interface=0) = 0"}, claim);
    const int attach = bench.findCall({"libusb_attach_kernel_driver(dev=2:9, interface=0) = 0"}, release);
    const int exit = bench.findCall({"libusb_exit()"}, attach);
    EXPECT_GE(detach, 0);
    EXPECT_GT(claim, detach);
    EXPECT_GT(release, claim);
    EXPECT_GT(attach, release);
    EXPECT_GT(exit, attach);
    // No claim ever reached the device at 1:3.
    EXPECT_EQ(bench.findCall({"libusb_claim_interface(dev=1:3"}), -1);
}

TEST_F(UsbTransportTest, UriWithoutSerialTakesTheFirstDeviceWithTheModelsIds)
{
    // A device with another product ID at address 2 is listed first and must be passed over.
    Device otherModel;
    otherModel.address = 2;
    otherModel.pid = 0x0102;
    Device noSerial;
    noSerial.address = 5;
    // "no-serial" makes this device report no serial; it has the model's IDs and comes before
    // address 6, so the model-only URI takes it.
    noSerial.faults = "no-serial";
    Device withSerial;
    withSerial.address = 6;
    bench.describe({otherModel, noSerial, withSerial});

    UsbIO byModel(zeltrak::Variant::Library);
    ASSERT_EQ(byModel.resolveUrl("usb://Tessaly/Vireo%20PA1100N"), 0);
    // getDeviceAddress gives the address as text, "USB" plus three digits, so address 5 reads
    // "USB005".
    EXPECT_STREQ(byModel.getDeviceAddress(), "USB005");

    // A wanted serial never matches a device that has none.
    UsbIO bySerial(zeltrak::Variant::Library);
    ASSERT_EQ(bySerial.resolveUrl(kUri), 0);
    EXPECT_STREQ(bySerial.getDeviceAddress(), "USB006");
    // A device that is found reports isConnected 1.
    EXPECT_EQ(bySerial.isConnected(), 1);

    UsbIO absent(zeltrak::Variant::Library);
    // A serial that no device has still binds; only the open fails.
    ASSERT_EQ(absent.resolveUrl("usb://Tessaly/Vireo%20PA1100N?serial=NOPE"), 0);
    EXPECT_EQ(absent.open(-1), -1);
    // With no device found, the address text is empty and the number is -1.
    EXPECT_STREQ(absent.getDeviceAddress(), "");
    EXPECT_EQ(absent.deviceAddress(), -1);
    EXPECT_EQ(absent.isConnected(), 0);

    // A serial whose model is unknown binds, but the search cannot succeed.
    UsbIO unknownModel(zeltrak::Variant::Library);
    ASSERT_EQ(unknownModel.resolveUrl("usb://Other/Thing?serial=ZT0001"), 0);
    EXPECT_EQ(unknownModel.open(-1), -1);
    expectNothingHeld();
}

TEST_F(UsbTransportTest, DeviceIdLengthIsReadEitherWayAndCutToTheBuffer)
{
    const std::string id = "MFG:Tessaly;MDL:Vireo PA1100N;STS:AAAA;";  // 39 bytes
    struct Case {
        const char* faults;
        int buffer;
        std::string expected;
    };
    // Both byte orders of the length prefix give the same text. In the cut cases the text keeps at
    // most the buffer less 4 bytes: 20 keeps 16, 42 keeps 38, and 43 holds all 39.
    const Case cases[] = {
        {"", 1024, id},
        {"deviceid-le", 1024, id},
        // Longer than the buffer: the text is cut to the buffer less the
        // length bytes and the terminator.
        {"", 20, id.substr(0, 16)},
        {"deviceid-le", 20, id.substr(0, 16)},
        {"", 43, id},
        {"", 42, id.substr(0, 38)},
    };
    for (const Case& c : cases) {
        Device d;
        d.deviceId = id;
        d.faults = c.faults;
        bench.describe({d});
        UsbIO io(zeltrak::Variant::Library);
        ASSERT_EQ(io.resolveUrl(kUri), 0);
        // The buffer is filled with 'x' so a missing terminator would show in c_str.
        std::string buffer(static_cast<size_t>(c.buffer), 'x');
        ASSERT_EQ(io.getDeviceId(buffer.data(), c.buffer), 0) << c.faults << " " << c.buffer;
        EXPECT_EQ(std::string(buffer.c_str()), c.expected) << c.faults << " " << c.buffer;
    }
    expectNothingHeld();
}

TEST_F(UsbTransportTest, CommandPacketsReachThePrinterOverControlRequests)
{
    // This device answers command packets; the logged calls show it at 1:4.
    bench.plugInPrinter();

    UsbIO io(zeltrak::Variant::Library);
    ASSERT_EQ(io.resolveUrl(kUri), 0);
    EXPECT_EQ(io.write(nullptr, 0), -1);  // not opened
    ASSERT_EQ(io.open(-1), 0);

    // Power-off time get: command 0x0107, sub-code 14, no data.
    std::string request = bytes({0x4D, 0x3C, 0x2B, 0x1A, 0x07, 0x01, 0x03, 0x00, 0x13, 0x01, 0x0E});
    // A control write reports the bytes sent, all 11.
    EXPECT_EQ(io.write(request.data(), static_cast<int>(request.size())), 11);
    char reply[12] = {};
    // The answer is 12 bytes: an 11-byte header and one data byte.
    EXPECT_EQ(io.read(reply, sizeof reply), 12);
    // The header of the answer; the data byte is the printer's setting.
    EXPECT_EQ(std::string(reply, 11), bytes({0x4D, 0x3C, 0x2B, 0x1A, 0x07, 0x01, 0x04, 0x00, 0x13, 0x01, 0x00}));
    // Nothing more to say: an empty answer, not an error.
    EXPECT_EQ(io.read(reply, sizeof reply), 0);
    EXPECT_EQ(io.close(), 0);

    // The control write takes bRequest from the packet's first byte (0x4d) and wValue from the
    // next two (0x3c2b), as a vendor OUT to the interface (0x41); the read is a vendor IN (0xc1)
    // with request 0.
    EXPECT_GE(bench.findCall({"type=0x41, request=0x4d, value=0x3c2b, index=0x0000, length=11, timeout=5000",
                              "= 11, data=4d3c2b1a0701030013010e"}),
              0);
    EXPECT_GE(bench.findCall({"type=0xc1, request=0x00, value=0x0000, index=0x0000, length=12, timeout=5000",
                              "= 12, data=4d3c2b1a070104001301"}),
              0);

    // A full open of the model's interface 1 addresses it in wIndex.
    ASSERT_EQ(io.open(1), 0);
    EXPECT_EQ(io.write(request.data(), static_cast<int>(request.size())), 11);
    EXPECT_EQ(io.close(), 0);
    EXPECT_GE(bench.findCall({"libusb_claim_interface(dev=1:4, interface=1) = 0"}), 0);
    // index=0x0100 carries interface 1 in the high byte of wIndex, where the probe open sent
    // 0x0000.
    EXPECT_GE(bench.findCall({"type=0x41", "index=0x0100", "= 11"}), 0);
}

TEST_F(UsbTransportTest, BulkDataBecomeAJobAndBulkCommandsAreAnswered)
{
    bench.plugInPrinter();

    UsbIO io(zeltrak::Variant::Library);
    ASSERT_EQ(io.resolveUrl(kUri), 0);
    ASSERT_EQ(io.open(1), 0);
    // A full open names the device in the marker until close, in the form
    // the scanner driver reads with QSettings.
    {
        // The marker is read while the device is still open, and the QSettings object is scoped so
        // it is gone before the traffic starts.
        QSettings marker(QString::fromStdString(bench.path(zeltrak::paths::kDeviceInUseMarker)),
                         QSettings::NativeFormat);
        EXPECT_EQ(marker.value("Device_Uri").toString().toStdString(), kUri);
    }

    // A PJL header plus 3000 payload bytes goes out in one call, and write_bulk returns the full
    // length.
    std::string job = "\x1b%-12345X@PJL JOB\r\n" + std::string(3000, 'p');
    EXPECT_EQ(io.write_bulk(job.data(), static_cast<int>(job.size())), static_cast<int>(job.size()));
    std::string command = bytes({0x4D, 0x3C, 0x2B, 0x1A, 0x07, 0x01, 0x03, 0x00, 0x13, 0x01, 0x11});
    // A command packet sent over bulk is answered on the bulk IN endpoint.
    EXPECT_EQ(io.write_bulk(command.data(), static_cast<int>(command.size())), 11);
    char reply[12] = {};
    EXPECT_EQ(io.read_bulk(reply, sizeof reply), 12);
    EXPECT_EQ(std::string(reply, 11), bytes({0x4D, 0x3C, 0x2B, 0x1A, 0x07, 0x01, 0x04, 0x00, 0x13, 0x01, 0x00}));
    // Nothing pending: the read runs into its time-out.
    EXPECT_EQ(io.read_bulk(reply, sizeof reply), -7);
    // -7 is LIBUSB_ERROR_TIMEOUT, and the library logs the code.
    EXPECT_NE(bench.libraryLog().find("libusb bulk read error:-7"), std::string::npos);
    EXPECT_EQ(io.close(), 0);
    expectNothingHeld();

    // Data leave on endpoint 0x02 with a 5000 ms timeout; reads come from 0x82 with 30000 ms.
    EXPECT_GE(bench.findCall({"libusb_bulk_transfer(dev=1:4, endpoint=0x02", "timeout=5000",
                              "= 0 transferred=" + std::to_string(job.size())}),
              0);
    EXPECT_GE(bench.findCall({"libusb_bulk_transfer(dev=1:4, endpoint=0x82", "timeout=30000", "= 0 transferred=12"}),
              0);
    // The job file appears some time after the transfer, so the test polls for it before comparing
    // its bytes with what was sent.
    ASSERT_TRUE(testsupport::wait_until([&] { return testsupport::exists(bench.jobDir() + "/usb/job-1.bin"); }));
    EXPECT_EQ(testsupport::read_file(bench.jobDir() + "/usb/job-1.bin"), job);
}

TEST_F(UsbTransportTest, FaultsOfTheDeviceComeBackAsLibusbCodesWithTheirTexts)
{
    struct Case {
        const char* faults;
        int interface;
        int result;
        std::vector<std::string> log;
    };
    // -6 is LIBUSB_ERROR_BUSY and -3 LIBUSB_ERROR_ACCESS; unplugged and denied opens give -1, and
    // the unconfigured device gives 1. Each case expects its libusb text and the name of the step
    // that failed.
    const Case cases[] = {
        {"busy", -1, -6,
         {"libusb: libusb complained: Resource busy\n", "Maybe the kernel scanner driver claims the scanner's interface?",
          "libusb can not claim interface:0"}},
        {"access", 0, -3, {"libusb: Make sure you run as root or set appropriate permissions\n", "libusb can not config"}},
        {"unconfigured", -1, 1, {"libusb: Device not configured?\n", "libusb can not config"}},
        {"unplugged", 1, -1, {}},
        {"open-denied", -1, -1, {}},
    };
    for (const Case& c : cases) {
        Device d;
        d.faults = c.faults;
        bench.describe({d});
        UsbIO io(zeltrak::Variant::Library);
        ASSERT_EQ(io.resolveUrl(kUri), 0);
        // The cases cover the probe open (-1) and full opens of interfaces 0 and 1.
        EXPECT_EQ(io.open(c.interface), c.result) << c.faults;
        EXPECT_FALSE(io.isOpened());
        for (const std::string& text : c.log)
            EXPECT_NE(bench.libraryLog().find(text), std::string::npos) << c.faults << ": " << text;
        // A failed open must leave both locks free and the marker empty.
        expectNothingHeld();
    }
}

TEST_F(UsbTransportTest, TimeOutsAndUnplugsOfAnOpenDeviceReachTheCaller)
{
    // d is described again below with new faults, which changes the device the already open handle
    // uses.
    Device d;
    bench.describe({d});
    UsbIO io(zeltrak::Variant::Library);
    ASSERT_EQ(io.resolveUrl(kUri), 0);
    ASSERT_EQ(io.open(-1), 0);

    d.faults = "timeout";
    bench.describe({d});
    char buffer[64] = "something";
    // A timed-out control write returns -7, and afterwards the buffer starts with 0.
    EXPECT_EQ(io.write(buffer, 11), -7);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(io.read(buffer, sizeof buffer), -7);
    // The device-ID read returns -1, not the libusb code, and leaves the buffer empty.
    EXPECT_EQ(io.getDeviceId_without_open(buffer, sizeof buffer), -1);
    EXPECT_STREQ(buffer, "");
    const std::string log = bench.libraryLog();
    EXPECT_NE(log.find("libusb: control write error:-7"), std::string::npos);
    EXPECT_NE(log.find("libusb: control read error:-7"), std::string::npos);
    EXPECT_NE(log.find("libusb: get device id error:-7"), std::string::npos);

    d.faults = "unplugged";
    bench.describe({d});
    // -4 is LIBUSB_ERROR_NO_DEVICE.
    EXPECT_EQ(io.write(buffer, 11), -4);
    // Close still succeeds after the unplug and releases both locks and the marker.
    EXPECT_EQ(io.close(), 0);
    expectNothingHeld();
    EXPECT_EQ(io.open(-1), -1);  // gone from the bus
}

TEST_F(UsbTransportTest, AnUnreachableSchedulerCountsAsPrinting)
{
    bench.describe({Device()});
    // The variable is saved and set back afterwards so the rest of the process sees the scheduler
    // it started with.
    const std::string saved = std::getenv("CUPS_SERVER") ? std::getenv("CUPS_SERVER") : "";
    setenv("CUPS_SERVER", (bench.root() + "/no-such-cups.sock").c_str(), 1);
    // cupsSetServer(nullptr) makes CUPS drop its cached server and take the default again, now
    // from CUPS_SERVER.
    cupsSetServer(nullptr);
    UsbIO io(zeltrak::Variant::Library);
    ASSERT_EQ(io.resolveUrl(kUri), 0);
    // open returns 1 without any libusb_open: the unreachable scheduler stops the open before the
    // device is touched.
    EXPECT_EQ(io.open(-1), 1);
    setenv("CUPS_SERVER", saved.c_str(), 1);
    cupsSetServer(nullptr);
    expectNothingHeld();
    EXPECT_EQ(bench.findCall({"libusb_open"}), -1);
}

TEST_F(UsbTransportTest, LockAndMarkerFilesAreNeverFollowedThroughLinks)
{
    bench.describe({Device()});
    const std::string target = bench.root() + "/victim";
    testsupport::write_file(target, "keep");
    // The access-lock path is made a symlink to a file outside the lock directory.
    ASSERT_EQ(symlink(target.c_str(), bench.path(zeltrak::paths::kUsbAccessLock).c_str()), 0);
    UsbIO io(zeltrak::Variant::Library);
    ASSERT_EQ(io.resolveUrl(kUri), 0);
    // open refuses the linked lock with 256 and logs it.
    EXPECT_EQ(io.open(-1), 256);
    EXPECT_NE(bench.libraryLog().find("can not open locked file:"), std::string::npos);

    unlink(bench.path(zeltrak::paths::kUsbAccessLock).c_str());
    // A symlinked marker does not stop the open, and the target keeps its contents through the
    // open and the close.
    ASSERT_EQ(symlink(target.c_str(), bench.path(zeltrak::paths::kDeviceInUseMarker).c_str()), 0);
    EXPECT_EQ(io.open(0), 0);
    EXPECT_EQ(io.close(), 0);
    EXPECT_EQ(testsupport::read_file(target), "keep");

    // Created by this process, the files are open to every user.
    EXPECT_EQ(testsupport::file_mode(bench.path(zeltrak::paths::kUsbAccessLock)), 0666u);
    EXPECT_EQ(testsupport::file_mode(bench.path(zeltrak::paths::kScannerLock)), 0666u);
}

TEST_F(UsbTransportTest, ApiAloneConfiguresTheClaimedInterfacesEndpoints)
{
    bench.describe({Device()});
    // UsbApi is used without UsbIO: init, then open by vendor, product and serial, then config.
    UsbApi api(zeltrak::Variant::Library);
    ASSERT_EQ(api.init(), 0);
    ASSERT_EQ(api.open(0x3A1B, 0x0101, "ZT0001"), 0);
    // Interface -1 is refused with -1, and an interface the device lacks gives 1.
    EXPECT_EQ(api.config(-1), -1);
    EXPECT_EQ(api.config(2), 1);  // no such interface
    // Configuring interface 1 claims it and selects bulk OUT 0x02 and bulk IN 0x82.
    ASSERT_EQ(api.config(1), 0);
    EXPECT_EQ(api.claimedInterface(), 1);
    EXPECT_EQ(api.bulkOutEndpoint(), 0x02);
    EXPECT_EQ(api.bulkInEndpoint(), 0x82);
    int address = 0, bus = 0;
    EXPECT_EQ(api.getDeviceAddress(&address, &bus), 0);
    EXPECT_EQ(address, 4);
    EXPECT_EQ(bus, 1);
    api.close();
    EXPECT_FALSE(api.isOpen());
    api.exit();
    // The kernel held the configuration, which counts as success.
    EXPECT_GE(bench.findCall({"libusb_set_configuration(dev=1:4, configuration=1) = -6"}), 0);
    // Interface 1 has no kernel driver to give back.
    EXPECT_GE(bench.findCall({"libusb_attach_kernel_driver(dev=1:4, interface=1) = -5"}), 0);
}

}  // namespace
