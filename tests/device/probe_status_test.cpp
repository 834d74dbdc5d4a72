// zeltrak-probe status for network printers: every decoded field, by URI and by queue, and its failures.
#include "Files.h"
#include "NetworkProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using testsupport::RunResult;

namespace {

// Turns each pair of hex digits into one byte, for example "0a1b" into 0x0A, 0x1B. The i + 1 <
// size test skips a trailing odd digit, and a non-hex pair makes std::stoi throw.
std::string bytes(const std::string& hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::string padded(const std::string& text, size_t size)
{
    // Pads with NUL bytes up to size. The text must fit within size.
    return text + std::string(size - text.size(), '\0');
}

// The 108 status bytes, field by field from the record's layout. The
// reserved bytes hold 0xEE so that printing them would show.
const std::string kRecord = bytes("64803219" "5a" "03" "fe" "09" "02" "03") + padded("alice", 32) +
                            padded("report.pdf", 32) + bytes("04" "11" "0102" "0200" "70110100") +
                            std::string(16, '\xEE') + bytes("05" "01" "06" "07" "08") + std::string(3, '\xEE');

// Holds two blocks: first every field of the raw record in record order, then the shorter
// caller-facing struct in its own order. Note that TonelStatusLevelC is 128 in the first block but
// -1 in the second.
const char* const kExpected =
    "# PRINTER_STATUS\n"
    "TonelStatusLevelK: 100\n"
    "TonelStatusLevelC: 128\n"
    "TonelStatusLevelM: 50\n"
    "TonelStatusLevelY: 25\n"
    "DrumStatusLifeRemain: 90\n"
    "CoverStatusFlags: 3\n"
    "PaperTrayStatus: 254\n"
    "PaperSize: 9\n"
    "OutputTrayLevel: 2\n"
    "PrinterStatus: 3\n"
    "OwnerName: alice\n"
    "DocuName: report.pdf\n"
    "ErrorCodeGroup: 4\n"
    "ErrorCodeID: 17\n"
    "PrintingPage: 513\n"
    "Copies: 2\n"
    "TotalCounter: 70000\n"
    "PaperType: 5\n"
    "NonBrixTonerMode: 1\n"
    "AioStatus: 6\n"
    "bPhyPrinterStatus: 7\n"
    "LowTonerAlert: 8\n"
    "# PrinterStatus_struct\n"
    "PrinterStatus: 3\n"
    "trayPaperTrayStatus: 2\n"
    "TonelStatusLevelC: -1\n"
    "TonelStatusLevelM: 50\n"
    "TonelStatusLevelY: 25\n"
    "TonelStatusLevelK: 100\n"
    "ErrorCodeGroup: 4\n"
    "ErrorCodeID: 17\n"
    "PaperSize: 9\n"
    "PaperType: 5\n"
    "NonBrixTonerMode: 1\n"
    "LowTonerAlert: 8\n"
    "job: 7\n"
    "drum: 90\n";

class ProbeStatus : public devicetest::NetworkProbe {
protected:
    ProbeStatus() : NetworkProbe("status") {}

    void SetUp() override
    {
        // 10 leading bytes + 32 + 32 + 10 + 16 reserved + 5 + 3 reserved = 108. A wrongly built
        // record fails here, before any simulator starts.
        ASSERT_EQ(kRecord.size(), 108u);
        ASSERT_NO_FATAL_FAILURE(NetworkProbe::SetUp());
        ASSERT_TRUE(testsupport::replace_file(dir + "/status", kRecord));
        // The simulator gets a status file and an ID file path. The ID file is not written in this
        // SetUp.
        startPrinter({"--status-file", dir + "/status", "--device-id-file", dir + "/id"});
    }
};

TEST_F(ProbeStatus, PrintsEveryFieldOfTheRecordAndItsCallerFacingForm)
{
    RunResult r = probe({"--uri", "socket://127.0.0.1:9100"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kExpected);
    // Success must leave stderr empty, not just exit 0.
    EXPECT_EQ(r.err, "");
}

TEST_F(ProbeStatus, ReadsAQueuesPrinterAndNamesAnUnknownQueue)
{
    const QueueRuns r = probeQueues();
    EXPECT_EQ(r.known.status, 0) << r.known.err;
    EXPECT_EQ(r.known.out, kExpected);

    EXPECT_EQ(r.unknown.status, 1);
    EXPECT_EQ(r.unknown.out, "");
    // The whole error is pinned as one line: command, quoted queue name, code 66 and its text.
    EXPECT_EQ(r.unknown.err, "zeltrak-probe: status: no queue \"No_Such_Queue\" with a device URI: error 66: no such CUPS "
                     "queue, or it has no device URI\n");
}

TEST_F(ProbeStatus, AShortValueLeavesTheRestOfTheRecordZero)
{
    // "ZIAy" is 64 80 32: the three first toner levels, nothing more.
    ASSERT_TRUE(testsupport::replace_file(dir + "/id", "MFG:Tessaly;MDL:Tessaly Vireo PC410DN;STS:ZIAy===;"));
    RunResult r = probe({"--uri", "socket://127.0.0.1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("# PRINTER_STATUS\nTonelStatusLevelK: 100\nTonelStatusLevelC: 128\nTonelStatusLevelM: 50\n"
                          "TonelStatusLevelY: 0\n",
                          0),
              0u)
        << r.out;
    EXPECT_NE(r.out.find("\nOwnerName: \nDocuName: \n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\ntrayPaperTrayStatus: 0\n"), std::string::npos) << r.out;
}

TEST_F(ProbeStatus, FailsInOneLineWithTheCode)
{
    struct Case {
        const char* what;
        // The stop case is listed last because the simulator is never restarted, and cases before
        // it need a running printer.
        std::string id;  // "" stops the printer
        std::string uri;
        std::string err;
    };
    const Case cases[] = {
        {"an ID without a status field", "MFG:Tessaly;MDL:Tessaly Vireo PC410DN;sts:ZIAy;", "socket://127.0.0.1",
         "zeltrak-probe: status: no \"STS:\" in the device ID from socket://127.0.0.1: error 65: the device ID has "
         "no status field\n"},
        {"a host that does not resolve", "x", "socket://no-such-host.invalid",
         "zeltrak-probe: status: the host of socket://no-such-host.invalid does not resolve: error -1: operation "
         "failed\n"},
        {"a printer that does not answer", "", "socket://127.0.0.1:9100",
         "zeltrak-probe: status: no device ID from socket://127.0.0.1:9100 by SNMP at 127.0.0.1: error -1: "
         "operation failed\n"},
    };
    for (const Case& c : cases) {
        if (c.id.empty())
            sim->stop();
        else
            ASSERT_TRUE(testsupport::replace_file(dir + "/id", c.id));
        RunResult r = probe({"--uri", c.uri});
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
    }
    // Usage errors exit 2, print the usage line and carry error 64. The 269-character URI is
    // refused like the others.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string> {}, {"--uri"}, {"-x", "q"}, {"a", "b"}, {"--uri", "socket://" + std::string(260, 'h')}}) {
        RunResult r = probe(bad);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find("usage: zeltrak-probe status --uri URI | QUEUE\n"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("error 64"), std::string::npos) << r.err;
    }
}

}  // namespace
