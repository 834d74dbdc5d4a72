// The simulated printer: job streams checked and kept, command packets told apart, the SNMP agent's device ID.
#include "Files.h"
#include "JobBytes.h"
#include "PrinterSim.h"
#include "ProgramRun.h"
#include "TempDir.h"


#include <gtest/gtest.h>

#include <QByteArray>

#include <arpa/inet.h>
#include <cstdlib>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using testsupport::make_temp_dir;
using testsupport::read_file;
using testsupport::replace_file;
using testsupport::run_printer_to_end;
using Printer = testsupport::PrinterSim;

namespace {

// The one object the agent is expected to serve; every device-ID query here asks for it, and the
// last checks of the agent test show other objects being refused.
const std::string kDeviceIdOid = "1.3.6.1.4.1.2699.1.2.1.2.1.1.3.1";

// Sends bytes on one connection, closes the sending side and reads until
// the printer closes. Returns what the printer sent back, or "<error>".
std::string exchange(const std::string& address, int port, const std::vector<uint8_t>& bytes)
{
    // Each call opens its own connection, and the printer numbers what arrives per connection: in
    // the first test the good, cut and USB-built streams become jobs 1, 2 and 3 in the order they
    // were sent.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address.c_str(), &to.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return "<error>";
    }
    // send may take fewer bytes than asked, so this loops. MSG_NOSIGNAL makes a write to a printer
    // that has already closed fail with an error instead of raising SIGPIPE in the test process.
    // After a failed send the rest is dropped, but the answer is still read.
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += static_cast<size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    // Half-closing the write side tells the printer the stream is complete, so it can judge the
    // job or answer the command and then close. Reading until read returns 0 collects the whole
    // answer. A job stream gets no answer, so the result is "" (checked in the first test).
    std::string back;
    char buffer[256];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        back.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return back;
}

// net-snmp's snmpget as an independent client: the value, or "<failed: ...>".
std::string snmpget(const std::string& version, const std::string& target, const std::string& oid,
                    const std::string& community = "public")
{
    // An empty MIBS stops snmpget from loading MIB files, so the numeric OID is sent and the reply
    // printed without depending on which MIBs this machine has. This changes the environment of
    // the whole test process, not just this call.
    setenv("MIBS", "", 1);
    // -Oqv prints only the value. "-t 2 -r 1" means a 2-second timeout and one retry, so an
    // unanswered query, such as one with the wrong community, ends in about 4 seconds with
    // snmpget's "Timeout" text.
    testsupport::RunResult r =
        testsupport::run({"snmpget", "-v" + version, "-c", community, "-Oqv", "-t", "2", "-r", "1", target, oid});
    // Output and error are both kept inside the marker, so callers expecting a refusal can search
    // for snmpget's own wording whether it came back as the value or as an error.
    if (r.status != 0)
        return "<failed: " + r.out + r.err + ">";
    // Trailing newlines go first, so the quotes -Oqv puts around a string value become the first
    // and last characters. For example, "\"MFG:x;\"\n" becomes MFG:x; here.
    std::string value = r.out;
    while (!value.empty() && value.back() == '\n')
        value.pop_back();
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value;
}

// The decoded STS field of a device ID.
std::vector<uint8_t> status_record(const std::string& deviceId)
{
    // A device ID without STS gives an empty record, which then fails the size checks of 108
    // instead of crashing.
    const size_t at = deviceId.find("STS:");
    if (at == std::string::npos)
        return {};
    // If no ';' follows, end is npos and end - at - 4 wraps to a huge length, so substr takes
    // everything after "STS:".
    const size_t end = deviceId.find(';', at);
    const QByteArray text = QByteArray::fromStdString(deviceId.substr(at + 4, end - at - 4));
    // The field is base64 text. The decoded bytes are the binary status record, whose size and
    // offsets the tests check.
    const QByteArray raw = QByteArray::fromBase64(text);
    return std::vector<uint8_t>(raw.begin(), raw.end());
}

// A job of `pages` gray pages, each from its own pattern. The simulator reports "job N: P pages
// ok" for it. The USB-built job in the first test differs only in job()'s first flag being true.
std::vector<uint8_t> gray_job(unsigned pages)
{
    testsupport::Bytes body;
    for (unsigned i = 0; i < pages; ++i)
        testsupport::append(body, testsupport::gray_page(testsupport::pattern(64, 16, i + 1, 40)));
    return testsupport::job(false, false, body);
}

