// SNMP exchanges on loopback: the simulated printers' agents, net-snmp's snmpd, and scripted replies.
#include "PrinterSim.h"
#include "NetSnmpd.h"
#include "ScriptedAgent.h"
#include "Files.h"
#include "JobBytes.h"
#include "TempDir.h"
#include "SnmpBytes.h"

#include "common/Variant.h"
#include "device/SnmpBroadcast.h"
#include "device/SnmpDeviceIdQuery.h"
#include "device/SnmpHandler.h"
#include "device/SnmpRequest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <netinet/in.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace snmptest;
using testsupport::PrinterSim;

namespace {

// What snmp_broadcast reported, in arrival order: the source address with its ID, and the length
// passed alongside.
struct Reports {
    std::vector<std::pair<std::string, std::string>> got;  // source, device ID
    std::vector<int> lengths;
};

// Callback for snmp_broadcast; context is the Reports handed to the same call.
void collect(const char* source, const char* deviceId, int length, void* context)
{
    auto* r = static_cast<Reports*>(context);
    r->got.emplace_back(source, deviceId);
    r->lengths.push_back(length);
}

class SnmpExchange : public ::testing::Test {
protected:
    // Each test gets its own root under a temporary folder; the slack keeps the tests that expect
    // no answer short.
    void SetUp() override
    {
        dir = testsupport::make_temp_dir("snmp");
        ASSERT_FALSE(dir.empty());
        std::filesystem::create_directories(dir + "/root/tmp");
        setenv("ZELTRAK_ROOT", (dir + "/root").c_str(), 1);
        // Exchanges that get no answer end after one second per address and this.
        setenv("ZELTRAK_SNMP_SLACK_MS", "500", 1);
    }

    // The code under test reads ZELTRAK_SNMP_PORT for the port it asks, so the last call before an
    // exchange decides where it goes.
    void use_port(int port) { setenv("ZELTRAK_SNMP_PORT", std::to_string(port).c_str(), 1); }

    // A simulated printer with an agent; its SNMP port becomes the one asked.
    std::unique_ptr<PrinterSim> start_printer(const std::string& tag, std::vector<std::string> extra = {})
    {
        // Both ports are given as 0 and read back from tag.port and tag.snmp; extra arguments
        // follow these.
        std::vector<std::string> args {"--port",          "0",        "--port-file", dir + "/" + tag + ".port",
                                       "--dir",           dir + "/" + tag + "-jobs", "--snmp-port", "0",
                                       "--snmp-port-file", dir + "/" + tag + ".snmp"};
        args.insert(args.end(), extra.begin(), extra.end());
        auto sim = std::make_unique<PrinterSim>(args, std::vector<std::string> {dir + "/" + tag + ".snmp"}, dir);
        // The port is switched only when the simulator started; callers check ok() themselves.
        if (sim->ok())
            use_port(PrinterSim::port(dir + "/" + tag + ".snmp"));
        return sim;
    }

