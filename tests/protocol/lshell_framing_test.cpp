// LShell against a scripted transport: the bytes on the wire, the read attempts, the results.
#include "ScriptedDevice.h"

#include "common/Log.h"
#include "device/Printer_struct.h"
#include "protocol/LShell.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <unistd.h>

using namespace protocoltest;
using zeltrak::Variant;

namespace {

std::string zeros(size_t n)
{
    return std::string(n, '\0');
}

std::string bytes_of(const void* record, size_t size)
{
    return std::string(static_cast<const char*>(record), size);
}

// make builds a scripted transport, a manager over it and a shell, in that order, because each
// keeps a raw pointer to the one before. Calling make or open again replaces all three.
class Framing : public ::testing::Test {
protected:
    void make(Variant variant, int type = DeviceIO::TYPE_NETWORK)
    {
        device = std::make_unique<ScriptedDevice>(type);
        manager = std::make_unique<OneDeviceManager>(device.get());
        shell = std::make_unique<CountingShell>(manager.get(), variant);
    }
    void open(Variant variant, int type = DeviceIO::TYPE_NETWORK)
    {
        make(variant, type);
        Printer_struct printer {};
        // The URI scheme follows the transport type, so open takes the USB path or the network
        // path.
        std::strcpy(printer.deviceUri, type == DeviceIO::TYPE_USB ? "usb://Test/P?serial=1" : "socket://127.0.0.1");
        // An ASSERT inside this helper only leaves the helper; the calling test goes on.
        ASSERT_EQ(shell->open(&printer), 0);
    }

