// Decoding the device ID's "STS:" field and converting the raw status.
#include "status/StatusConversion.h"
#include "status/StatusDecoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A record as the printer sends it, written from the byte table: levels
// K 0x64, C 0x80, M 0x32, Y 0x7F, drum 0x85, cover 3, tray 0xFE, paper size
// 9, output tray 2, state 0xC8; owner "alice", document "report.pdf"; error
// 0x0A/0xF1; page 0x0102, copies 3, counter 0x0A0B0C0D; reserved 0x5A x16;
// paper type 4, non-genuine mode 1, scanner 6, physical state 7, low-toner
// alert 8; reserved 0xA5 x3.
const char kFullRecordHex[] =
    "6480327f8503fe0902c8616c6963650000000000000000000000000000000000000000000000000000007265706f72742e7064"
    "66000000000000000000000000000000000000000000000af1020103000d0c0b0a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a04"
    "01060708a5a5a5";
// The same record in base64: exactly 144 characters.
const char kFullRecordSts[] =
    "ZIAyf4UD/gkCyGFsaWNlAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAcmVwb3J0LnBkZgAAAAAAAAAAAAAAAAAAAAAAAAAAAAAK8QIB"
    "AwANDAsKWlpaWlpaWlpaWlpaWlpaWgQBBgcIpaWl";

std::vector<uint8_t> from_hex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The record with guard bytes behind it, all pre-filled with a marker.
struct Guarded {
    PRINTER_STATUS status;
    uint8_t guard[32];
};

constexpr uint8_t kUntouched = 0xEE;

Guarded fresh()
{
    Guarded g;
    std::memset(&g, kUntouched, sizeof g);
    return g;
}

const uint8_t* bytes(const Guarded& g)
{
    return reinterpret_cast<const uint8_t*>(&g);
}

struct DecodeCase {
    const char* name;
    std::string deviceId;
    std::string expectHex;  // the bytes written from offset 0; everything after stays untouched
};

void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.name;
}

class Decode : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, WritesExactlyTheDecodedBytes)
{
    const DecodeCase& c = GetParam();
    Guarded g = fresh();
    ASSERT_EQ(DecodeStatusFromDeviceID(c.deviceId.c_str(), &g.status), 0);
    const std::vector<uint8_t> expect = from_hex(c.expectHex);
    ASSERT_LE(expect.size(), sizeof(PRINTER_STATUS));
    for (size_t i = 0; i < sizeof g; ++i) {
        const uint8_t want = i < expect.size() ? expect[i] : kUntouched;
        ASSERT_EQ(bytes(g)[i], want) << "byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Status, Decode,
    testing::Values(
        // 144 characters fill all 108 bytes; the fields after the value
        // find no room left.
        DecodeCase{"Full", std::string("MFG:Tessaly;CMD:PJL;STS:") + kFullRecordSts + ";MDL:Vireo PC520DN;",
                   kFullRecordHex},
        // An unpadded value runs on into the letters of the later fields
        // ("MDLZelCMDPJL") until the appended padding ends it.
        DecodeCase{"UnpaddedRunsIntoLaterFields", "MFG:Tessaly;STS:AAECAwQF;MDL:Zel;CMD:PJL;",
                   "0001020304053032d97a508c0cf24b"},
        // A padded quantum is the last: the later fields are not reached.
        DecodeCase{"PaddingEndsTheValue", "STS:AAECAw==;MDL:Zel;", "00010203"},
        DecodeCase{"OnePaddingGivesTwoBytes", "STS:AAE=", "0001"},
        // Three or four "=" give nothing.
        DecodeCase{"ThreePaddingGivesNothing", "STS:AAECA===", "000102"},
        // "=" before a letter of the same quantum is malformed: stop there.
        DecodeCase{"PaddingInsideQuantumStops", "STS:AAEC AA=C", "000102"},
        // Foreign characters inside the value are skipped.
        DecodeCase{"ForeignCharactersSkipped", "STS:AA\n-E.C;", "000102"},
        // More than 108 bytes' worth: the 37th quantum finds no room and is
        // not written, so nothing spills past the record.
        DecodeCase{"NoSpillPastTheRecord", std::string("STS:") + kFullRecordSts + "AQID;", kFullRecordHex},
        // An empty value writes nothing but still counts as found.
        DecodeCase{"EmptyValue", "MDL:X;STS:;", ""}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

TEST(StatusDecode, NoStatusFieldLeavesTheRecordAlone)
{
    for (const char* id : {"MFG:Tessaly;MDL:Vireo;", "mfg:x;sts:ZIAyf4UD;", "STS", ""}) {
        Guarded g = fresh();
        EXPECT_EQ(DecodeStatusFromDeviceID(id, &g.status), -1) << id;
        for (size_t i = 0; i < sizeof g; ++i)
            ASSERT_EQ(bytes(g)[i], kUntouched) << id;
    }
    PRINTER_STATUS s;
    EXPECT_EQ(DecodeStatusFromDeviceID(nullptr, &s), -1);
    EXPECT_EQ(DecodeStatusFromDeviceID("STS:AAAA", nullptr), -1);
}

TEST(StatusConversion, ConvertsEveryFieldOfTheRecord)
{
    const std::vector<uint8_t> raw = from_hex(kFullRecordHex);
    PRINTER_STATUS s;
    std::memcpy(&s, raw.data(), sizeof s);
    PrinterStatus_struct out;
    std::memset(&out, 0x55, sizeof out);
    ASSERT_EQ(parsePrinterStatus(&s, &out), 0);
    const int expect[14] = {200, 2, -1, 50, 127, 100, 10, 241, 9, 4, 1, 8, 7, -1};
    const int* got = reinterpret_cast<const int*>(&out);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(got[i], expect[i]) << "field " << i + 1;
}

TEST(StatusConversion, LevelsUseBitSevenAndTheTrayMapsThreeWays)
{
    struct Row {
        uint8_t byte;
        int level;
        int tray;
    };
    for (Row r : {Row{0x00, 0, 0}, Row{0x01, 1, 0}, Row{0x64, 100, 0}, Row{0x7F, 127, 0}, Row{0x80, -1, 0},
                  Row{0xFE, -1, 2}, Row{0xFF, -1, 1}}) {
        PRINTER_STATUS s;
        std::memset(&s, 0, sizeof s);
        s.TonelStatusLevelK = s.TonelStatusLevelC = s.TonelStatusLevelM = s.TonelStatusLevelY = r.byte;
        s.DrumStatusLifeRemain = r.byte;
        s.PaperTrayStatus = r.byte;
        s.PrinterStatus = r.byte;
        PrinterStatus_struct out{};
        parsePrinterStatus(&s, &out);
        EXPECT_EQ(out.TonelStatusLevelK, r.level) << int(r.byte);
        EXPECT_EQ(out.TonelStatusLevelC, r.level) << int(r.byte);
        EXPECT_EQ(out.TonelStatusLevelM, r.level) << int(r.byte);
        EXPECT_EQ(out.TonelStatusLevelY, r.level) << int(r.byte);
        EXPECT_EQ(out.drum, r.level) << int(r.byte);
        EXPECT_EQ(out.trayPaperTrayStatus, r.tray) << int(r.byte);
        // Plain bytes are read unsigned.
        EXPECT_EQ(out.PrinterStatus, r.byte);
    }
}

}  // namespace