    std::string dir;
};

// The request bytes the library sends, straight from oid_data.
Bytes template_request()
{
    return Bytes(oid_data, oid_data + kSnmpRequestLength);
}

// Bytes 17..20 carry the request-id, which each exchange picks at random.
Bytes without_request_id(Bytes message)
{
    // Messages too short to hold a request-id come back unchanged.
    if (message.size() >= 21)
        std::fill(message.begin() + 17, message.begin() + 21, 0);
    return message;
}

// Prefilled with '#' and read back up to the first NUL, so a failure that wrote nothing would show
// as a run of '#' rather than an empty string.
std::string get_id(const char* target, int size = 2049, int* result = nullptr)
{
    std::vector<char> buf(static_cast<size_t>(size), '#');
    int r = snmp_get_deviceid(target, buf.data(), size);
    if (result)
        *result = r;
    return buf.data();
}

TEST_F(SnmpExchange, GetsTheDeviceIdOfTheSimulatedPrinter)
{
    const std::string idFile = dir + "/id";
    auto sim = start_printer("a", {"--model", "PB52DN", "--device-id-file", idFile});
    ASSERT_TRUE(sim->ok()) << sim->error();

    int r = -1;
    // 2049 bytes leave room for the 2048-byte process-wide ID plus a terminator.
    const std::string id = get_id("127.0.0.1", 2049, &r);
    EXPECT_EQ(r, 0);
    const std::string head = "MFG:Tessaly;MDL:Tessaly Vireo PB52DN;CMD:LHPL,PJL;STS:";
    ASSERT_EQ(id.rfind(head, 0), 0u) << id;
    EXPECT_EQ(id.size(), head.size() + 144 + 1);  // 108 bytes in Base64, then ";"

    // Cut to the caller's buffer.
    EXPECT_EQ(get_id("127.0.0.1", 12, &r), "MFG:Tessaly");
    EXPECT_EQ(r, 0);

    // The printer's answer changes while it runs.
    ASSERT_TRUE(testsupport::replace_file(idFile, "MFG:Tessaly;MDL:Tessaly Vireo PB52DN;STS:AAAA;"));
    EXPECT_EQ(get_id("127.0.0.1"), "MFG:Tessaly;MDL:Tessaly Vireo PB52DN;STS:AAAA;");
}

TEST_F(SnmpExchange, AsksOverIpv6ForUdp6Targets)
{
    auto sim = start_printer("a", {"--address", "::1", "--device-id-file", dir + "/id"});
    ASSERT_TRUE(sim->ok()) << sim->error();
    ASSERT_TRUE(testsupport::replace_file(dir + "/id", "MFG:Tessaly;MDL:six;"));
    int r = -1;
    // A udp6:[...] target and a bare IPv6 address both reach the printer on ::1.
    EXPECT_EQ(get_id("udp6:[::1]", 2049, &r), "MFG:Tessaly;MDL:six;");
    EXPECT_EQ(r, 0);
    EXPECT_EQ(get_id("::1", 2049, &r), "MFG:Tessaly;MDL:six;");
    // The printer is not on IPv4.
    EXPECT_EQ(get_id("127.0.0.1", 2049, &r), "");
    EXPECT_EQ(r, -1);
    // A target with an unclosed bracket is refused and leaves an empty ID.
    EXPECT_EQ(get_id("udp6:[::1", 2049, &r), "");
    EXPECT_EQ(r, -1);
}

TEST_F(SnmpExchange, GetsTheDeviceIdFromNetSnmp)
{
    const std::string sts(144, 'Q');
    for (const std::string& id : {std::string("MFG:Tessaly;MDL:Tessaly Vireo PC520DN;CMD:LHPL,PJL;STS:") + sts + ";",
                                  std::string("MFG:Tessaly;MDL:") + std::string(400, 'x') + ";"}) {
        // Each ID gets its own snmpd folder, named by the ID's length.
        const std::string sub = dir + "/snmpd-" + std::to_string(id.size());
        std::filesystem::create_directories(sub);
        // The second ID, with 400 characters of model, needs long-form lengths.
        NetSnmpd snmpd(sub, id);
        ASSERT_TRUE(snmpd.ok()) << snmpd.error();
        use_port(snmpd.port());
        int r = -1;
        EXPECT_EQ(get_id("127.0.0.1", 2049, &r), id);
        EXPECT_EQ(r, 0);
    }
}

TEST_F(SnmpExchange, TheFirstReplyMustCarryADeviceId)
{
    const Bytes good = device_id_reply("MFG:Tessaly;MDL:good;");
    Bytes lengthMismatch = good;
    // Adding one to the outer length byte makes it disagree with the bytes that follow.
    lengthMismatch[1] += 1;
    const std::vector<std::pair<const char*, std::vector<Bytes>>> refused {
        {"outer length does not match", {lengthMismatch}},
        {"truncated", {Bytes(good.begin(), good.end() - 5)}},
        {"noSuchObject", {get_response({{0x80, {}}})}},
        {"noSuchName", {get_response({{0x05, {}}}, 2)}},
        {"five length bytes", {hex("30 85 00 00 00 00") + Bytes(good.begin() + 1, good.end())}},
        {"no reply", {}},
    };
    // Each case gets its own agent, so nothing from one case is answered in the next; an empty
    // reply list sends nothing, so that case ends by the timeout.
    for (const auto& [name, replies] : refused) {
        ScriptedAgent agent("127.0.0.1", 0, replies);
        ASSERT_TRUE(agent.ok());
        use_port(agent.port());
        // r starts at 0 so a result of -1 is shown to come from the call.
        int r = 0;
        EXPECT_EQ(get_id("127.0.0.1", 64, &r), "") << name;
        EXPECT_EQ(r, -1) << name;
    }

    // A malformed datagram answers nothing: the answer after it is taken.
    {
        // The malformed datagram is skipped and the exchange keeps waiting until the good reply
        // arrives.
        ScriptedAgent agent("127.0.0.1", 0, {lengthMismatch, good});
        use_port(agent.port());
        EXPECT_EQ(get_id("127.0.0.1"), "MFG:Tessaly;MDL:good;");
    }

    // Four length bytes where one would do are still a reply.
    const Bytes longForm = hex("30 84 00 00 00") + Bytes(good.begin() + 1, good.end());
    ScriptedAgent agent("127.0.0.1", 0, {longForm});
    use_port(agent.port());
    EXPECT_EQ(get_id("127.0.0.1"), "MFG:Tessaly;MDL:good;");
    // Exactly one request went out, and apart from the request-id it is the fixed template.
    ASSERT_EQ(agent.requests().size(), 1u);
    EXPECT_EQ(without_request_id(agent.requests()[0]), without_request_id(template_request()));
}

TEST_F(SnmpExchange, ModeZeroKeepsTheFirstAnswerRaw)
{
    // Not even SNMP: dropped, and the wait goes on to the answer.
    const Bytes junk = hex("01 02 03");
    ScriptedAgent agent("127.0.0.1", 0, {junk, device_id_reply("MFG:second;")});
    ASSERT_TRUE(agent.ok());
    use_port(agent.port());

    char buffer[512];
    snmp_data_t data {};
    // running is 1 going in and must be 0 when the handler returns; mode 0 keeps the reply as it
    // came.
    data.running = 1;
    data.mode = 0;
    data.buffer = buffer;
    data.size = sizeof buffer;
    const char* addresses[] = {"127.0.0.1"};
    // The junk datagram is dropped and the handler returns on the real reply.
    ASSERT_EQ(snmp_handler(&data, addresses, 1), 0);
    EXPECT_EQ(data.running, 0u);
    // data.source holds the sender and data.size the length of the datagram kept in buffer.
    EXPECT_STREQ(data.source, "127.0.0.1");
    const Bytes raw(buffer, buffer + data.size);
    // Compared without the request-id, so only the rest of the datagram must match byte for byte.
    EXPECT_EQ(without_request_id(raw), without_request_id(device_id_reply("MFG:second;")));
}

// What a local user who watches /proc/net/udp sends to the asking socket,
// and replies that do not answer the request.
TEST_F(SnmpExchange, OnlyTheAnswerToThisRequestIsTaken)
{
    const std::string realId = "MFG:Tessaly;MDL:real;";
    const Bytes otherOid = hex("2B 06 01 02 01 01 01 00");  // sysDescr.0
    // Builds a GetResponse whose request-id, object and value can each be chosen, to make replies
    // that are well formed but answer something else.
    auto reply_with = [](const Bytes& requestId, const Bytes& oid, const std::string& id) {
        return tlv(0x30, tlv(0x02, {1}) + tlv(0x04, text("public")) +
                             tlv(0xA2, tlv(0x02, requestId) + hex("02 01 00 02 01 00") +
                                           tlv(0x30, tlv(0x30, tlv(0x06, oid) + tlv(0x04, text(id))))));
    };

    // The agent, and a forger on another port of the same host.
    SilentSocket agent;
    SilentSocket forger;
    use_port(agent.port());
    int agentFd = -1;
    std::thread peer([&] {
        // Serve the one request as it comes: forged and stale replies first, then the real one.
        for (int waited = 0; waited < 3000; waited += 10) {
            sockaddr_in client {};
            socklen_t clientLength = sizeof client;
            uint8_t request[128];
            const ssize_t n = ::recvfrom(agent.fd(), request, sizeof request, MSG_DONTWAIT,
                                         reinterpret_cast<sockaddr*>(&client), &clientLength);
            // Fewer than 21 bytes cannot hold the request-id, so such reads count as no request
            // yet.
            if (n < 21) {
                usleep(10 * 1000);
                continue;
            }
            const Bytes id(request + 17, request + 21);
            Bytes wrongId = id;
            // Flipping the low bit of the last byte makes an id that differs from the real one in
            // exactly one bit.
            wrongId[3] ^= 0x01;
            auto send_from = [&](int fd, const Bytes& b) {
                ::sendto(fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&client), clientLength);
            };
            // Four replies that must each be ignored: the right id from another port, a wrong id,
            // another object, and the device-ID object with one byte more.
            send_from(forger.fd(), reply_with(id, device_id_oid(), "MFG:Forged;from another port;"));
            send_from(agent.fd(), reply_with(wrongId, device_id_oid(), "MFG:Forged;wrong request-id;"));
            send_from(agent.fd(), reply_with(id, otherOid, "MFG:Forged;wrong object;"));
            send_from(agent.fd(), reply_with(id, device_id_oid() + hex("00"), "MFG:Forged;longer object;"));
            // The 50 ms pause lets the four forged replies arrive before the real one, so taking
            // the first datagram would fail.
            usleep(50 * 1000);
            send_from(agent.fd(), reply_with(id, device_id_oid(), realId));
            // Set only after the real reply is sent, so a negative agentFd after the join means
            // the request did not arrive.
            agentFd = agent.fd();
            return;
        }
    });
    int r = 0;
    EXPECT_EQ(get_id("127.0.0.1", 2049, &r), realId);
    EXPECT_EQ(r, 0);
    // Joined before agentFd is read, so the thread's write is complete.
    peer.join();
    EXPECT_GE(agentFd, 0) << "the request never came";

