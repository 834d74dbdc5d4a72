// DeviceIO's shared behaviour, DeviceManager's choice of transport, device_init.
#include "common/Variant.h"
#include "device/DeviceIO.h"
#include "device/DeviceInit.h"
#include "device/DeviceManager.h"
#include "device/TransportRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A transport that records what was asked of it and answers as configured.
class FakeIO : public DeviceIO {
public:
    using DeviceIO::getDeviceAddress;
    using DeviceIO::getDeviceId;
    using DeviceIO::isConnected;
    using DeviceIO::open;

    // Each fake enters all() when built and leaves it when destroyed, so tests can count the
    // transports a manager creates and deletes.
    explicit FakeIO(int kind) : kind(kind) { all().push_back(this); }
    ~FakeIO() override { std::erase(all(), this); }

    static std::vector<FakeIO*>& all()
    {
        static std::vector<FakeIO*> objects;
        return objects;
    }

    int type() override { return kind; }
    int close() override { return 0; }
    int write(char*, int len) override { return len; }
    // Records each requested length and returns 0 without filling the buffer, so device_init's
    // drain shows up in reads.
    int read(char*, int len) override
    {
        reads.push_back(len);
        return 0;
    }
    int getDeviceId_without_open(char* buf, int len) override
    {
        ++idQueries;
        // The buffer is filled only on success and when it has room; every call counts in
        // idQueries.
        if (idResult == 0 && len > 0)
            std::snprintf(buf, static_cast<size_t>(len), "MFG:Tessaly;");
        return idResult;
    }
    int write_bulk(char*, int len) override { return len; }
    int read_bulk(char*, int len) override { return len; }
    int open(int mode) override
    {
        openedWith = mode;
        return 0;
    }
    int resolveUrl(const char* uri) override
    {
        ++resolves;
        // A URI containing "unresolvable" fails before the base binding runs, so the binding
        // already held stays in place.
        if (uri && std::strstr(uri, "unresolvable"))
            return -1;
        return DeviceIO::resolveUrl(uri);
    }
    int isConnected() override { return connected; }
    int getDeviceId(char* buf, int len) override { return getDeviceId_without_open(buf, len); }
    const char* getDeviceAddress() override { return address.c_str(); }

    int kind;
    int idResult = 0;
    int connected = 0;
    int resolves = 0;
    int idQueries = 0;
    // Stays -99 until open(int) runs, which shows whether a printer form went on to open.
    int openedWith = -99;
    std::string address = "192.0.2.7";
    std::vector<int> reads;
};

// The variant each factory was last asked for.
zeltrak::Variant askedUsb = zeltrak::Variant::Library;
zeltrak::Variant askedNet = zeltrak::Variant::Library;

// The USB fake is connected and reports "USB004", which the connect-status test reads back.
DeviceIO* make_usb(zeltrak::Variant variant)
{
    askedUsb = variant;
    auto* io = new FakeIO(DeviceIO::TYPE_USB);
    io->address = "USB004";
    io->connected = 1;
    return io;
}

// The network fake stays disconnected, with the default address.
DeviceIO* make_net(zeltrak::Variant variant)
{
    askedNet = variant;
    return new FakeIO(DeviceIO::TYPE_NETWORK);
}

// "%s" keeps a URI with % escapes from being read as a format, and snprintf cuts it to the field's
// size.
Printer_struct printer_with(const char* uri)
{
    Printer_struct p {};
    std::snprintf(p.name, sizeof p.name, "zq");
    std::snprintf(p.deviceUri, sizeof p.deviceUri, "%s", uri);
    return p;
}

// Installs the fakes for one test and puts back whatever was registered.
class DeviceManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // register_transport returns the factory it replaces, which TearDown puts back so other
        // tests see the original transports.
        m_oldUsb = register_transport(DeviceIO::TYPE_USB, make_usb);
        m_oldNet = register_transport(DeviceIO::TYPE_NETWORK, make_net);
    }
    void TearDown() override
    {
        register_transport(DeviceIO::TYPE_USB, m_oldUsb);
        register_transport(DeviceIO::TYPE_NETWORK, m_oldNet);
        zeltrak::set_variant(zeltrak::Variant::Library);
    }
    DeviceIOFactory m_oldUsb = nullptr;
    DeviceIOFactory m_oldNet = nullptr;
};

TEST_F(DeviceManagerTest, SchemeDecidesTheTransport)
{
    struct Case {
        const char* uri;
        int type;
    };
    const Case cases[] = {
        {"usb://Tessaly/Vireo%20PC520DN?serial=A1", DeviceIO::TYPE_USB},
        {"usb://", DeviceIO::TYPE_USB},
        {"USB://Tessaly/Vireo%20PC520DN", DeviceIO::TYPE_NETWORK},
        {"usb:/Tessaly", DeviceIO::TYPE_NETWORK},
        {"socket://192.0.2.7:9100", DeviceIO::TYPE_NETWORK},
        {"dnssd://Vireo._pdl-datastream._tcp.local/", DeviceIO::TYPE_NETWORK},
        {"", DeviceIO::TYPE_NETWORK},
    };
    DeviceManager manager(zeltrak::Variant::Library);
    for (const Case& c : cases) {
        EXPECT_EQ(DeviceManager::getDeviceType(c.uri), c.type) << c.uri;
        Printer_struct p = printer_with(c.uri);
        DeviceIO* io = manager.getDevice(&p);
        ASSERT_NE(io, nullptr) << c.uri;
        EXPECT_EQ(io->type(), c.type) << c.uri;
        // Each getDevice binds the printer's URI, even an empty one.
        EXPECT_STREQ(io->boundUrl(), c.uri);
    }
    EXPECT_EQ(DeviceManager::getDeviceType(nullptr), DeviceIO::TYPE_NETWORK);
    EXPECT_EQ(manager.getDevice(nullptr), nullptr);
}