// Each test gets a fresh temporary directory. Everything a printer writes is named by a tag, so
// two printers in one directory keep their port files and job folders apart.
class PrinterSim : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = make_temp_dir("printersim");
        ASSERT_FALSE(dir.empty());
    }

    // Port 0 lets the system pick a free port, which the simulator writes to <tag>.port. extra is
    // appended after the defaults; the multi-printer test joins two such lists with --next.
    std::vector<std::string> printer(const std::string& tag, std::vector<std::string> extra = {})
    {
        std::vector<std::string> args {"--port", "0", "--port-file", dir + "/" + tag + ".port", "--dir",
                                       dir + "/" + tag + "-jobs"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    std::string dir;
};

TEST_F(PrinterSim, ChecksEveryJobStreamAndKeepsItsBytes)
{
    // The second argument names the port files, which Printer::port reads back to get the chosen
    // ports.
    Printer sim(printer("a"), {dir + "/a.port"}, dir);
    ASSERT_TRUE(sim.ok()) << sim.error();
    const int port = Printer::port(dir + "/a.port");

    const std::vector<uint8_t> good = gray_job(2);
    // The good job minus its last 40 bytes ends inside a page. The simulator still keeps every
    // byte as job-2.bin, but it reports a framing error instead of "pages ok".
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() - 40));
    testsupport::Bytes usbBody = testsupport::gray_page(testsupport::pattern(32, 8, 9, 128));
    const std::vector<uint8_t> usb = testsupport::job(true, false, usbBody);

    EXPECT_EQ(exchange("127.0.0.1", port, good), "");
    ASSERT_TRUE(sim.wait_for_line("job 1: 2 pages ok")) << sim.out();
    exchange("127.0.0.1", port, cut);
    // A stream built with job()'s first flag set is still accepted on the TCP side and counted as
    // job 3.
    exchange("127.0.0.1", port, usb);
    ASSERT_TRUE(sim.wait_for_line("job 3: 1 pages ok")) << sim.out();

    const std::string out = sim.out();
    // The size in each "received" line must equal what was sent, showing the kept file neither
    // lost nor gained bytes, even for the broken stream.
    EXPECT_NE(out.find("received job-1.bin " + std::to_string(good.size()) + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("received job-2.bin " + std::to_string(cut.size()) + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("job 2: framing error at offset "), std::string::npos) << out;
    const std::string jobs = dir + "/a-jobs/";
    EXPECT_EQ(read_file(jobs + "job-1.bin"), std::string(good.begin(), good.end()));
    EXPECT_EQ(read_file(jobs + "job-2.bin"), std::string(cut.begin(), cut.end()));
    // Exit status 0 after a framing error: a bad job does not make the simulator fail.
    EXPECT_EQ(sim.stop(), 0);
}

TEST_F(PrinterSim, TellsCommandPacketsFromJobStreams)
{
    Printer sim(printer("a"), {dir + "/a.port"}, dir);
    ASSERT_TRUE(sim.ok()) << sim.error();
    const int port = Printer::port(dir + "/a.port");

    // ipv4_get: magic 4D 3C 2B 1A, command 0x0105, length 3, marker, version, sub-code 0.
    const std::vector<uint8_t> get {0x4D, 0x3C, 0x2B, 0x1A, 0x05, 0x01, 0x03, 0x00, 0x13, 0x01, 0x00};
    // The search packet: magic, command 0, length 0.
    const std::vector<uint8_t> search {0x4D, 0x3C, 0x2B, 0x1A, 0x00, 0x00, 0x00, 0x00};
    // One byte off the magic: a job stream (a broken one).
    const std::vector<uint8_t> nearMagic {0x4D, 0x3C, 0x2B, 0x1B, 0x05, 0x01, 0x03, 0x00, 0x13, 0x01, 0x00};
    // The magic and two command bytes, then nothing; the simulator reports it as cut short after 6
    // bytes.
    const std::vector<uint8_t> cut {0x4D, 0x3C, 0x2B, 0x1A, 0x07, 0x01};

    // The command side answers: a get with its 128-byte data area, search with its 8 bytes.
    const std::string answer = exchange("127.0.0.1", port, get);
    // 139 = the 11-byte header plus the 128-byte data area. The header matches the request except
    // for one length byte (0x83 where the request had 0x03).
    ASSERT_EQ(answer.size(), 139u);
    EXPECT_EQ(answer.substr(0, 11), std::string("\x4D\x3C\x2B\x1A\x05\x01\x83\x00\x13\x01\x00", 11));
    EXPECT_TRUE(sim.wait_for_line("command 0x0105 sub-code 0: 11 bytes, status 0")) << sim.out();
    EXPECT_EQ(exchange("127.0.0.1", port, search).size(), 8u);
    EXPECT_TRUE(sim.wait_for_line("command 0x0000: 8 bytes, status 0")) << sim.out();
    exchange("127.0.0.1", port, cut);
    EXPECT_TRUE(sim.wait_for_line("command packet cut short after 6 bytes")) << sim.out();
    exchange("127.0.0.1", port, nearMagic);
    // Command packets take no job number, so the near-magic stream becomes job-1, and the absence
    // of job-2 shows no earlier packet was kept as a job.
    EXPECT_TRUE(sim.wait_for_line("received job-1.bin 11")) << sim.out();
    EXPECT_FALSE(std::filesystem::exists(dir + "/a-jobs/job-2.bin"));
}

TEST_F(PrinterSim, AgentAnswersTheDeviceIdWithTheStatusRecord)
{
    // The simulator adds a prefix to the model in MDL, as the prefix check below expects. This
    // printer's SNMP port is written to a.snmp, separate from the raw port.
    Printer sim(printer("a", {"--model", "PB41DN", "--snmp-port", "0", "--snmp-port-file", dir + "/a.snmp"}),
                   {dir + "/a.port", dir + "/a.snmp"}, dir);
    ASSERT_TRUE(sim.ok()) << sim.error();
    const std::string target = "127.0.0.1:" + std::to_string(Printer::port(dir + "/a.snmp"));

    const std::string id = snmpget("2c", target, kDeviceIdOid);
    // rfind(prefix, 0) == 0 is a starts-with test. The STS field must also end with ';'.
    EXPECT_EQ(id.rfind("MFG:Tessaly;MDL:Tessaly Vireo PB41DN;CMD:LHPL,PJL;STS:", 0), 0u) << id;
    EXPECT_EQ(id.back(), ';');
    // SNMPv1 and v2c must return the same string.
    EXPECT_EQ(snmpget("1", target, kDeviceIdOid), id);

    std::vector<uint8_t> record = status_record(id);
    ASSERT_EQ(record.size(), 108u);
    // Toner K, C, M, Y and drum life full (100), paper size A4 (2), state ready (0), counter 0.
    EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.begin() + 5), std::vector<uint8_t>(5, 0x64));
    EXPECT_EQ(record[7], 2);
    EXPECT_EQ(record[9], 0);
    EXPECT_EQ(std::vector<uint8_t>(record.begin() + 80, record.begin() + 84), std::vector<uint8_t>(4, 0));

    // Printed pages count in the total counter (offset 80, little-endian).
    exchange("127.0.0.1", Printer::port(dir + "/a.port"), gray_job(3));
    ASSERT_TRUE(sim.wait_for_line("job 1: 3 pages ok"));
    record = status_record(snmpget("2c", target, kDeviceIdOid));
    ASSERT_EQ(record.size(), 108u);
    EXPECT_EQ(std::vector<uint8_t>(record.begin() + 80, record.begin() + 84), (std::vector<uint8_t> {3, 0, 0, 0}));

    // The agent serves that one object and only to its community.
    EXPECT_NE(snmpget("2c", target, "1.3.6.1.2.1.1.1.0").find("No Such Object"), std::string::npos);
    EXPECT_NE(snmpget("1", target, "1.3.6.1.2.1.1.1.0").find("noSuchName"), std::string::npos);
    EXPECT_NE(snmpget("2c", target, kDeviceIdOid, "private").find("Timeout"), std::string::npos);
}