    // A discovery cannot connect (answers come from many senders), but takes
    // only answers to its request all the same.
    ScriptedAgent scripted("127.0.0.1", 0,
                           {reply_with(hex("66 02 52 0C"), device_id_oid(), "MFG:Forged;"),
                            reply_with(hex("66 02 52 0B"), otherOid, "MFG:Forged;"), device_id_reply(realId)});
    // The scripted agent sends all three replies; exactly one report, realId, may come out.
    ASSERT_TRUE(scripted.ok());
    use_port(scripted.port());
    Reports reports;
    char buffer[4096];
    const char* addresses[] = {"127.0.0.1"};
    ASSERT_EQ(snmp_broadcast(addresses, 1, buffer, sizeof buffer, collect, &reports), 0);
    ASSERT_EQ(reports.got.size(), 1u);
    EXPECT_EQ(reports.got[0].second, realId);
}

TEST_F(SnmpExchange, TwoPrintersAnswerOneBroadcast)
{
    // Two printers at their own loopback addresses on one shared port, and
    // a third address where something answers with a malformed datagram.
    std::vector<std::string> args {"--address", "127.0.0.2", "--model", "PA1100N", "--next", "--address", "127.0.0.3",
                                   "--model", "PC410DN", "--port", "0", "--dir", dir + "/b-jobs", "--snmp-port", "0"};
    auto sim = start_printer("a", args);
    ASSERT_TRUE(sim->ok()) << sim->error();
    const int port = PrinterSim::port(dir + "/a.snmp");
    Bytes malformed = device_id_reply("MFG:Tessaly;MDL:broken;");
    // Dropping the last byte leaves the outer length longer than the datagram.
    malformed.pop_back();
    // Shares the simulator's SNMP port on a third loopback address.
    ScriptedAgent third("127.0.0.4", port, {malformed});
    ASSERT_TRUE(third.ok());

    Reports reports;
    char buffer[4096];
    const char* addresses[] = {"127.0.0.2", "127.0.0.3", "127.0.0.4"};
    ASSERT_EQ(snmp_broadcast(addresses, 3, buffer, sizeof buffer, collect, &reports), 0);
    // Replies arrive in no fixed order, so they are sorted by source before checking.
    std::sort(reports.got.begin(), reports.got.end());
    ASSERT_EQ(reports.got.size(), 2u);
    EXPECT_EQ(reports.got[0].first, "127.0.0.2");
    EXPECT_NE(reports.got[0].second.find(";MDL:Tessaly Vireo PA1100N;"), std::string::npos);
    EXPECT_EQ(reports.got[1].first, "127.0.0.3");
    EXPECT_NE(reports.got[1].second.find(";MDL:Tessaly Vireo PC410DN;"), std::string::npos);
    // Each report's length matches its ID's size.
    for (size_t i = 0; i < reports.got.size(); ++i)
        EXPECT_EQ(reports.lengths[i], static_cast<int>(reports.got[i].second.size()));
    // The third address was asked once; its malformed answer produced no report.
    EXPECT_EQ(third.requests().size(), 1u);
}

