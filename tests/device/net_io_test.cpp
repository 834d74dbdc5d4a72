// The network transport: binding by URI, the TCP connection and its waits, the device ID by SNMP.
#include "PrinterSim.h"
#include "Files.h"
#include "JobBytes.h"
#include "TempDir.h"
#include "TcpPeer.h"


#include "device/DeviceInit.h"
#include "device/DeviceManager.h"
#include "device/NetIO.h"

#include <gtest/gtest.h>

#include <QHostAddress>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using nettest::TcpPeer;
using testsupport::PrinterSim;

namespace {

class NetIOTest : public ::testing::Test {
protected:
    // Each test gets its own temporary directory. root/tmp is created there because the library's
    // log lives at root/tmp/zeltrakservice.log under ZELTRAK_ROOT, which log() reads back.
    void SetUp() override
    {
        dir = testsupport::make_temp_dir("netio");
        ASSERT_FALSE(dir.empty());
        std::filesystem::create_directories(dir + "/root/tmp");
        setenv("ZELTRAK_ROOT", (dir + "/root").c_str(), 1);
        setenv("ZELTRAK_SNMP_SLACK_MS", "300", 1);
    }

    // The library's log so far.
    std::string log() const { return testsupport::read_file(dir + "/root/tmp/zeltrakservice.log"); }

    std::unique_ptr<PrinterSim> start_printer(const std::string& address = "127.0.0.1")
    {
        // Asking for port 0 lets the system choose free TCP and SNMP ports, which the simulator
        // writes to the two port files it is also told to wait for.
        std::vector<std::string> args {"--address", address, "--port", "0", "--port-file", dir + "/p.port",
                                       "--dir", dir + "/jobs", "--snmp-port", "0", "--snmp-port-file",
                                       dir + "/p.snmp"};
        auto sim = std::make_unique<PrinterSim>(args, std::vector<std::string> {dir + "/p.port", dir + "/p.snmp"},
                                                dir);
        // ZELTRAK_SNMP_PORT is pointed at the simulator only when it started, so the library's
        // SNMP queries in the tests reach it.
        if (sim->ok())
            setenv("ZELTRAK_SNMP_PORT", std::to_string(PrinterSim::port(dir + "/p.snmp")).c_str(), 1);
        return sim;
    }