// Without --model the device ID names PC520DN. The status file supplies the STS record, and the id
// file, once written, replaces the whole device ID.
TEST_F(PrinterSim, ControlFilesChangeTheDeviceIdWhileItRuns)
{
    const std::string idFile = dir + "/id", statusFile = dir + "/status";
    Printer sim(printer("a", {"--snmp-port", "0", "--snmp-port-file", dir + "/a.snmp", "--device-id-file", idFile,
                                 "--status-file", statusFile}),
                   {dir + "/a.port", dir + "/a.snmp"}, dir);
    ASSERT_TRUE(sim.ok()) << sim.error();
    const std::string target = "127.0.0.1:" + std::to_string(Printer::port(dir + "/a.snmp"));

    // The bytes follow i * 7 + 1, wrapping at 256: byte 0 is 1, byte 1 is 8, and byte 37 is 260
    // mod 256 = 4. This makes a shifted or cut record show up in the comparison.
    std::string status(108, '\0');
    for (size_t i = 0; i < status.size(); ++i)
        status[i] = static_cast<char>(i * 7 + 1);
    ASSERT_TRUE(replace_file(statusFile, status));
    const std::string id = snmpget("2c", target, kDeviceIdOid);
    EXPECT_EQ(id.rfind("MFG:Tessaly;MDL:Tessaly Vireo PC520DN;", 0), 0u) << id;
    const std::vector<uint8_t> record = status_record(id);
    // The decoded STS equals the file byte for byte, so the agent serves the file's contents as
    // the record.
    EXPECT_EQ(std::string(record.begin(), record.end()), status);

    ASSERT_TRUE(replace_file(idFile, "MFG:Tessaly;MDL:Tessaly Vireo PC520DN;STS:gICAgA==;\n"));
    // The file's trailing newline is dropped from the answer. Apart from that, the text is served
    // verbatim.
    EXPECT_EQ(snmpget("2c", target, kDeviceIdOid), "MFG:Tessaly;MDL:Tessaly Vireo PC520DN;STS:gICAgA==;");
    ASSERT_TRUE(replace_file(idFile, "MFG:Tessaly;CMD:PJL;"));
    // A device ID without STS is still served as written.
    EXPECT_EQ(snmpget("2c", target, kDeviceIdOid), "MFG:Tessaly;CMD:PJL;");
}