TEST_F(SnmpExchange, BroadcastOverIpv6)
{
    auto sim = start_printer("a", {"--address", "::1"});
    ASSERT_TRUE(sim->ok()) << sim->error();
    Reports reports;
    char buffer[4096];
    const char* addresses[] = {"::1"};
    ASSERT_EQ(snmp_broadcast6(addresses, 1, buffer, sizeof buffer, collect, &reports), 0);
    ASSERT_EQ(reports.got.size(), 1u);
    EXPECT_EQ(reports.got[0].first, "::1");
    EXPECT_EQ(reports.got[0].second.rfind("MFG:Tessaly;", 0), 0u);
}

TEST_F(SnmpExchange, BroadcastSendsToEachAddressItIsGiven)
{
    SilentSocket listener;
    use_port(listener.port());
    Reports reports;
    char buffer[256];
    const char* addresses[] = {"127.0.0.1", "127.0.0.1"};
    // A count of 0 sends nothing even though the array holds two addresses.
    EXPECT_EQ(snmp_broadcast(addresses, 0, buffer, sizeof buffer, collect, &reports), 0);
    EXPECT_TRUE(listener.take().empty()) << "count 0 sends nothing";

    // With no answer coming, a 1 ms slack keeps each sweep short.
    setenv("ZELTRAK_SNMP_SLACK_MS", "1", 1);
    EXPECT_EQ(snmp_broadcast(addresses, 2, buffer, sizeof buffer, collect, &reports), 0);
    const auto sent = listener.take();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(without_request_id(sent[1]), without_request_id(template_request()));
    // One request-id for the whole sweep, another for the next exchange.
    EXPECT_EQ(sent[0], sent[1]);
    EXPECT_EQ(snmp_broadcast(addresses, 1, buffer, sizeof buffer, collect, &reports), 0);
    const auto next = listener.take();
    ASSERT_EQ(next.size(), 1u);
    // The next exchange picks a new request-id, so its bytes differ.
    EXPECT_NE(next[0], sent[0]);
    EXPECT_TRUE(reports.got.empty());

    // Only a discovery may send to a broadcast address; on loopback the
    // kernel takes such a send only from a socket allowed to broadcast.
    const char* broadcast[] = {"127.255.255.255"};
    // snmp_broadcast returns 0 for the broadcast address, while snmp_handler, asking one device,
    // gets -1.
    EXPECT_EQ(snmp_broadcast(broadcast, 1, buffer, sizeof buffer, collect, &reports), 0);
    // Zero-initialized, so mode is 0 here.
    snmp_data_t single {};
    single.running = 1;
    single.buffer = buffer;
    single.size = sizeof buffer;
    EXPECT_EQ(snmp_handler(&single, broadcast, 1), -1);

    // The result is the last send's.
    const char* lastBad[] = {"127.0.0.1", "printer.example"};
    // The send to printer.example fails here; as the last address its -1 is the result, while as
    // the first it is overridden by the good send after it.
    EXPECT_EQ(snmp_broadcast(lastBad, 2, buffer, sizeof buffer, collect, &reports), -1);
    const char* lastGood[] = {"printer.example", "127.0.0.1"};
    EXPECT_EQ(snmp_broadcast(lastGood, 2, buffer, sizeof buffer, collect, &reports), 0);
}

