// The supported-model table and its three look-ups, in both variants.
#include "common/Log.h"
#include "common/Variant.h"
#include "device/UIConfig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <unistd.h>

namespace {

// Builds a queue record whose name is always "zq", a value the log check in the last test depends
// on. snprintf truncates over-long text to the field and always NUL-terminates it. The
// value-initialised struct leaves every other field zero. The default URI is a plain IPv4 socket
// address, so in the look-ups below only the make-and-model decides the result.
Printer_struct queue(const char* makeAndModel, const char* uri = "socket://192.0.2.7:9100")
{
    Printer_struct p {};
    std::snprintf(p.name, sizeof p.name, "zq");
    std::snprintf(p.makeAndModel, sizeof p.makeAndModel, "%s", makeAndModel);
    std::snprintf(p.deviceUri, sizeof p.deviceUri, "%s", uri);
    return p;
}

class ModelTableTest : public testing::Test {
protected:
    // Setting the variant back to Library both before and after each test means a test that
    // switches the process to Tool, as the last one does, cannot leak that into the tests that
    // follow.
    void SetUp() override { zeltrak::set_variant(zeltrak::Variant::Library); }
    void TearDown() override { zeltrak::set_variant(zeltrak::Variant::Library); }
};

TEST_F(ModelTableTest, SeriesByMakeAndModelPrefix)
{
    struct Case {
        const char* makeAndModel;
        int series;
    };
    // The model text must begin the make-and-model exactly and case-sensitively, and anything may
    // follow it, such as " Chinese" or ", 1.0". A text that only contains the model, or stops one
    // character short of it, gives series 0.
    const Case cases[] = {
        {"Tessaly Vireo PA1100N", 17},
        {"Tessaly Vireo PA1200DN", 21},
        {"Tessaly Vireo PB41DN", 21},
        {"Tessaly Vireo PB52DN Chinese", 21},
        {"Tessaly Vireo PC410DN, 1.0", 22},
        {"Tessaly Vireo PC520DN", 22},
        {"tessaly vireo pb52dn", 0},       // case matters
        {"HP Tessaly Vireo PC520DN", 0},   // a prefix, not anywhere
        {"Tessaly Vireo PC520", 0},        // shorter than the model text
        {"Tessaly Vireo PA1100", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        Printer_struct p = queue(c.makeAndModel);
        EXPECT_EQ(UIConfig::getModelSerial(&p), c.series) << c.makeAndModel;
        // isDeviceSupported must be 1 exactly when a series was found, so for these plain socket
        // URIs the two look-ups agree on every case.
        EXPECT_EQ(UIConfig::isDeviceSupported(&p), c.series ? 1 : 0) << c.makeAndModel;
    }
    // A null printer gives 0 rather than being dereferenced.
    EXPECT_EQ(UIConfig::getModelSerial(nullptr), 0);
}

TEST_F(ModelTableTest, LinkLocalIpv6HostsAreNotSupported)
{
    struct Case {
        const char* uri;
        int supported;
    };
    // Support also depends on the URI. A bracketed host that begins with fe80, in any letter case,
    // is refused even for a supported model. A global IPv6 address, a host name that merely starts
    // with "fe80" and a USB URI are all accepted.
    const Case cases[] = {
        {"socket://[fe80::1%25eth0]:9100", 0},
        {"ipp://[FE80::a00:27ff:fe4e:66a1]/ipp/print", 0},
        {"socket://[Fe80::1]", 0},
        {"socket://[2001:db8::5]:9100", 1},
        {"socket://fe80.example.com", 1},  // a host name, not a bracketed address
        {"usb://Tessaly/Vireo%20PC520DN?serial=A1", 1},
    };
    for (const Case& c : cases) {
        Printer_struct p = queue("Tessaly Vireo PC520DN", c.uri);
        EXPECT_EQ(UIConfig::isDeviceSupported(&p), c.supported) << c.uri;
    }
}

TEST_F(ModelTableTest, UsbIdsByModelWordInTableOrder)
{
    struct Case {
        const char* text;
        int pid;
    };
    // Unlike the prefix rule above, getpidvid finds the model word anywhere in the text, including
    // inside a percent-encoded USB URI. It walks the table in order, so in the last case PA1100N
    // wins although PC520DN comes first in the string.
    const Case cases[] = {
        {"usb://Tessaly/Vireo%20PA1100N?serial=1", 0x0101},
        {"Tessaly Vireo PA1200DN", 0x0102},
        {"Vireo PB41DN", 0x0103},
        {"PB52DN", 0x0104},
        {"usb://Tessaly/Vireo%20PC410DN", 0x0105},
        {"usb://Tessaly/Vireo%20PC520DN?serial=X", 0x0106},
        {"xxPC520DNxx then PA1100N", 0x0101},  // the table's first hit wins
    };
    std::set<int> seen;
    for (const Case& c : cases) {
        // iface starts at -5 so the test can tell whether the call wrote it: a hit sets it to 1.
        int pid = 0, vid = 0, iface = -5;
        EXPECT_EQ(UIConfig::getpidvid(QString::fromLatin1(c.text), pid, vid, iface), 0) << c.text;
        EXPECT_EQ(pid, c.pid) << c.text;
        EXPECT_EQ(vid, 0x3A1B);
        EXPECT_EQ(iface, 1);
        seen.insert(pid);
    }
    // Six distinct product IDs for the six cases that name different models show that no two table
    // entries share one.
    EXPECT_EQ(seen.size(), 6u);

    // A miss, whether a shortened word, a lower-case word or empty text, returns -1 and sets pid
    // to -1. It still fills in the vendor ID and leaves the interface at -5.
    for (const char* miss : {"PA1100", "usb://Tessaly/Vireo%20pa1100n", ""}) {
        int pid = 0, vid = 0, iface = -5;
        EXPECT_EQ(UIConfig::getpidvid(QString::fromLatin1(miss), pid, vid, iface), -1) << miss;
        EXPECT_EQ(pid, -1);
        EXPECT_EQ(vid, 0x3A1B);
        EXPECT_EQ(iface, -5);
    }
}

TEST_F(ModelTableTest, ToolAcceptsEveryPrinterAndKnowsNoUsbIds)
{
    // mkstemp creates a unique empty file. Its descriptor is closed at once because only the path
    // is handed on to the logger.
    char path[] = "/tmp/zeltrak-model-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    unsetenv("ZELTRAK_ROOT");
    // Asked for explicitly, each variant answers as its own whatever the
    // process's variant is.
    Printer_struct other = queue("Other Maker Model 9", "socket://[fe80::1]");
    int toolPid = 0, toolVid = 0, toolIface = 7;
    // An explicit Tool argument answers as Tool while the process is still Library: no USB IDs,
    // pid -1.
    EXPECT_EQ(UIConfig::getpidvid("usb://Tessaly/Vireo%20PC520DN", toolPid, toolVid, toolIface, zeltrak::Variant::Tool), -1);
    EXPECT_EQ(toolPid, -1);
    zeltrak::set_variant(zeltrak::Variant::Tool);
    // The other direction: with the process now Tool, an explicit Library check still refuses the
    // unknown model on a link-local URI.
    EXPECT_EQ(UIConfig::isDeviceSupported(&other, zeltrak::Variant::Library), 0);
    // log_file is set before log_init, and both come after the explicit-variant calls above, so
    // the file holds only what the calls below write.
    log_file = path;
    ASSERT_EQ(log_init(), 0);

    EXPECT_EQ(UIConfig::isDeviceSupported(&other), 1);
    int pid = 0, vid = 0, iface = 7;
    // The Tool miss differs from a library miss: vid is also set to -1 and iface is overwritten
    // with 0.
    EXPECT_EQ(UIConfig::getpidvid("usb://Tessaly/Vireo%20PC520DN", pid, vid, iface), -1);
    EXPECT_EQ(pid, -1);
    EXPECT_EQ(vid, -1);
    EXPECT_EQ(iface, 0);

    FILE* f = fopen(path, "r");
    char text[256] = {};
    ASSERT_NE(f, nullptr);
    (void)fread(text, 1, sizeof text - 1, f);
    fclose(f);
    unlink(path);
    // The file must hold exactly the one line written when the Tool variant accepted the printer,
    // named by its queue "zq" and its model. The getpidvid call adds nothing.
    EXPECT_STREQ(text, "found device name:zq \n\tmodel:Other Maker Model 9\n");
}

}  // namespace