TEST_F(PrinterSim, PlaysSeveralPrintersAtTheirOwnLoopbackAddresses)
{
    // A model given without the prefix gets it. The second printer's model already carries the
    // full name and must not be prefixed twice.
    std::vector<std::string> args {"--address", "127.0.0.2", "--model", "PA1100N", "--snmp-port", "0",
                                   "--snmp-port-file", dir + "/a.snmp"};
    const std::vector<std::string> a = printer("a", args);
    std::vector<std::string> all = a;
    all.push_back("--next");
    args = {"--address", "127.0.0.3", "--model", "Tessaly Vireo PC410DN", "--snmp-port", "0", "--snmp-port-file",
            dir + "/b.snmp"};
    const std::vector<std::string> b = printer("b", args);
    all.insert(all.end(), b.begin(), b.end());
    Printer sim(all, {dir + "/a.port", dir + "/b.port", dir + "/a.snmp", dir + "/b.snmp"}, dir);
    ASSERT_TRUE(sim.ok()) << sim.error();

    // Like real printers, both answer on one port, each at its address.
    const int snmpPort = Printer::port(dir + "/a.snmp");
    // Both agents report the same SNMP port and are told apart only by address.
    EXPECT_EQ(Printer::port(dir + "/b.snmp"), snmpPort);
    const std::string port = ":" + std::to_string(snmpPort);
    EXPECT_NE(snmpget("2c", "127.0.0.2" + port, kDeviceIdOid).find("MDL:Tessaly Vireo PA1100N;"), std::string::npos);
    EXPECT_NE(snmpget("2c", "127.0.0.3" + port, kDeviceIdOid).find("MDL:Tessaly Vireo PC410DN;"), std::string::npos);

    // The job goes to the second printer's address and port. It must land only in b-jobs, and the
    // log names it "printer 2".
    exchange("127.0.0.3", Printer::port(dir + "/b.port"), gray_job(1));
    EXPECT_TRUE(sim.wait_for_line("printer 2: job 1: 1 pages ok")) << sim.out();
    EXPECT_TRUE(std::filesystem::exists(dir + "/b-jobs/job-1.bin"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/a-jobs/job-1.bin"));
    EXPECT_EQ(sim.stop(), 0);
}

TEST_F(PrinterSim, RefusesCommandLinesItCannotPlay)
{
    // The cases are an unknown model, two printers sharing one job directory, an SNMP port file
    // without an SNMP port, a port above 65535, and a host name where a numeric address is needed.
    const std::vector<std::vector<std::string>> refused {
        {"--model", "PZ9000"},
        {"--dir", dir + "/same", "--next", "--dir", dir + "/same"},
        {"--snmp-port-file", dir + "/x.snmp"},
        {"--snmp-port", "65536"},
        {"--address", "printer.example"},
    };
    for (const auto& args : refused) {
        // The address case exits with 1 and the others with 2. Each case has at least two words,
        // so args[1] exists for the message.
        const int expected = args[0] == "--address" ? 1 : 2;
        EXPECT_EQ(run_printer_to_end(args, dir), expected) << args[0] << " " << args[1];
    }
}

}  // namespace