TEST_F(SnmpExchange, BroadcastHandsOverWholeIdsOnly)
{
    // 1517 characters: under the 4096-byte buffer but over the 1000-byte one.
    const std::string id = "MFG:Tessaly;MDL:" + std::string(1500, 'm') + ";";
    ScriptedAgent agent("127.0.0.1", 0, {device_id_reply(id)});
    ASSERT_TRUE(agent.ok());
    use_port(agent.port());
    const char* addresses[] = {"127.0.0.1"};

    Reports reports;
    std::vector<char> big(4096);
    ASSERT_EQ(snmp_broadcast(addresses, 1, big.data(), static_cast<int>(big.size()), collect, &reports), 0);
    ASSERT_EQ(reports.got.size(), 1u);
    EXPECT_EQ(reports.got[0].second, id);

    // A reply larger than the buffer arrives cut off and is no reply.
    Reports none;
    std::vector<char> small(1000);
    // The datagram is cut to 1000 bytes, no longer parses, and is not reported.
    ASSERT_EQ(snmp_broadcast(addresses, 1, small.data(), static_cast<int>(small.size()), collect, &none), 0);
    EXPECT_TRUE(none.got.empty());

    // The single-answer form cuts the first device's ID to the caller's buffer.
    char first[16];
    // 16 bytes give 15 characters and the terminator.
    EXPECT_EQ(snmp_get_deviceid_broadcast("127.0.0.1", first, sizeof first), 0);
    EXPECT_STREQ(first, "MFG:Tessaly;MDL");
}

TEST_F(SnmpExchange, TheToolVariantAsksNobody)
{
    SilentSocket listener;
    use_port(listener.port());
    // The tool's own entry, and the published ones in a tool process.
    char own[64] = "old";
    // snmpGetDeviceID returns -1 and empties the buffer while the variant is still Library.
    EXPECT_EQ(snmpGetDeviceID("127.0.0.1", own, sizeof own), -1);
    EXPECT_STREQ(own, "");
    // The variant is process-wide; it is set back right after the two calls so later tests run as
    // the library.
    zeltrak::set_variant(zeltrak::Variant::Tool);
    char buf[64] = "old";
    const int r = snmp_get_deviceid("127.0.0.1", buf, sizeof buf);
    const int rb = snmp_get_deviceid_broadcast("127.0.0.1", buf, sizeof buf);
    zeltrak::set_variant(zeltrak::Variant::Library);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(rb, -1);
    EXPECT_STREQ(buf, "");
    // The listener got nothing: no request was sent in either variant.
    EXPECT_TRUE(listener.take().empty());
}

}  // namespace