TEST_F(DeviceManagerTest, ManagerOwnsOneTransportOfEachKindAndBindsEveryTime)
{
    size_t before = FakeIO::all().size();
    {
        DeviceManager manager(zeltrak::Variant::Library);
        // Constructing the manager creates one transport of each kind.
        EXPECT_EQ(FakeIO::all().size(), before + 2);
        Printer_struct a = printer_with("socket://192.0.2.7");
        Printer_struct b = printer_with("socket://192.0.2.8");
        auto* first = static_cast<FakeIO*>(manager.getDevice(&a));
        EXPECT_EQ(manager.getDevice(&b), first);
        EXPECT_EQ(manager.getDevice(&b), first);
        // Three binds for three calls: the library manager binds on every request, even for the
        // printer already bound.
        EXPECT_EQ(first->resolves, 3);
        EXPECT_STREQ(first->boundUrl(), "socket://192.0.2.8");
        // A failed binding still hands out the transport; opening shows it.
        Printer_struct bad = printer_with("socket://unresolvable");
        EXPECT_EQ(manager.getDevice(&bad), first);
        // open resolves the printer first, fails there and never calls open(int).
        EXPECT_EQ(first->open(&bad, 9100), -1);
        EXPECT_EQ(first->openedWith, -99);
    }
    // Destroying the manager deleted both transports.
    EXPECT_EQ(FakeIO::all().size(), before);
}

TEST_F(DeviceManagerTest, ToolManagerServesUsbOnlyAndBindsOnChange)
{
    DeviceManager manager(zeltrak::Variant::Tool);
    // The process stays in library mode: the factory is asked for the
    // manager's variant all the same.
    EXPECT_EQ(askedUsb, zeltrak::Variant::Tool);
    Printer_struct net = printer_with("socket://192.0.2.7");
    // The tool manager serves no network transport.
    EXPECT_EQ(manager.getDevice(&net), nullptr);

    Printer_struct a = printer_with("usb://Tessaly/Vireo%20PA1100N?serial=1");
    Printer_struct b = printer_with("usb://Tessaly/Vireo%20PA1100N?serial=2");
    auto* io = static_cast<FakeIO*>(manager.getDevice(&a));
    ASSERT_NE(io, nullptr);
    manager.getDevice(&a);
    // The tool manager binds only when the URI changes: a, a gives 1 bind; b then a bring it to 3.
    EXPECT_EQ(io->resolves, 1);
    manager.getDevice(&b);
    manager.getDevice(&a);
    EXPECT_EQ(io->resolves, 3);

    EXPECT_EQ(DeviceManager::new_device(&net, zeltrak::Variant::Tool), nullptr);
    DeviceIO* own = DeviceManager::new_device(&a, zeltrak::Variant::Tool);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->type(), DeviceIO::TYPE_USB);
    // new_device returns a transport the caller owns and deletes, made without any binding.
    EXPECT_STREQ(own->boundUrl(), "");  // fresh and unbound
    delete own;
}

TEST_F(DeviceManagerTest, ConnectStatusComesFromAFreshTransport)
{
    Printer_struct usb = printer_with("usb://Tessaly/Vireo%20PB41DN?serial=9");
    EXPECT_EQ(DeviceManager::get_device_connect_status(&usb), 0);
    EXPECT_TRUE(usb.isConnected);
    EXPECT_STREQ(usb.connectTo, "USB004");

    // A printer that does not answer keeps its resolved address.
    Printer_struct off = printer_with("socket://192.0.2.7:9100");
    // Preset to true to show the call overwrites it; the network fake answers not connected, and
    // connectTo takes the address its getDeviceAddress gives.
    off.isConnected = true;
    EXPECT_EQ(DeviceManager::get_device_connect_status(&off), 0);
    EXPECT_FALSE(off.isConnected);
    EXPECT_STREQ(off.connectTo, "192.0.2.7");

    Printer_struct lost = printer_with("socket://unresolvable");
    // A failed binding clears the stale address and marks the printer disconnected.
    std::snprintf(lost.connectTo, sizeof lost.connectTo, "stale");
    EXPECT_EQ(DeviceManager::get_device_connect_status(&lost), 0);
    EXPECT_FALSE(lost.isConnected);
    EXPECT_STREQ(lost.connectTo, "");
}

