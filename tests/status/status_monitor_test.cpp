// Status from a device through a transport, and the unknown state when it fails.
#include "common/Variant.h"
#include "device/DeviceIO.h"
#include "device/DeviceIOManager.h"
#include "status/DeviceStatus.h"
#include "status/StatusConversion.h"
#include "status/StatusMonitor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A transport that answers the device-ID query with a fixed text or code.
class ScriptedDevice : public DeviceIO {
public:
    // Text copied into the caller's buffer when result is 0.
    std::string id;
    // When this is nonzero, getDeviceId returns it before copying anything, so the buffer stays as
    // the caller left it.
    int result = 0;
    // Counts getDeviceId calls; the tool-variant test expects none.
    int queries = 0;
    // Buffer length of the last query; the tests expect 1024.
    int lastLen = 0;
    // The bound URL at the moment of the query, which the tests compare with the printer's device
    // URI.
    std::string boundTo;

    int type() override { return TYPE_USB; }
    int close() override { return 0; }
    int write(char*, int) override { return -1; }
    int read(char*, int) override { return -1; }
    int getDeviceId_without_open(char*, int) override { return -1; }
    int write_bulk(char*, int) override { return -1; }
    int read_bulk(char*, int) override { return -1; }
    using DeviceIO::getDeviceAddress;
    using DeviceIO::getDeviceId;
    using DeviceIO::isConnected;
    using DeviceIO::open;
    // Opening and the connection check succeed. The using declarations above keep the base class's
    // other overloads of these names visible beside these overrides.
    int open(int) override { return 0; }
    int isConnected() override { return 1; }
    const char* getDeviceAddress() override { return "USB001"; }
    int getDeviceId(char* buf, int len) override
    {
        ++queries;
        lastLen = len;
        boundTo = boundUrl();
        if (result != 0)
            return result;
        // Copies at most len bytes of the text, so an ID longer than the buffer is cut at len.
        std::strncpy(buf, id.c_str(), static_cast<size_t>(len));
        return 0;
    }
};

class OneDeviceManager : public DeviceIOManager {
public:
    DeviceIO* device = nullptr;
    int handedOut = 0;
    // Ignores the printer and returns whatever device is set, null included.
    DeviceIO* getDevice(Printer_struct*) override
    {
        ++handedOut;
        return device;
    }
};

Printer_struct printer(const char* uri)
{
    Printer_struct p;
    // Zeroed so that every field not set here reads 0 or empty.
    std::memset(&p, 0, sizeof p);
    std::strcpy(p.name, "Vireo");
    std::strcpy(p.deviceUri, uri);
    return p;
}

// The unknown state: state 255, tray 1, every level -1, 255 elsewhere.
void expect_unknown(const PrinterStatus_struct& s)
{
    EXPECT_EQ(s.PrinterStatus, 255);
    EXPECT_EQ(s.trayPaperTrayStatus, 1);
    EXPECT_EQ(s.TonelStatusLevelC, -1);
    EXPECT_EQ(s.TonelStatusLevelM, -1);
    EXPECT_EQ(s.TonelStatusLevelY, -1);
    EXPECT_EQ(s.TonelStatusLevelK, -1);
    EXPECT_EQ(s.drum, -1);
    for (int v : {s.ErrorCodeGroup, s.ErrorCodeID, s.PaperSize, s.PaperType, s.NonBrixTonerMode, s.LowTonerAlert,
                  s.job})
        EXPECT_EQ(v, 255);
}

TEST(DeviceStatus, ReadsTheIdOfTheBoundPrinterAndDecodesIt)
{
    ScriptedDevice dev;
    dev.id = "MFG:Tessaly;STS:ZAAAAAAAAAAAyA==;";  // K 100, state 0xC8 at offset 9
    Printer_struct p = printer("usb://Tessaly/Vireo?serial=1");
    PRINTER_STATUS raw;
    // Zeroed so that bytes the short ID does not cover read 0.
    std::memset(&raw, 0, sizeof raw);
    ASSERT_EQ(getStatusFromDevice(&dev, &p, &raw), 0);
    // The device ID is read into a 1024-byte buffer.
    EXPECT_EQ(dev.lastLen, 1024);
    // The transport was already bound to the printer's device URI when it was queried.
    EXPECT_EQ(dev.boundTo, p.deviceUri);
    EXPECT_EQ(raw.TonelStatusLevelK, 0x64);
    EXPECT_EQ(raw.PrinterStatus, 0xC8);
}

TEST(DeviceStatus, TransportCodesPassUpAndLeaveTheRecord)
{
    // Each transport code, positive or negative, passes up unchanged, and the 0x42 fill shows that
    // the raw record was not written.
    for (int code : {1, 106, 256, -1}) {
        ScriptedDevice dev;
        dev.result = code;
        Printer_struct p = printer("usb://x");
        PRINTER_STATUS raw;
        std::memset(&raw, 0x42, sizeof raw);
        EXPECT_EQ(getStatusFromDevice(&dev, &p, &raw), code);
        EXPECT_EQ(raw.PrinterStatus, 0x42);
    }
    Printer_struct p = printer("usb://x");
    PRINTER_STATUS raw;
    // The cast selects the DeviceIO overload, because a bare nullptr would match the manager
    // overload as well.
    EXPECT_EQ(getStatusFromDevice(static_cast<DeviceIO*>(nullptr), &p, &raw), -1);
    OneDeviceManager none;
    // A manager that hands out no device also gives -1.
    EXPECT_EQ(getStatusFromDevice(&none, &p, &raw), -1);
}