    std::string dir;
};

// Concatenates one gray page per count, with a pattern that varies by page index, and wraps them
// as one job. The simulator reports it as "N pages ok".
std::vector<uint8_t> gray_job(unsigned pages)
{
    testsupport::Bytes body;
    for (unsigned i = 0; i < pages; ++i)
        testsupport::append(body, testsupport::gray_page(testsupport::pattern(64, 16, i + 3, 60)));
    return testsupport::job(false, false, body);
}

TEST_F(NetIOTest, BindsToTheHostOfAnyNonUsbUri)
{
    struct Case {
        const char* uri;
        int result;
        const char* address;
        const char* socketUri;
    };
    // The scheme does not matter, even "USB" in capitals, as long as the host resolves. localhost
    // becomes 127.0.0.1. An IPv6 host keeps its brackets in socketUri but not in the address. The
    // port and path are always dropped from socketUri. A failure leaves both empty, and the static
    // resolve_uri must give the same address as the bound object.
    const std::vector<Case> cases {
        {"socket://127.0.0.1:9100", 0, "127.0.0.1", "socket://127.0.0.1"},
        {"lpd://127.0.0.7/queue", 0, "127.0.0.7", "socket://127.0.0.7"},
        {"ipp://localhost:631/printers/x", 0, "127.0.0.1", "socket://127.0.0.1"},
        {"socket://[::1]:9100", 0, "::1", "socket://[::1]"},
        {"USB://127.0.0.1", 0, "127.0.0.1", "socket://127.0.0.1"},
        // CUPS cannot resolve it, so its own host is used.
        {"dnssd://127.0.0.1:9100/x", 0, "127.0.0.1", "socket://127.0.0.1"},
        {"socket://no-such-host.invalid:9100", -1, "", ""},
        {"file:///dev/null", -1, "", ""},
        {"not a uri", -1, "", ""},
    };
    for (const Case& c : cases) {
        NetIO io;
        EXPECT_EQ(io.resolveUrl(c.uri), c.result) << c.uri;
        EXPECT_STREQ(io.getDeviceAddress(), c.address) << c.uri;
        EXPECT_EQ(io.socketUri().toStdString(), c.socketUri) << c.uri;
        EXPECT_EQ(NetIO::resolve_uri(c.uri).toStdString(), c.address) << c.uri;
    }

    NetIO io;
    EXPECT_EQ(io.type(), DeviceIO::TYPE_NETWORK);
    EXPECT_EQ(io.resolveUrl(nullptr), -1);
    EXPECT_EQ(io.resolveUrl(("socket://127.0.0.1/" + std::string(240, 'q')).c_str()), -1);
    EXPECT_EQ(get_ip_address("10.1.2.3").toString().toStdString(), "10.1.2.3");
    // An unresolvable name yields a null QHostAddress rather than an error code.
    EXPECT_TRUE(get_ip_address("no-such-host.invalid").isNull());
}

TEST_F(NetIOTest, AFailedBindingForgetsThePreviousPrinter)
{
    NetIO io;
    // The first binding succeeds, so the empty address checked below proves that the failure
    // cleared it.
    ASSERT_EQ(io.resolveUrl("socket://127.0.0.1:9100"), 0);
    EXPECT_EQ(io.resolveUrl("socket://no-such-host.invalid:9100"), -1);
    // The failed URL is still recorded as bound, but the previous printer's address is gone, so
    // open fails instead of connecting to the old host, and the attempt is logged.
    EXPECT_STREQ(io.boundUrl(), "socket://no-such-host.invalid:9100");
    EXPECT_STREQ(io.getDeviceAddress(), "");
    EXPECT_EQ(io.open(9), -1);
    EXPECT_NE(log().find("tcpsocket error code:"), std::string::npos) << log();
}

TEST_F(NetIOTest, LinkLocalAddressesBindButAreRefused)
{
    for (const char* uri : {"socket://[fe80::1]:9100", "socket://[FE80::1234]"}) {
        NetIO io;
        ASSERT_EQ(io.resolveUrl(uri), 0) << uri;
        // Binding stores the address in lower case: "FE80::1234" must come back starting with
        // "fe80::".
        EXPECT_EQ(std::string(io.getDeviceAddress()).rfind("fe80::", 0), 0u) << uri;
        EXPECT_EQ(io.open(9100), -1) << uri;
        // The buffer is pre-filled so the test can prove that a refused getDeviceId leaves it
        // unwritten.
        char id[64] = "untouched";
        EXPECT_EQ(io.getDeviceId(id, sizeof id), -1) << uri;
        EXPECT_STREQ(id, "untouched");
        EXPECT_EQ(io.isConnected(), 0);
        // close returns -1 here because the refused open never created a socket, unlike the
        // refused connection in the next test.
        EXPECT_EQ(io.close(), -1) << "no socket was made";
    }
    EXPECT_NE(log().find("can not support fe80 address"), std::string::npos) << log();
}

TEST_F(NetIOTest, SendsAJobToTheSimulatedPrinter)
{
    for (const std::string address : {"127.0.0.1", "::1"}) {
        // The jobs directory is cleared for each address so the simulator numbers the job 1 again
        // and writes job-1.bin.
        std::filesystem::remove_all(dir + "/jobs");
        auto sim = start_printer(address);
        ASSERT_TRUE(sim->ok()) << sim->error();
        const int port = PrinterSim::port(dir + "/p.port");
        const std::string host = address == "::1" ? "[::1]" : address;

        NetIO io;
        // The port in the URI is ignored: resolveUrl keeps only the host, and open supplies the
        // simulator's real port.
        ASSERT_EQ(io.resolveUrl(("socket://" + host + ":9100").c_str()), 0);
        ASSERT_EQ(io.open(port), 0) << log();
        EXPECT_TRUE(io.isOpened());
        // A second open on an open connection fails rather than replacing it.
        EXPECT_EQ(io.open(port), -1);
        std::vector<uint8_t> job = gray_job(2);
        // Sending half with write and the rest with write_bulk checks that both paths feed the
        // same stream. The simulator must store their concatenation byte for byte.
        const int half = static_cast<int>(job.size() / 2);
        EXPECT_EQ(io.write(reinterpret_cast<char*>(job.data()), half), half);
        const int rest = static_cast<int>(job.size()) - half;
        EXPECT_EQ(io.write_bulk(reinterpret_cast<char*>(job.data()) + half, rest), rest);
        EXPECT_EQ(io.close(), 0);
        EXPECT_FALSE(io.isOpened());
        // The job is waited for only after close, since the simulator reports it once the
        // connection ends.
        EXPECT_TRUE(sim->wait_for_line("job 1: 2 pages ok")) << address << ": " << sim->out();
        EXPECT_EQ(testsupport::read_file(dir + "/jobs/job-1.bin"), std::string(job.begin(), job.end()));
    }
    EXPECT_NE(log().find("device is opened"), std::string::npos) << log();
}

TEST_F(NetIOTest, RefusedConnectionsAreLogged)
{
    NetIO io;
    // With no binding and no socket, close, write and read each fail with -1.
    char buf[4] = {};
    EXPECT_EQ(io.close(), -1);
    EXPECT_EQ(io.write(buf, 4), -1);
    EXPECT_EQ(io.read(buf, 4), -1);

    int port = 0;
    {
        // The peer is destroyed at the end of this block, so nothing listens on its port any more
        // and the connection below is refused.
        TcpPeer closed([](int, TcpPeer&) {});
        port = closed.port();
    }
    ASSERT_EQ(io.resolveUrl("socket://127.0.0.1"), 0);
    EXPECT_EQ(io.open(port), -1);
    EXPECT_FALSE(io.isOpened());
    EXPECT_EQ(io.write(buf, 4), -1);
    // After the refused open, close returns 0 because the socket of the attempt exists.
    EXPECT_EQ(io.close(), 0);  // the socket of the attempt exists
    const std::string text = log();
    // Code 0 with the text "Connection refused" is Qt's ConnectionRefusedError, logged as two
    // separate lines.
    EXPECT_NE(text.find("tcpsocket error code:0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("tcpsocket error:Connection refused\n"), std::string::npos) << text;
}

TEST_F(NetIOTest, ReadsExactlyTheLengthAskedFor)
{
    // The peer sends 4 bytes, waits to be released, then sends 13. A release that arrives only
    // after 100 ms forces read to wait across both sends.
    TcpPeer peer([](int fd, TcpPeer& p) {
        TcpPeer::send_text(fd, "4D3C");
        p.wait_released();
        TcpPeer::send_text(fd, "2B1A-and-more");
        p.wait_released();
    });
    NetIO io;
    ASSERT_EQ(io.resolveUrl("socket://127.0.0.1"), 0);
    ASSERT_EQ(io.open(peer.port()), 0);
    char buf[16] = {};
    std::thread later([&peer] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        peer.release();
    });
    // read returns only once exactly 8 bytes are in. The 9 bytes the peer sent beyond that stay
    // buffered for read_bulk.
    EXPECT_EQ(io.read(buf, 8), 8);
    later.join();
    EXPECT_EQ(std::string(buf, 8), "4D3C2B1A");
    char rest[16] = {};
    EXPECT_EQ(io.read_bulk(rest, 9), 9);
    EXPECT_EQ(std::string(rest, 9), "-and-more");
    // The final release lets the peer's handler return so its thread can finish.
    peer.release();
}

TEST_F(NetIOTest, AReadTimeOutLeavesTheConnectionOpen)
{
    // Reads give up after 200 ms here. The peer sends 3 of the 8 bytes asked for and then pauses.
    setenv("ZELTRAK_NET_READ_MS", "200", 1);
    TcpPeer peer([](int fd, TcpPeer& p) {
        TcpPeer::send_text(fd, "abc");
        p.wait_released();
        TcpPeer::send_text(fd, "defghijk");
        p.wait_released();
    });
    NetIO io;
    ASSERT_EQ(io.resolveUrl("socket://127.0.0.1"), 0);
    ASSERT_EQ(io.open(peer.port()), 0);
    char buf[8] = {};
    EXPECT_EQ(io.read(buf, 8), -1);
    EXPECT_EQ(std::string(buf, 3), "abc");  // what came stays in the buffer
    EXPECT_NE(log().find("reading error:"), std::string::npos) << log();
    EXPECT_TRUE(io.isOpened());

    peer.release();
    // After the time-out the same connection still works: released, the peer's next 8 bytes fill
    // the buffer.
    EXPECT_EQ(io.read(buf, 8), 8);
    EXPECT_EQ(std::string(buf, 8), "defghijk");
    peer.release();
}

TEST_F(NetIOTest, AReadFailsWhenThePrinterCloses)
{
    // The handler returns right after sending 4 bytes, ending the connection, so a read of 10 can
    // never complete.
    TcpPeer peer([](int fd, TcpPeer&) { TcpPeer::send_text(fd, "1234"); });
    NetIO io;
    ASSERT_EQ(io.resolveUrl("socket://127.0.0.1"), 0);
    ASSERT_EQ(io.open(peer.port()), 0);
    char buf[10] = {};
    EXPECT_EQ(io.read(buf, 10), -1);
    EXPECT_EQ(std::string(buf, 4), "1234");
    EXPECT_NE(log().find("reading error:"), std::string::npos);
}

TEST_F(NetIOTest, AWriteTimesOutWhenThePrinterStopsReading)
{
    // Writes give up after 300 ms. The peer never reads.
    setenv("ZELTRAK_NET_WRITE_MS", "300", 1);
    TcpPeer peer([](int, TcpPeer& p) { p.wait_released(); });
    NetIO io;
    ASSERT_EQ(io.resolveUrl("socket://127.0.0.1"), 0);
    ASSERT_EQ(io.open(peer.port()), 0);
    // Far more than the socket buffers of both ends hold.
    std::vector<char> data(64 << 20, 'x');
    // 64 << 20 is 67,108,864 bytes. The write fails with -1, yet the connection stays open.
    EXPECT_EQ(io.write(data.data(), static_cast<int>(data.size())), -1);
    EXPECT_NE(log().find("tcp_socket write timeout"), std::string::npos) << log();
    EXPECT_TRUE(io.isOpened());
    peer.release();
}

TEST_F(NetIOTest, DeviceIdAndConnectionTestBySnmp)
{
    auto sim = start_printer();
    ASSERT_TRUE(sim->ok()) << sim->error();
    NetIO io;
    ASSERT_EQ(io.resolveUrl("lpd://127.0.0.1/queue"), 0);
    char id[1024] = {};
    // The ID is fetched by SNMP alone, with no TCP connection. Only its leading MFG and MDL fields
    // are checked.
    EXPECT_EQ(io.getDeviceId_without_open(id, sizeof id), 0);
    EXPECT_EQ(std::string(id).rfind("MFG:Tessaly;MDL:Tessaly Vireo PC520DN;", 0), 0u) << id;
    EXPECT_EQ(io.isConnected(), 1);
    EXPECT_EQ(device_init(&io), 0);

    // Once the simulator is stopped, both the ID query and the connection test must fail.
    sim->stop();
    EXPECT_EQ(io.getDeviceId(id, sizeof id), -1);
    EXPECT_EQ(io.isConnected(), 0);
}

TEST_F(NetIOTest, TheManagerHandsOutTheNetworkTransport)
{
    auto sim = start_printer();
    ASSERT_TRUE(sim->ok()) << sim->error();
    Printer_struct printer {};
    std::strcpy(printer.deviceUri, "ipp://127.0.0.1/printers/a");
    DeviceManager manager(zeltrak::Variant::Library);
    // An ipp URI gives the network transport, bound to the queue's own URI.
    DeviceIO* io = manager.getDevice(&printer);
    ASSERT_NE(io, nullptr);
    EXPECT_EQ(io->type(), DeviceIO::TYPE_NETWORK);
    EXPECT_STREQ(io->boundUrl(), printer.deviceUri);

    // The static status check reads the printer's current URI, not the manager's device. It sets
    // isConnected and connectTo, the resolved address, and an unresolvable host clears both.
    DeviceManager::get_device_connect_status(&printer);
    EXPECT_TRUE(printer.isConnected);
    EXPECT_STREQ(printer.connectTo, "127.0.0.1");

    std::strcpy(printer.deviceUri, "socket://no-such-host.invalid");
    DeviceManager::get_device_connect_status(&printer);
    EXPECT_FALSE(printer.isConnected);
    EXPECT_STREQ(printer.connectTo, "");
}

}  // namespace