TEST_F(DeviceManagerTest, KindsWithoutATransportAreRefusedCleanly)
{
    // A null factory leaves the network kind without a transport for the rest of this test.
    register_transport(DeviceIO::TYPE_NETWORK, nullptr);
    EXPECT_EQ(create_transport(DeviceIO::TYPE_NETWORK, zeltrak::Variant::Library), nullptr);
    DeviceManager manager(zeltrak::Variant::Library);
    Printer_struct net = printer_with("socket://192.0.2.7");
    EXPECT_EQ(manager.getDevice(&net), nullptr);
    EXPECT_EQ(DeviceManager::new_device(&net), nullptr);
    net.isConnected = true;
    std::snprintf(net.connectTo, sizeof net.connectTo, "stale");
    EXPECT_EQ(DeviceManager::get_device_connect_status(&net), 0);
    EXPECT_FALSE(net.isConnected);
    EXPECT_STREQ(net.connectTo, "");
    // The previous factory comes back from the next registration.
    EXPECT_EQ(register_transport(DeviceIO::TYPE_NETWORK, make_net), nullptr);
    EXPECT_EQ(register_transport(DeviceIO::TYPE_NETWORK, make_net), &make_net);
}

TEST(DeviceIOTest, BindingKeepsTheLastGoodUri)
{
    FakeIO io(DeviceIO::TYPE_NETWORK);
    EXPECT_STREQ(io.boundUrl(), "");
    EXPECT_FALSE(io.isOpened());
    EXPECT_EQ(io.resolveUrl("socket://192.0.2.7"), 0);
    EXPECT_EQ(io.resolveUrl(nullptr), -1);
    EXPECT_STREQ(io.boundUrl(), "socket://192.0.2.7");

    const std::string longest = "socket://" + std::string(255 - 9, 'h');
    EXPECT_EQ(io.resolveUrl(longest.c_str()), 0);
    EXPECT_STREQ(io.boundUrl(), longest.c_str());
    const std::string tooLong = longest + "h";
    EXPECT_EQ(io.resolveUrl(tooLong.c_str()), -1);
    EXPECT_STREQ(io.boundUrl(), longest.c_str());

    Printer_struct same = printer_with(longest.c_str());
    Printer_struct other = printer_with("socket://192.0.2.7");
    EXPECT_TRUE(io.is_the_same_device(&same));
    EXPECT_FALSE(io.is_the_same_device(&other));
    // A null printer is never the same device.
    EXPECT_FALSE(io.is_the_same_device(nullptr));
}

TEST(DeviceIOTest, PrinterFormsResolveFirst)
{
    FakeIO io(DeviceIO::TYPE_NETWORK);
    io.connected = 1;
    char id[64] = "untouched";
    Printer_struct bad = printer_with("socket://unresolvable");
    // Each printer form resolves the printer's URI first and on failure returns -1, 0 or ""
    // without reaching the fake, so openedWith and id stay as they were.
    EXPECT_EQ(io.open(&bad, 9100), -1);
    EXPECT_EQ(io.openedWith, -99);
    EXPECT_EQ(io.isConnected(&bad), 0);
    EXPECT_STREQ(io.getDeviceAddress(&bad), "");
    EXPECT_EQ(io.getDeviceId(&bad, id, sizeof id), -1);
    EXPECT_STREQ(id, "untouched");
    EXPECT_EQ(io.resolve(nullptr), -1);

    Printer_struct good = printer_with("socket://192.0.2.7");
    // After a good resolve the calls reach the fake, with the port passed on to open(int).
    EXPECT_EQ(io.open(&good, 9100), 0);
    EXPECT_EQ(io.openedWith, 9100);
    EXPECT_EQ(io.isConnected(&good), 1);
    EXPECT_STREQ(io.getDeviceAddress(&good), "192.0.2.7");
    EXPECT_EQ(io.getDeviceId(&good, id, sizeof id), 0);
    EXPECT_STREQ(id, "MFG:Tessaly;");
}

TEST(DeviceInitTest, PreparesOnlyUsbAndDrainsWhenTheIdFails)
{
    // A null transport and TYPE_NONE are refused with -1.
    EXPECT_EQ(device_init(nullptr), -1);

    FakeIO none(DeviceIO::TYPE_NONE);
    EXPECT_EQ(device_init(&none), -1);

    FakeIO net(DeviceIO::TYPE_NETWORK);
    net.idResult = -1;
    EXPECT_EQ(device_init(&net), 0);
    // A network transport is accepted without any ID query or read, so its failing idResult never
    // matters.
    EXPECT_EQ(net.idQueries, 0);
    EXPECT_TRUE(net.reads.empty());

    FakeIO usb(DeviceIO::TYPE_USB);
    EXPECT_EQ(device_init(&usb), 0);
    EXPECT_EQ(usb.idQueries, 1);
    // A USB transport is asked for its ID once; on success nothing is read.
    EXPECT_TRUE(usb.reads.empty());

    usb.idResult = -7;
    // A failing ID query still returns 0, after one read of 1460 bytes.
    EXPECT_EQ(device_init(&usb), 0);
    EXPECT_EQ(usb.idQueries, 2);
    EXPECT_EQ(usb.reads, std::vector<int>{1460});
}

}  // namespace
