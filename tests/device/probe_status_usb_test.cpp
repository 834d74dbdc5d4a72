// zeltrak-probe status over the emulated USB bus: every field of a USB printer's status, and a device in use.
#include "PrivateCupsd.h"
#include "ProgramRun.h"
#include "UsbBench.h"

#include "device/UsbIO.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

using namespace testsupport;

namespace {

// The status bytes behind the STS value below, by field:
//   toner K C M Y 80 80 80 80, drum 7f, cover 00, tray ff, paper size 01,
//   output tray 00, state 6a; owner "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345" (all
//   32 bytes, no terminator); document "a<TAB>b"; error ff 80; printing page
//   ffff; copies 0001; total counter ffffffff; 16 reserved zeros; paper type
//   ff, non-genuine toner 00, scanner part 80, physical state 01, low-toner
//   alert ff; 3 reserved zeros.
const char* const kStatusId =
    "MFG:Tessaly;MDL:Vireo PA1100N;CMD:PJL;STS:gICAgH8A/wEAakFCQ0RFRkdISUpLTE1OT1BRUlNUVVZXWFlaMDEyMzQ1YQliAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAD/gP//AQD/////AAAAAAAAAAAAAAAAAAAAAP8AgAH/AAAA;";

const char* const kExpected =
    "# PRINTER_STATUS\n"
    "TonelStatusLevelK: 128\n"
    "TonelStatusLevelC: 128\n"
    "TonelStatusLevelM: 128\n"
    "TonelStatusLevelY: 128\n"
    "DrumStatusLifeRemain: 127\n"
    "CoverStatusFlags: 0\n"
    "PaperTrayStatus: 255\n"
    "PaperSize: 1\n"
    "OutputTrayLevel: 0\n"
    "PrinterStatus: 106\n"
    "OwnerName: ABCDEFGHIJKLMNOPQRSTUVWXYZ012345\n"
    "DocuName: a\\x09b\n"
    "ErrorCodeGroup: 255\n"
    "ErrorCodeID: 128\n"
    "PrintingPage: 65535\n"
    "Copies: 1\n"
    "TotalCounter: 4294967295\n"
    "PaperType: 255\n"
    "NonBrixTonerMode: 0\n"
    "AioStatus: 128\n"
    "bPhyPrinterStatus: 1\n"
    "LowTonerAlert: 255\n"
    "# PrinterStatus_struct\n"
    "PrinterStatus: 106\n"
    "trayPaperTrayStatus: 1\n"
    "TonelStatusLevelC: -1\n"
    "TonelStatusLevelM: -1\n"
    "TonelStatusLevelY: -1\n"
    "TonelStatusLevelK: -1\n"
    "ErrorCodeGroup: 255\n"
    "ErrorCodeID: 128\n"
    "PaperSize: 1\n"
    "PaperType: 255\n"
    "NonBrixTonerMode: 0\n"
    "LowTonerAlert: 255\n"
    "job: 1\n"
    "drum: 127\n";

class ProbeStatusUsb : public testing::Test {
protected:
    void SetUp() override
    {
        // The transport asks CUPS before it opens a device.
        ASSERT_TRUE(testsupport::shared_cupsd().ok()) << "no private cupsd: " << testsupport::shared_cupsd().error();
        ASSERT_TRUE(testsupport::usb_emulation_loaded()) << "run with LD_LIBRARY_PATH naming the USB emulation's folder";
        Device printer;
        printer.deviceId = kStatusId;
        bench.describe({printer});
    }

    static RunResult status(const std::string& target)
    {
        if (target.rfind("usb://", 0) == 0)
            return run({std::string(ZELTRAK_PROBE), "status", "--uri", target});
        return run({std::string(ZELTRAK_PROBE), "status", target});
    }

    UsbBench bench;
};

TEST_F(ProbeStatusUsb, PrintsEveryFieldByUriAndByQueue)
{
    RunResult byUri = status(kUri);
    EXPECT_EQ(byUri.status, 0) << byUri.err;
    EXPECT_EQ(byUri.out, kExpected);

    const std::string queue = "ZtStatusUsb" + std::to_string(getpid());
    ASSERT_EQ(run({"lpadmin", "-p", queue, "-E", "-v", kUri}).status, 0);
    RunResult byQueue = status(queue);
    run({"lpadmin", "-x", queue});
    EXPECT_EQ(byQueue.status, 0) << byQueue.err;
    EXPECT_EQ(byQueue.out, kExpected);
}

TEST_F(ProbeStatusUsb, ADeviceInUseGivesItsCodeAndNoFields)
{
    // A full open elsewhere (here: this process, as a scan would) marks the
    // device in use; a status read must not queue behind it.
    UsbIO holder(zeltrak::Variant::Library);
    ASSERT_EQ(holder.resolveUrl(kUri), 0);
    ASSERT_EQ(holder.open(0), 0);
    RunResult busy = status(kUri);
    holder.close();
    EXPECT_EQ(busy.status, 1);
    EXPECT_EQ(busy.out, "");
    EXPECT_EQ(busy.err, std::string("zeltrak-probe: status: no device ID from ") + kUri +
                            " by USB: error 106: the USB device is in use (scanning, or opened by another program)\n");

    RunResult released = status(kUri);
    EXPECT_EQ(released.status, 0) << released.err;
    EXPECT_EQ(released.out, kExpected);
}

TEST_F(ProbeStatusUsb, AnIdWithoutStatusFieldIsNamed)
{
    Device printer;
    printer.deviceId = "MFG:Tessaly;MDL:Vireo PA1100N;CMD:PJL;";
    bench.describe({printer});
    RunResult r = status(kUri);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("error 65: the device ID has no status field\n"), std::string::npos) << r.err;
}

}  // namespace
