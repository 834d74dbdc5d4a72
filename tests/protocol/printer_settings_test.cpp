// The simulated printer's settings commands and its packet framing.
#include "JobBytes.h"
#include "SimulatedPrinter.h"


#include "CommandStream.h"
#include "PrintJobLog.h"
#include "Status.h"

#include "protocol/CommandTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>

using namespace protocoltest;
using namespace zeltrak::protocol;
namespace dc = zeltrak::sim::devicecmd;

namespace {

// Walks the whole command table and sends each qualifying get through a real shell, so any get the
// simulated printer leaves unanswered fails here.
TEST_F(SimulatedPrinter, EveryGetOfTheTableAnswersWithAStoredRecord)
{
    size_t count = 0;
    const CommandSpec* table = command_table(&count);
    int gets = 0;
    for (size_t i = 0; i < count; ++i) {
        const CommandSpec& spec = table[i];
        // Only gets that carry a record are checked; command 0x0700 is left out of the walk by
        // number.
        if (spec.direction != Direction::Get || spec.command == 0x0700 || spec.recordSize == 0)
            continue;
        // A command the library variant knows goes through the library shell; any other goes
        // through the tool shell.
        LShell& shell = known_to(spec, zeltrak::Variant::Library) ? *library : *tool;
        // The 0xEE fill is a sentinel: if the printer writes nothing into the buffer, the
        // comparison below sees it unchanged and fails.
        std::vector<uint8_t> record(spec.recordSize, 0xEE);
        // Each command gets its own open/close pair, so no command depends on state left open by
        // the one before.
        ASSERT_EQ(shell.open(&printerRecord), 0);
        EXPECT_EQ(shell.lshell_cmd(spec.command, spec.subCode, record.data(), spec.recordSize), 0)
            << std::hex << spec.command << "/" << std::dec << int(spec.subCode);
        shell.close();
        EXPECT_NE(record, std::vector<uint8_t>(spec.recordSize, 0xEE)) << spec.command << "/" << int(spec.subCode);
        ++gets;
    }
    // Pins the number of table entries that pass the filter above; adding or dropping a get with a
    // record in the table changes this count.
    EXPECT_EQ(gets, 18);

    // The model name comes from the record the simulated printer stores, read back through the
    // library's info call.
    _fw_info_st info {};
    ASSERT_EQ(library->open(&printerRecord), 0);
    EXPECT_EQ(library->printerinfo_get(&info), 0);
    library->close();
    EXPECT_STREQ(info.ModelName, "Vireo PC520DN");
}

// A set command and subcode, paired with the get that reads the same stored record; the get may be
// a different command, as with 0x0107/12 read by 0x0106/8.
struct RoundTrip {
    int command;
    int setSubCode;
    int getCommand;
    int getSubCode;
};

// Lets gtest print a parameter in hex, for example "107/c -> 106/8".
void PrintTo(const RoundTrip& t, std::ostream* out)
{
    *out << std::hex << t.command << "/" << t.setSubCode << " -> " << t.getCommand << "/" << t.getSubCode;
}

class SettingsRoundTrip : public SimulatedPrinter, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(SettingsRoundTrip, WhatASetStoresItsGetReadsBack)
{
    const RoundTrip& t = GetParam();
    // Only the set's table entry is looked up; the get is read into a buffer of the set's record
    // size, so each pair must share one record length.
    const CommandSpec* set = find_command(t.command, t.setSubCode, zeltrak::Variant::Library);
    ASSERT_NE(set, nullptr);
    std::vector<uint8_t> record(set->recordSize);
    // Bytes cycle through 0x30..0x57, for example i=0 gives 0x30 and i=41 gives 0x31, so a get
    // that leaves the zeroed read buffer alone cannot match.
    for (size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<uint8_t>(0x30 + i % 40);
    std::vector<uint8_t> read(record.size(), 0);

    ASSERT_EQ(library->open(&printerRecord), 0);
    // Set and get run in one open session, so the value must be held by the printer between the
    // two calls.
    EXPECT_EQ(library->lshell_cmd(t.command, t.setSubCode, record.data(), static_cast<int>(record.size())), 0);
    EXPECT_EQ(library->lshell_cmd(t.getCommand, t.getSubCode, read.data(), static_cast<int>(read.size())), 0);
    library->close();
    EXPECT_EQ(read, record);
}

// Most pairs read back at set subcode minus one; 0x0107/6 reads at 7, and 0x0107/12 reads through
// command 0x0106.
INSTANTIATE_TEST_SUITE_P(Pairs, SettingsRoundTrip,
                         ::testing::Values(RoundTrip {0x0105, 1, 0x0105, 0}, RoundTrip {0x0105, 3, 0x0105, 2},
                                           RoundTrip {0x0106, 1, 0x0106, 0}, RoundTrip {0x0106, 17, 0x0106, 16},
                                           RoundTrip {0x0107, 1, 0x0107, 0}, RoundTrip {0x0107, 3, 0x0107, 2},
                                           RoundTrip {0x0107, 6, 0x0107, 7}, RoundTrip {0x0107, 12, 0x0106, 8},
                                           RoundTrip {0x0107, 15, 0x0107, 14}, RoundTrip {0x0107, 18, 0x0107, 17},
                                           RoundTrip {0x0109, 1, 0x0109, 0}),
                         [](const auto& info) {
                             // Builds names such as "Set0105_3"; each (command, setSubCode)
                             // appears once in the list, which keeps the names unique as gtest
                             // requires.
                             char name[32];
                             std::snprintf(name, sizeof name, "Set%04x_%d", info.param.command, info.param.setSubCode);
                             return std::string(name);
                         });

TEST_F(SimulatedPrinter, ThePanelPasswordIsConfirmedOnlyWhenItMatches)
{
    cmdst_passwd password {};
    std::strcpy(password.Password, "4321");
    ASSERT_EQ(library->open(&printerRecord), 0);
    // Confirming with the password just set succeeds; after the strcpy below the same call gets
    // the printer's wrong-password status instead.
    EXPECT_EQ(library->password_set(&password), 0);
    EXPECT_EQ(library->password_confirm(&password), 0);
    std::strcpy(password.Password, "9999");
    EXPECT_EQ(library->password_confirm(&password), dc::kWrongPassword);
    library->close();

    ASSERT_EQ(tool->open(&printerRecord), 0);
    // The tool shell reports plain -1 for this call, not the printer's status code.
    EXPECT_EQ(tool->password_confirm(&password), -1);
    tool->close();
}

TEST_F(SimulatedPrinter, MaintenanceCommandsAreAnsweredAndResetsTakeEffect)
{
    const testsupport::Plane k = testsupport::pattern(64, 16, 1, 40);
    // The job goes straight into the printer's log on its USB port, with no transport, so the
    // toner and print counters start at 1.
    printer->record_job(testsupport::job(false, false, testsupport::gray_page(k)), dc::kPortUsb);

    ASSERT_EQ(library->open(&printerRecord), 0);
    Consumabale_supply_info supply {};
    Counter_printer_scan counters {};
    EXPECT_EQ(library->get_consumable_supply_info(&supply), 0);
    EXPECT_EQ(uint32_t {supply.TonerPrinted}, 1u);
    EXPECT_EQ(library->get_counter_print_scan(&counters), 0);
    EXPECT_EQ(uint32_t {counters.PrintTotal}, 1u);
    // After the three resets, the printed counts drop to 0 and toner goes back to 100 percent, as
    // the checks below read.
    EXPECT_EQ(library->toner_reset(), 0);
    EXPECT_EQ(library->drum_reset(), 0);
    EXPECT_EQ(library->fusingsc_reset(), 0);
    // Poweroff and reboot are only checked for a 0 answer; the same session still answers the
    // supply query after them.
    EXPECT_EQ(library->poweroff(), 0);
    EXPECT_EQ(library->printer_reboot(), 0);
    EXPECT_EQ(library->get_consumable_supply_info(&supply), 0);
    EXPECT_EQ(uint32_t {supply.TonerPrinted}, 0u);
    EXPECT_EQ(uint32_t {supply.DrumPrinted}, 0u);
    EXPECT_EQ(supply.TonerPercent, 100);
    _copycmdset copy {};
    // The defaults fill the copy record before only the copy count is changed; 3 copies must add 3
    // to the copy total.
    library->copy_get_defaultPara(&copy);
    copy.Copies = 3;
    EXPECT_EQ(library->copy(&copy), 0);
    EXPECT_EQ(library->get_counter_print_scan(&counters), 0);
    EXPECT_EQ(uint32_t {counters.CopyTotal}, 3u);
    library->close();

    // searchPrinter fills this zeroed buffer and connectPrinter is handed the same bytes.
    char buffer[11] = {};
    ASSERT_EQ(tool->open(&printerRecord), 0);
    EXPECT_EQ(tool->searchPrinter(buffer), 0);
    EXPECT_EQ(tool->connectPrinter(buffer), 0);
    _AT_PUT_PANEL_KEY key {};
    EXPECT_EQ(tool->setAutoTestCmd(&key), 0);
    tool->close();
}

// Framing on the printer's side

TEST(PrinterFraming, RequestSizesComeFromTheTable)
{
    using dc::PrinterCommands;
    // request_size takes the bytes seen so far and returns the full request length to wait for, or
    // 0 while the header is still incomplete.
    const auto size = [](const std::string& head) {
        return PrinterCommands::request_size({reinterpret_cast<const uint8_t*>(head.data()), head.size()});
    };
    EXPECT_EQ(size(hex("4D3C2B1A 0007 0300 1301 01")), 67u);   // getLogin: the length field says 3
    EXPECT_EQ(size(hex("4D3C2B1A 0501 8300 1301 01")), 139u);  // ipv4_set
    EXPECT_EQ(size(hex("4D3C2B1A 0501 0300 1301 00")), 11u);   // ipv4_get
    EXPECT_EQ(size(hex("4D3C2B1A 0601 B700 1301 FF")), 191u);  // not a table pair: the length field
    EXPECT_EQ(size(hex("4D3C2B1A 0000 0000")), 8u);            // search
    EXPECT_EQ(size(hex("4D3C2B1A 0100 1400")), 28u);           // connect
    EXPECT_EQ(size(hex("4D3C2B1A 0501 8300 13")), 0u);         // more header needed
    EXPECT_EQ(size(hex("4D3C")), 0u);
    EXPECT_EQ(size("@PJL"), 4u);                               // not a command: nothing to wait for
}

TEST(PrinterFraming, RefusalsOfMalformedAndUnknownRequests)
{
    // handleCommand returns the reply bytes for one request; refusals come back as 11 bytes with
    // the status code in the last byte.
    dc::PrinterCommands printer;
    const auto reply = [&](const std::string& packet) {
        return printer.handleCommand({reinterpret_cast<const uint8_t*>(packet.data()), packet.size()});
    };
    const std::vector<uint8_t> unknown = reply(hex("4D3C2B1A 0701 0300 1301 09"));
    ASSERT_EQ(unknown.size(), 11u);
    EXPECT_EQ(unknown[10], dc::kUnknownCommand);

    // The header's table size is 139 bytes, but only ten bytes of body follow, so the request is
    // refused as malformed rather than waited on.
    const std::vector<uint8_t> cut = reply(hex("4D3C2B1A 0501 8300 1301 01") + std::string(10, '\0'));
    ASSERT_EQ(cut.size(), 11u);
    EXPECT_EQ(cut[10], dc::kMalformed);

    const std::vector<uint8_t> get = reply(hex("4D3C2B1A 0701 0300 1301 11"));
    ASSERT_EQ(get.size(), 12u);
    // Only the 11 header bytes are compared; the 12th byte, the record itself, is left unchecked.
    EXPECT_EQ(to_hex(std::string(get.begin(), get.begin() + 11)), "4d3c2b1a070104001301" "00");

    // Text that is not a command, and a header cut short, get no reply at all.
    EXPECT_TRUE(reply("@PJL JOB").empty());
    EXPECT_TRUE(reply(hex("4D3C2B1A 07")).empty());
}

TEST(PrinterFraming, AStreamCutAnywhereGivesTheSameAnswers)
{
    dc::PrinterCommands printer;
    // The user field is 5 + 28 = 33 bytes and the password field 16 + 16 = 32 bytes, padded with
    // zeros.
    const std::string login = hex("4D3C2B1A 0007 4400 1301 00") + "Admin" + std::string(28, '\0') +
                              "72950318640257k!" + std::string(1 + 15, '\0');
    // Login, search and a get sent back to back as one byte stream.
    const std::string session = login + hex("4D3C2B1A 0000 0000") + hex("4D3C2B1A 0701 0300 1301 11");

    dc::CommandStream whole(printer);
    const std::vector<uint8_t> expected =
        whole.feed({reinterpret_cast<const uint8_t*>(session.data()), session.size()});
    // One reply for each of the three requests: 11 for the login, 8 for the search, 12 for the
    // get.
    ASSERT_EQ(expected.size(), 11u + 8u + 12u);
    // Nothing stays buffered once every packet in the stream is complete.
    EXPECT_EQ(whole.pending(), 0u);

    dc::CommandStream pieces(printer);
    std::vector<uint8_t> got;
    // Feeding one byte at a time makes CommandStream hold partial packets and answer only once a
    // packet is complete, so the joined replies must equal the whole-stream ones.
    for (char c : session) {
        const uint8_t byte = static_cast<uint8_t>(c);
        const std::vector<uint8_t> out = pieces.feed({&byte, 1});
        got.insert(got.end(), out.begin(), out.end());
    }
    EXPECT_EQ(got, expected);

    // Input that does not start a packet marks the stream broken; after that, even a valid session
    // gets no reply.
    const std::string junk = "not a packet";
    dc::CommandStream broken(printer);
    EXPECT_TRUE(broken.feed({reinterpret_cast<const uint8_t*>(junk.data()), junk.size()}).empty());
    EXPECT_TRUE(broken.broken());
    EXPECT_TRUE(broken.feed({reinterpret_cast<const uint8_t*>(session.data()), session.size()}).empty());
}

}  // namespace
