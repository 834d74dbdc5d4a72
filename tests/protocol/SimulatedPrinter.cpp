// The in-process simulated printer fixture.
#include "SimulatedPrinter.h"

#include "protocol/CommandPacket.h"
#include "protocol/CommandTable.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace protocoltest {

void SimulatedPrinter::SetUp()
{
    char pattern[] = "/tmp/printer-model-XXXXXX";
    // ASSERT_NE only returns from SetUp, and gtest then skips the test body.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
    statePath = dir + "/state";
    std::strcpy(printerRecord.name, "sim");
    std::strcpy(printerRecord.deviceUri, "socket://127.0.0.1:9100");
    start();
}

void SimulatedPrinter::TearDown()
{
    stop();
    std::filesystem::remove_all(dir);
}

void SimulatedPrinter::start()
{
    // The new printer always gets the same statePath, so state saved there carries over a restart.
    printer = std::make_unique<zeltrak::sim::devicecmd::PrinterCommands>(statePath, "Vireo PC520DN");
    // The objects are built in this order because each one keeps a reference or pointer to the one
    // before it. Both shells share the one manager and loopback device, and the client drives the
    // tool shell.
    device = std::make_unique<LoopbackDevice>(*printer);
    manager = std::make_unique<OneDeviceManager>(device.get());
    tool = std::make_unique<CountingShell>(manager.get(), zeltrak::Variant::Tool);
    library = std::make_unique<CountingShell>(manager.get(), zeltrak::Variant::Library);
    client = std::make_unique<SecurityClient>(*tool, printerRecord);
}

// The users first, the printer they reach last.
void SimulatedPrinter::stop()
{
    // The objects are destroyed in the reverse order of start(), so none is left pointing at one
    // already freed.
    client.reset();
    tool.reset();
    library.reset();
    manager.reset();
    device.reset();
    printer.reset();
}

void SimulatedPrinter::restart()
{
    stop();
    start();
}

Login SimulatedPrinter::login(const std::string& user, const std::string& password)
{
    Login l;
    // EXPECT, not ASSERT: a failed login still returns, with an empty Login whose check code is 0.
    EXPECT_EQ(client->login(user, password, &l), 0) << user;
    return l;
}

Login SimulatedPrinter::security_admin()
{
    const Login super = admin();
    // A role-1 account is made with the admin login, and the caller then works as that account.
    EXPECT_EQ(client->addAccount(super, "sec1", "secret1", 1), 0);
    return login("sec1", "secret1");
}

std::vector<uint8_t> SimulatedPrinter::answer(int command, int subCode, const void* record, int size)
{
    using namespace zeltrak::protocol;
    // This path skips LShell and the transport: the request is built from the command table and
    // handed straight to the printer's handler.
    const CommandSpec* spec = find_any_command(command, subCode);
    EXPECT_NE(spec, nullptr);
    if (!spec)
        return {};
    const PacketLayout layout = packet_layout(*spec);
    // The packet is built in a buffer of the layout's full size, then cut to the request length
    // before it is sent.
    std::vector<uint8_t> packet(static_cast<size_t>(layout.bufferSize));
    build_request(*spec, record, size, packet.data());
    packet.resize(static_cast<size_t>(layout.requestLength));
    return printer->handleCommand(packet);
}

uint8_t SimulatedPrinter::status(int command, int subCode, const void* record, int size)
{
    const std::vector<uint8_t> reply = answer(command, subCode, record, size);
    EXPECT_GE(reply.size(), 11u);
    // Byte 10 is the status byte. A reply of 10 bytes or fewer has already failed the EXPECT above
    // and yields 0xEE.
    return reply.size() >= 11 ? reply[10] : 0xEE;
}

}  // namespace protocoltest