    std::unique_ptr<ScriptedDevice> device;
    std::unique_ptr<OneDeviceManager> manager;
    std::unique_ptr<CountingShell> shell;
};

// Bytes on the wire, written out from the command table

TEST_F(Framing, Ipv4SetSendsTheRecordAndZeroFillAndReadsABareHeader)
{
    open(Variant::Library);
    device->replies.push_back(reply_header(0x0105, 0));
    // Record bytes count up 1, 2, 3 and so on, so each byte's place in the packet can be seen.
    net_info_st record;
    for (size_t i = 0; i < sizeof record; ++i)
        reinterpret_cast<unsigned char*>(&record)[i] = static_cast<unsigned char>(i + 1);

    EXPECT_EQ(shell->ipv4_set(&record), 0);

    ASSERT_EQ(device->writes.size(), 1u);
    // An 11-byte header holds the magic, the command 0x0105 low byte first, a length of 0x0083 =
    // 131, two fixed bytes and the sub-code. The 19-byte record and 109 zeros follow, filling a
    // 128-byte data area. The length counts the 3 header bytes after it plus the data: 3 + 128.
    const std::string expected = hex("4D3C2B1A 0501 8300 13 01 01") +
                                 hex("0102030405060708090A0B0C0D0E0F10111213") + zeros(109);
    EXPECT_EQ(expected.size(), 139u);
    EXPECT_EQ(to_hex(device->writes[0]), to_hex(expected));
    // A set reads only the 11-byte answer header.
    EXPECT_EQ(device->readLengths, std::vector<int>({11}));
}

TEST_F(Framing, GetLoginCarriesTheCredentialsUnderALengthOfThree)
{
    open(Variant::Tool);
    _AUTHORIZE_GET_LOGIN answer {};
    std::memcpy(answer.OperationID, "0123456789abcdef0123456789abcdef", 32);
    answer.CheckCode = 0x01020304;
    answer.Permission = 1;
    device->replies.push_back(get_reply(0x0700, bytes_of(&answer, sizeof answer)));

    _AUTHORIZE_GET_LOGIN request {};
    std::strcpy(request.OperationID, "Admin");
    std::strcpy(request.Password, "72950318640257k!");
    ASSERT_EQ(shell->getLogin(&request), 0);

    // The length field says 3 although the 56-byte record follows it. 11 + 56 = 67, and the answer
    // is read at the same 67 bytes.
    const std::string expected = hex("4D3C2B1A 0007 0300 13 01 01") + "Admin" + zeros(28) + "72950318640257k!" +
                                 zeros(1) + zeros(6);
    EXPECT_EQ(expected.size(), 67u);
    ASSERT_EQ(device->writes.size(), 1u);
    EXPECT_EQ(to_hex(device->writes[0]), to_hex(expected));
    EXPECT_EQ(device->readLengths, std::vector<int>({67}));
    EXPECT_EQ(std::string(request.OperationID), "0123456789abcdef0123456789abcdef");
    // The answer's check code 0x01020304 lands in the caller's record as stored, low byte first.
    EXPECT_EQ(to_hex(bytes_of(&request.CheckCode, 4)), "04030201");
    EXPECT_EQ(request.Permission, 1);
}

TEST_F(Framing, PrinterRebootIsABareHeaderBothWays)
{
    open(Variant::Library);
    device->replies.push_back(reply_header(0x0107, 0));
    EXPECT_EQ(shell->printer_reboot(), 0);
    ASSERT_EQ(device->writes.size(), 1u);
    // With no data the length is 3, and the sub-code 0x0d ends the 11-byte packet.
    EXPECT_EQ(to_hex(device->writes[0]), "4d3c2b1a070103001301" "0d");
    EXPECT_EQ(device->readLengths, std::vector<int>({11}));
}

TEST_F(Framing, SoftApSetSendsItsRecordThenZerosToTheFullDataArea)
{
    open(Variant::Tool);
    device->replies.push_back(reply_header(0x0106, 0));
    cmdst_softap record;
    std::memset(&record, 0x5A, sizeof record);
    EXPECT_EQ(shell->wifi_softap_set(&record), 0);
    ASSERT_EQ(device->writes.size(), 1u);
    // The 104-byte record is followed by 76 zeros, filling a 180-byte data area; 0xB7 = 183 = 3 +
    // 180.
    EXPECT_EQ(to_hex(device->writes[0]), to_hex(hex("4D3C2B1A 0601 B700 13 01 11") + std::string(104, '\x5A') + zeros(76)));
}

TEST_F(Framing, SecurityFunctionCheckCodeIsLittleEndianAtPacketOffset62)
{
    open(Variant::Tool);
    device->replies.push_back(reply_header(0x0700, 0));
    _AUTHORIZE_SET_SECURITYFUNCTION record {};
    record.Function = 3;
    record.State = 1;
    std::memcpy(record.Time, "20240102030405", 14);
    std::strcpy(record.OperationID, "op");
    record.Permission = 1;
    record.CheckCode = 0xA1B2C3D4;
    EXPECT_EQ(shell->setSecurityFunction(&record), 0);

    // The record is laid out as function, state, 14 time characters and a terminator, a 33-byte
    // operation ID, the permission byte, the check code and one zero. 11 + 2 + 15 + 33 + 1 = 62 is
    // where the check code starts.
    const std::string expected = hex("4D3C2B1A 0007 3B00 13 01 03") + hex("03 01") + "20240102030405" + zeros(1) +
                                 "op" + zeros(31) + hex("01") + hex("D4C3B2A1") + zeros(1);
    ASSERT_EQ(device->writes.size(), 1u);
    EXPECT_EQ(to_hex(device->writes[0]), to_hex(expected));
    EXPECT_EQ(to_hex(device->writes[0].substr(62, 4)), "d4c3b2a1");
}

TEST_F(Framing, AGetCopiesOnlyTheRecordPartOfTheDataArea)
{
    open(Variant::Library);
    // userconfig: 16 data bytes, a record of 6.
    device->replies.push_back(get_reply(0x0107, hex("0102030405060708090A0B0C0D0E0F10")));
    unsigned char record[8];
    std::memset(record, 0xEE, sizeof record);
    EXPECT_EQ(shell->userconfig_get(reinterpret_cast<cmdst_userconfig*>(record)), 0);
    // Only 6 of the 16 answer bytes are copied, so bytes 6 and 7 keep 0xEE. The read length is 11
    // + 16 = 27.
    EXPECT_EQ(to_hex(bytes_of(record, 8)), "010203040506eeee");
    EXPECT_EQ(device->readLengths, std::vector<int>({27}));
    EXPECT_EQ(to_hex(device->writes[0]), "4d3c2b1a070103001301" "02");
}

// The one-byte commands without a record of the caller.
TEST_F(Framing, ResetsSendAZeroByteAndPowerOffAOne)
{
    open(Variant::Library);
    for (int i = 0; i < 4; ++i)
        device->replies.push_back(reply_header(0x0107, 0));
    EXPECT_EQ(shell->fusingsc_reset(), 0);
    EXPECT_EQ(shell->toner_reset(), 0);
    EXPECT_EQ(shell->drum_reset(), 0);
    EXPECT_EQ(shell->poweroff(), 0);
    ASSERT_EQ(device->writes.size(), 4u);
    // Each packet has length 4: the 3 header bytes plus the one data byte.
    EXPECT_EQ(to_hex(device->writes[0]), "4d3c2b1a070104001301" "0b" "00");
    EXPECT_EQ(to_hex(device->writes[1]), "4d3c2b1a070104001301" "19" "00");
    EXPECT_EQ(to_hex(device->writes[2]), "4d3c2b1a070104001301" "1a" "00");
    EXPECT_EQ(to_hex(device->writes[3]), "4d3c2b1a070104001301" "30" "01");
}

TEST_F(Framing, SearchAndConnectUseTheirShortLayouts)
{
    open(Variant::Tool);
    // Search is answered with a bare 8-byte header. Connect's 28-byte answer carries 7 at byte 10,
    // and connectPrinter returns that value. Neither call writes into the caller's buffer.
    device->replies.push_back(hex("4D3C2B1A 0000 0000"));
    device->replies.push_back(hex("4D3C2B1A 0100 1400 0000 07") + zeros(17));
    char buffer[11];
    std::memset(buffer, 0x33, sizeof buffer);
    EXPECT_EQ(shell->searchPrinter(buffer), 0);
    EXPECT_EQ(shell->connectPrinter(buffer), 7);
    ASSERT_EQ(device->writes.size(), 2u);
    EXPECT_EQ(to_hex(device->writes[0]), "4d3c2b1a00000000");
    EXPECT_EQ(to_hex(device->writes[1]), to_hex(hex("4D3C2B1A 0100 1400") + zeros(20)));
    EXPECT_EQ(device->readLengths, std::vector<int>({8, 28}));
    EXPECT_EQ(std::string(buffer, 11), std::string(11, '\x33'));
}

TEST_F(Framing, ASearchAnswerWithoutTheMagicFails)
{
    open(Variant::Tool);
    // Byte 3 of the magic differs, and twenty such answers use up every read attempt.
    for (int i = 0; i < 20; ++i)
        device->replies.push_back(hex("4D3C2B1B 0000 0000"));
    char buffer[11] = {};
    EXPECT_EQ(shell->searchPrinter(buffer), -1);
}

// Read attempts

struct RetryCase {
    // The pause the shell records after each failed read: 250 each time on USB, and none on the
    // network.
    int type;
    int expectedPause;  // 0: none
};

// Gives the case its name in gtest's failure messages.
void PrintTo(const RetryCase& c, std::ostream* out)
{
    *out << (c.type == DeviceIO::TYPE_USB ? "usb" : "network");
}

class Retries : public Framing, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(Retries, AWrongMagicIsReadAgainUpToTwentyTimes)
{
    open(Variant::Tool, GetParam().type);
    // Each bad answer is whole except for a wrong magic. Nineteen of them and then a good one take
    // exactly twenty reads, with one pause after each failed read on USB.
    const std::string bad = hex("4D3C2B1B 0501 1300 1301") + std::string(1 + 128, '\x11');
    const std::string good = get_reply(0x0105, std::string(128, '\x22'));
    for (int i = 0; i < 19; ++i)
        device->replies.push_back(bad);
    device->replies.push_back(good);
    net_info_st record {};
    EXPECT_EQ(shell->ipv4_get(&record), 0);
    EXPECT_EQ(device->readLengths.size(), 20u);
    EXPECT_EQ(record.IPMode, 0x22);
    // Nineteen failed reads give nineteen pauses. In the next test no answer arrives at all, so
    // the twentieth failure pauses too.
    const size_t expectedPauses = GetParam().expectedPause ? 19 : 0;
    EXPECT_EQ(shell->pauses, std::vector<int>(expectedPauses, GetParam().expectedPause));
}

TEST_P(Retries, NoAnswerGivesMinusOneAfterTwentyAttemptsAndLeavesTheRecord)
{
    open(Variant::Tool, GetParam().type);
    net_info_st record;
    std::memset(&record, 0xAB, sizeof record);
    const net_info_st before = record;
    EXPECT_EQ(shell->ipv4_get(&record), -1);
    EXPECT_EQ(device->readLengths.size(), 20u);
    // A failed get leaves every byte of the record as it was.
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
    const size_t expectedPauses = GetParam().expectedPause ? 20 : 0;
    EXPECT_EQ(shell->pauses, std::vector<int>(expectedPauses, GetParam().expectedPause));
}

TEST_P(Retries, AShortAnswerIsNotAccepted)
{
    open(Variant::Library, GetParam().type);
    // 127 data bytes are one short of the 128 this get needs, so that read fails and the next
    // answer is taken.
    device->replies.push_back(get_reply(0x0105, std::string(127, '\x01')));
    device->replies.push_back(get_reply(0x0105, std::string(128, '\x02')));
    net_info_st record {};
    EXPECT_EQ(shell->ipv4_get(&record), 0);
    EXPECT_EQ(record.IPMode, 2);
}

INSTANTIATE_TEST_SUITE_P(Transports, Retries,
                         ::testing::Values(RetryCase {DeviceIO::TYPE_USB, 250}, RetryCase {DeviceIO::TYPE_NETWORK, 0}),
                         [](const auto& info) { return info.param.type == DeviceIO::TYPE_USB ? "Usb" : "Network"; });

// The tool clears the head of the reply buffer before each read; the
// library reads into the buffer as it is, where the request's magic lies.
TEST_F(Framing, OnlyTheToolClearsTheReplyBufferBeforeReading)
{
    // Reports a full read without writing a byte, so the result depends only on what the buffer
    // held before the read.
    const auto readWithoutWriting = [](char*, int len) { return len; };
    net_info_st record {};

    open(Variant::Tool);
    device->onRead = readWithoutWriting;
    EXPECT_EQ(shell->ipv4_get(&record), -1);

    open(Variant::Library);
    device->onRead = readWithoutWriting;
    EXPECT_EQ(shell->ipv4_get(&record), 0);
}

// Results

TEST_F(Framing, ARefusedSetIsMinusOneForTheToolAndTheStatusForTheLibrary)
{
    net_info_st record {};
    open(Variant::Tool);
    device->replies.push_back(reply_header(0x0105, 5));
    // The tool turns a nonzero status into -1 and does not read again; a refusal is not retried.
    EXPECT_EQ(shell->ipv4_set(&record), -1);
    EXPECT_EQ(device->readLengths.size(), 1u);

    open(Variant::Library);
    device->replies.push_back(reply_header(0x0105, 5));
    EXPECT_EQ(shell->ipv4_set(&record), 5);
}

TEST_F(Framing, ARefusalIsAnAnswerAndSilenceIsNot)
{
    for (Variant variant : {Variant::Tool, Variant::Library}) {
        SCOPED_TRACE(variant == Variant::Tool ? "tool" : "library");
        net_info_st record {};
        bool answered = false;
        open(variant);
        device->replies.push_back(reply_header(0x0105, 5));
        // answered is set as soon as a header comes back, whatever its status.
        EXPECT_EQ(shell->lshell_cmd(0x0105, 1, &record, sizeof record, &answered), variant == Variant::Tool ? -1 : 5);
        EXPECT_TRUE(answered);

        // No reply at all: the same -1 for the tool, but nobody answered.
        EXPECT_EQ(shell->lshell_cmd(0x0105, 1, &record, sizeof record, &answered), -1);
        EXPECT_FALSE(answered);
    }
}

TEST_F(Framing, NothingIsSentBeforeOpen)
{
    // The shell is built but never opened. Commands give -3 and close gives -1, with no traffic on
    // the transport.
    make(Variant::Tool);
    net_info_st record {};
    EXPECT_EQ(shell->ipv4_set(&record), -3);
    EXPECT_EQ(shell->lshell_cmd(0x0107, 9, nullptr, 0), -3);
    EXPECT_EQ(shell->close(), -1);
    EXPECT_TRUE(device->writes.empty());
    EXPECT_TRUE(device->readLengths.empty());
}

struct UnknownPair {
    Variant variant;
    int command;
    int subCode;
};

void PrintTo(const UnknownPair& p, std::ostream* out)
{
    *out << (p.variant == Variant::Tool ? "tool " : "library ") << std::hex << p.command << std::dec << "/"
         << p.subCode;
}

class Unknown : public Framing, public ::testing::WithParamInterface<UnknownPair> {};

TEST_P(Unknown, PairsOutsideTheVariantsTableAreRefusedWithNothingWritten)
{
    open(GetParam().variant);
    unsigned char record[512] = {};
    // A pair outside the variant's table gives -6 before anything is written.
    EXPECT_EQ(shell->lshell_cmd(GetParam().command, GetParam().subCode, record, sizeof record), -6);
    EXPECT_TRUE(device->writes.empty());
    EXPECT_TRUE(device->readLengths.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, Unknown,
                         ::testing::Values(UnknownPair {Variant::Tool, 0x0107, 9},
                                           UnknownPair {Variant::Library, 0x0107, 9},
                                           UnknownPair {Variant::Tool, 0x0109, 2},
                                           UnknownPair {Variant::Tool, 0x0700, 21},
                                           UnknownPair {Variant::Tool, 0x0107, 13},   // reboot: library only
                                           UnknownPair {Variant::Tool, 0x0107, 66},
                                           UnknownPair {Variant::Library, 0x0700, 0},  // login: tool only
                                           UnknownPair {Variant::Library, 0x0000, 0},
                                           UnknownPair {Variant::Library, 0x0001, 0},
                                           UnknownPair {Variant::Library, 0x0501, 3},
                                           UnknownPair {Variant::Library, 0x0200, 0}),
                         [](const auto& info) {
                             // Builds names such as Tool0107_9; 40 bytes leave room for the
                             // longest.
                             char name[40];
                             std::snprintf(name, sizeof name, "%s%04x_%d",
                                           info.param.variant == Variant::Tool ? "Tool" : "Library",
                                           info.param.command, info.param.subCode);
                             return std::string(name);
                         });

TEST_F(Framing, ANetworkShortWriteEndsTheExchangeWhileUsbGoesOn)
{
    net_info_st record {};
    open(Variant::Library, DeviceIO::TYPE_NETWORK);
    // The transport reports 100 of the 139 bytes written. On the network the exchange ends at once
    // with -1 and no read; on USB it goes on and reads the answer.
    device->writeResult = 100;
    device->replies.push_back(reply_header(0x0105, 0));
    EXPECT_EQ(shell->ipv4_set(&record), -1);
    EXPECT_TRUE(device->readLengths.empty());

    open(Variant::Library, DeviceIO::TYPE_USB);
    device->writeResult = 100;
    device->replies.push_back(reply_header(0x0105, 0));
    EXPECT_EQ(shell->ipv4_set(&record), 0);
}

TEST_F(Framing, UsbWithoutADeviceIdDrainsAStaleReplyFirst)
{
    open(Variant::Tool, DeviceIO::TYPE_USB);
    // A USB open sets no port, so openMode stays -1.
    EXPECT_EQ(device->openMode, -1);
    device->deviceIdWorks = false;
    // Without a device ID the shell first reads up to 1460 bytes to drain whatever is waiting,
    // then reads the 11-byte answer it expects.
    device->replies.push_back(reply_header(0x0107, 0));  // left over from an earlier exchange
    device->replies.push_back(reply_header(0x0107, 0));
    unsigned char minutes = 5;
    EXPECT_EQ(shell->savetime_set(&minutes), 0);
    EXPECT_EQ(device->readLengths, std::vector<int>({1460, 11}));
}

TEST_F(Framing, ANetworkPrinterIsOpenedOnPort9100)
{
    open(Variant::Library, DeviceIO::TYPE_NETWORK);
    // The network transport is opened with 9100 as its mode, and close reaches the transport once.
    EXPECT_EQ(device->openMode, 9100);
    EXPECT_EQ(shell->close(), 0);
    EXPECT_EQ(device->closes, 1);
}

// The pseudo sub-code 255: the tool writes the apply packet and reads
// nothing; the library reads the answer as for an apply.
TEST_F(Framing, WifiApplyWithoutReply)
{
    cmdst_wifi_get record;
    std::memset(&record, 0x61, sizeof record);
    // The packet carries sub-code 1, not 255, with the 180-byte record as its data area.
    const std::string packet = hex("4D3C2B1A 0601 B700 13 01 01") + std::string(180, '\x61');

    open(Variant::Tool);
    EXPECT_EQ(shell->lshell_cmd(0x0106, 255, &record, sizeof record), 0);
    ASSERT_EQ(device->writes.size(), 1u);
    EXPECT_EQ(to_hex(device->writes[0]), to_hex(packet));
    EXPECT_TRUE(device->readLengths.empty());
    // One write, no read, and a pause of 200 after the write.
    EXPECT_EQ(shell->pauses, std::vector<int>({200}));

    // A 10-byte write is short, so the tool gives -1.
    device->writeResult = 10;
    EXPECT_EQ(shell->lshell_cmd(0x0106, 255, &record, sizeof record), -1);

    open(Variant::Library);
    device->replies.push_back(reply_header(0x0106, 3));
    // The library reads the 11-byte header and returns its status, 3.
    EXPECT_EQ(shell->lshell_cmd(0x0106, 255, &record, sizeof record), 3);
    EXPECT_EQ(to_hex(device->writes[0]), to_hex(packet));
    EXPECT_EQ(device->readLengths, std::vector<int>({11}));
}

TEST_F(Framing, CopyDefaultsNeedNoPrinter)
{
    make(Variant::Library);
    _copycmdset record;
    std::memset(&record, 0xFF, sizeof record);
    // The defaults overwrite every 0xFF byte of the record, with no transport traffic.
    EXPECT_EQ(shell->copy_get_defaultPara(&record), 0);
    EXPECT_EQ(to_hex(bytes_of(&record, sizeof record)), "030100000100000064000000");
    EXPECT_TRUE(device->writes.empty());
}

// The library's two log lines: a printer without transport, and a copy's result.
TEST_F(Framing, TheLibraryLogsAFailedOpenAndEveryCopy)
{
    // mkstemp gives a fresh file. The global log_file points at it during the calls and is
    // restored before the file is read.
    char path[] = "/tmp/lshell-log-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const char* const saved = log_file;
    log_file = path;

    // A manager without a device makes open fail with -1, and that failure is logged.
    OneDeviceManager none(nullptr);
    LShell noDevice(&none, Variant::Library);
    Printer_struct printer {};
    EXPECT_EQ(noDevice.open(&printer), -1);

    open(Variant::Library);
    device->replies.push_back(reply_header(0x0109, 4));
    _copycmdset record {};
    // The copy's status 4 is both returned and logged.
    EXPECT_EQ(shell->copy(&record), 4);

    log_file = saved;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    ::unlink(path);
    EXPECT_NE(text.str().find(":get device fail\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find(":LShell:4\n"), std::string::npos) << text.str();
}

}  // namespace