TEST(StatusMonitor, FailedQueriesGiveTheUnknownStateAndTheirCode)
{
    struct Case {
        const char* id;
        int result;
        int expect;
    };
    // A busy device, a locked one, and an ID without a status field.
    for (Case c : {Case{"", 106, 106}, Case{"", 256, 256}, Case{"MFG:Tessaly;MDL:Vireo;", 0, -1}}) {
        ScriptedDevice dev;
        dev.id = c.id;
        dev.result = c.result;
        Printer_struct p = printer("usb://x");
        PrinterStatus_struct out;
        std::memset(&out, 0, sizeof out);
        // The transport's code passes up, and an ID without a status field gives the decoder's -1.
        // Unlike the raw record above, the zeroed output still ends in the unknown state.
        EXPECT_EQ(StatusMonitor::getDeviceStatus(&dev, &p, &out), c.expect);
        expect_unknown(out);
    }
}

TEST(StatusMonitor, InfoAndManagerFormsFillTheStatusPart)
{
    ScriptedDevice dev;
    dev.id = "STS:ZAAAAAAAAAAAyA==";
    OneDeviceManager manager;
    manager.device = &dev;
    PrinterInfo_struct info;
    std::memset(&info, 0, sizeof info);
    info.printer = printer("usb://x");
    // The manager form asks the manager for a transport once and writes the converted status into
    // the info's status part: 0xC8 becomes 200 and K 0x64 becomes 100.
    ASSERT_EQ(StatusMonitor::getDeviceStatus(&manager, &info), 0);
    EXPECT_EQ(manager.handedOut, 1);
    EXPECT_EQ(info.status.PrinterStatus, 200);
    EXPECT_EQ(info.status.TonelStatusLevelK, 100);
    // The connection status is not the printer's state.
    EXPECT_EQ(info.printer.status, 0);

    // Null arguments leave the output alone, and so does a manager without a
    // transport for the printer (the transport is an argument like the others).
    PrinterStatus_struct untouched;
    // Filled with 0x11 so that any write shows; each int field then reads 0x11111111.
    std::memset(&untouched, 0x11, sizeof untouched);
    OneDeviceManager empty;
    EXPECT_EQ(StatusMonitor::getDeviceStatus(&empty, &info.printer, &untouched), -1);
    EXPECT_EQ(StatusMonitor::getDeviceStatus(static_cast<DeviceIO*>(nullptr), &info.printer, &untouched), -1);
    EXPECT_EQ(StatusMonitor::getDeviceStatus(static_cast<DeviceIOManager*>(nullptr), &info.printer, &untouched), -1);
    // A null printer is rejected in the same way.
    EXPECT_EQ(StatusMonitor::getDeviceStatus(&dev, nullptr, &untouched), -1);
    EXPECT_EQ(untouched.PrinterStatus, 0x11111111);
    EXPECT_EQ(untouched.TonelStatusLevelK, 0x11111111);
}

// The tool fetches no device status through this path: it only obtains the
// transport, and converts nothing. Asked explicitly in a library process, or
// through the published entry points in a tool process.
TEST(StatusMonitor, ToolVariantOnlyObtainsTheTransport)
{
    // Runs once with the variant passed explicitly and once with it set for the whole process.
    for (const bool explicitVariant : {true, false}) {
        SCOPED_TRACE(explicitVariant ? "explicit variant" : "process variant");
        ScriptedDevice dev;
        // A query would fail with 106, so either a nonzero result or a query count above 0 would
        // show that the device was asked.
        dev.result = 106;
        OneDeviceManager manager;
        manager.device = &dev;
        Printer_struct p = printer("usb://x");
        PrinterStatus_struct out;
        std::memset(&out, 0x11, sizeof out);
        PRINTER_STATUS raw;
        std::memset(&raw, 0, sizeof raw);
        int viaManager, parsed, stored;
        if (explicitVariant) {
            const zeltrak::Variant tool = zeltrak::Variant::Tool;
            viaManager = StatusMonitor::getDeviceStatus(&manager, &p, &out, tool);
            parsed = zeltrak::parsePrinterStatus(&raw, &out, tool);
            stored = StatusMonitor::getPrinterStatus("Vireo", &out, tool);
        } else {
            // set_variant changes the variant of the whole process, so it is set back to Library
            // right after these calls and later tests run in library mode.
            zeltrak::set_variant(zeltrak::Variant::Tool);
            viaManager = StatusMonitor::getDeviceStatus(&manager, &p, &out);
            parsed = parsePrinterStatus(&raw, &out);
            stored = StatusMonitor::getPrinterStatus("Vireo", &out);
            zeltrak::set_variant(zeltrak::Variant::Library);
        }
        // The manager form still hands out one transport and returns 0 without querying it.
        EXPECT_EQ(viaManager, 0);
        EXPECT_EQ(manager.handedOut, 1);
        EXPECT_EQ(dev.queries, 0);
        // Parsing and the store read both return 0 yet leave the 0x11 fill in place.
        EXPECT_EQ(parsed, 0);
        EXPECT_EQ(stored, 0);
        EXPECT_EQ(out.PrinterStatus, 0x11111111);
    }
}

}  // namespace
