// The SNMP request bytes, the BER reader and the device-ID parse, on fixed byte strings.
#include "SnmpBytes.h"

#include "device/SnmpBer.h"
#include "device/SnmpDeviceId.h"
#include "device/SnmpRequest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace snmptest;

namespace {

// A GetResponse for "MFG:A;", written out from the message layout.
const Bytes kReply = hex(
    "30 36 02 01 01 04 06 70 75 62 6C 69 63"
    " A2 29 02 04 66 02 52 0B 02 01 00 02 01 00"
    " 30 1B 30 19 06 0F 2B 06 01 04 01 95 0B 01 02 01 02 01 01 03 01"
    " 04 06 4D 46 47 3A 41 3B");

// What the last call of the value callback saw; calls counts every VarBind handed to it.
struct Seen {
    Bytes oid;
    int tag = -1;
    std::string value;
    int calls = 0;
};
// Global because record is a plain function pointer with no context argument.
Seen gSeen;

// Copies name and value so they can be checked after the message buffer is gone, and returns 0 to
// the parser.
int record(const unsigned char* oid, int oidLength, int tag, const unsigned char* value, int valueLength)
{
    gSeen.oid.assign(oid, oid + oidLength);
    gSeen.tag = tag;
    gSeen.value.assign(reinterpret_cast<const char*>(value), static_cast<size_t>(valueLength));
    ++gSeen.calls;
    return 0;
}

// Resets gSeen and passes null for every output but the callback, so only the return value and the
// recorded VarBind matter.
int parse(const Bytes& m)
{
    gSeen = Seen {};
    return parseGetResponse(m.data(), static_cast<int>(m.size()), nullptr, nullptr, 0, nullptr, nullptr, nullptr,
                            record);
}

// The buffer starts filled with '#', so a partial or unterminated write would show; a return of 0
// gives "<malformed>", which no tested ID equals, so a malformed reply cannot pass as an empty ID.
std::string device_id_of(const Bytes& m, int outSize = 4096, int* result = nullptr)
{
    std::vector<char> out(static_cast<size_t>(outSize), '#');
    int r = parseForDeviceId(m.data(), static_cast<int>(m.size()), out.data(), outSize);
    if (result)
        *result = r;
    return r ? std::string(out.data()) : "<malformed>";
}

TEST(SnmpRequest, IsTheFixedDeviceIdGetRequest)
{
    const Bytes expected = hex(
        "30 30 02 01 01 04 06 70 75 62 6C 69 63 A0 23 02 04 66 02 52 0B 02 01 00 02 01 00"
        " 30 15 30 13 06 0F 2B 06 01 04 01 95 0B 01 02 01 02 01 01 03 01 05 00");
    ASSERT_EQ(kSnmpRequestLength, 50);
    EXPECT_EQ(Bytes(oid_data, oid_data + kSnmpRequestLength), expected);
}

TEST(SnmpBer, ParseLengthReadsBothFormsWithinTheBytesThatRemain)
{
    struct Case {
        const char* name;
        Bytes bytes;      // the length, then the content it announces
        int length;       // -1: refused
        int consumed;     // length bytes
    };
    // Worked case: 81 80 is the long form with one length byte, so length 128 and two bytes
    // consumed; five length bytes, the indefinite form and lengths reaching past the buffer are
    // all refused.
    const std::vector<Case> cases {
        {"short form", hex("05") + Bytes(5, 0), 5, 1},
        {"short form zero", hex("00"), 0, 1},
        {"largest short form", hex("7F") + Bytes(127, 0), 127, 1},
        {"81 xx", hex("81 80") + Bytes(128, 0), 128, 2},
        {"82 xx xx", hex("82 01 00") + Bytes(256, 0), 256, 3},
        {"four length bytes", hex("84 00 00 00 03") + Bytes(3, 0), 3, 5},
        {"five length bytes", hex("85 00 00 00 00 03") + Bytes(3, 0), -1, 0},
        {"indefinite form", hex("80 00 00"), -1, 0},
        {"length bytes cut off", hex("82 01"), -1, 0},
        {"more content than remains", hex("06") + Bytes(5, 0), -1, 0},
        {"long form past the end", hex("82 01 00") + Bytes(255, 0), -1, 0},
        {"four bytes of all ones", hex("84 FF FF FF FF") + Bytes(8, 0), -1, 0},
        {"nothing left", Bytes {}, -1, 0},
    };
    for (const Case& c : cases) {
        // -7 is a marker: a refused length must leave the output untouched.
        int length = -7;
        const unsigned char* begin = c.bytes.data();
        // The end pointer bounds the read, so both the length bytes and the content they announce
        // must lie inside the buffer.
        const unsigned char* after = parseLength(begin, begin + c.bytes.size(), &length);
        if (c.length < 0) {
            EXPECT_EQ(after, nullptr) << c.name;
            EXPECT_EQ(length, -7) << c.name;
        } else {
            ASSERT_NE(after, nullptr) << c.name;
            EXPECT_EQ(length, c.length) << c.name;
            EXPECT_EQ(after - begin, c.consumed) << c.name;
        }
    }
}

TEST(SnmpBer, WalksAWellFormedReply)
{
    // Checks device_id_reply against the hand-written kReply first, so the tests that build
    // replies with it rest on a checked builder.
    ASSERT_EQ(device_id_reply("MFG:A;"), kReply);  // the builder the other cases use
    int version = -1, requestId = -1, errorStatus = -1, errorIndex = -1;
    char community[16];
    gSeen = Seen {};
    ASSERT_EQ(parseGetResponse(kReply.data(), static_cast<int>(kReply.size()), &version, community, sizeof community,
                               &requestId, &errorStatus, &errorIndex, record),
              1);
    EXPECT_EQ(version, 1);
    EXPECT_STREQ(community, "public");
    EXPECT_EQ(requestId, 0x66);  // the first byte of the INTEGER
    EXPECT_EQ(errorStatus, 0);
    EXPECT_EQ(errorIndex, 0);
    EXPECT_EQ(gSeen.calls, 1);
    EXPECT_EQ(gSeen.oid, device_id_oid());
    EXPECT_EQ(gSeen.tag, 0x04);
    EXPECT_EQ(gSeen.value, "MFG:A;");

    // Outputs may be left out, and the community is cut to its buffer.
    char small[4];
    // Null outputs and a null callback are accepted; a 4-byte community buffer keeps three
    // characters and the terminator.
    EXPECT_EQ(parseGetResponse(kReply.data(), static_cast<int>(kReply.size()), nullptr, small, sizeof small, nullptr,
                               nullptr, nullptr, nullptr),
              1);
    EXPECT_STREQ(small, "pub");
}

TEST(SnmpBer, RefusesEveryTruncationOfAReply)
{
    // Every proper prefix, from zero bytes up to one short of the whole, must be refused.
    for (size_t n = 0; n < kReply.size(); ++n)
        EXPECT_EQ(parse(Bytes(kReply.begin(), kReply.begin() + static_cast<long>(n))), 0) << n << " bytes";
    // A byte after the message is refused too, so the outer length must cover the input exactly.
    EXPECT_EQ(parse(kReply + hex("00")), 0) << "a byte after the message";
}

TEST(SnmpBer, RefusesMalformedReplies)
{
    // Copies kReply and sets one byte, so each case differs from a good reply in exactly one
    // place.
    auto with = [](size_t at, uint8_t value) {
        Bytes m = kReply;
        m[at] = value;
        return m;
    };
    // Each change breaks one rule: a tag of the wrong type, or a length that reaches past its
    // enclosing item or stops short of its end; the last three are built whole, with outer length
    // forms the reader refuses or a zero-length INTEGER.
    const std::vector<std::pair<const char*, Bytes>> cases {
        {"outer length one short", with(1, 0x35)},
        {"outer length one long", with(1, 0x37)},
        {"not a SEQUENCE", with(0, 0x31)},
        {"version not an INTEGER", with(2, 0x04)},
        {"community not an OCTET STRING", with(5, 0x02)},
        {"a GetRequest, not a GetResponse", with(13, 0xA0)},
        {"PDU length short of the end", with(14, 0x28)},
        {"request-id not an INTEGER", with(15, 0x04)},
        {"error-index not an INTEGER", with(24, 0x05)},
        {"VarBind list not a SEQUENCE", with(27, 0x31)},
        {"VarBind list longer than the PDU", with(28, 0x1C)},
        {"VarBind not a SEQUENCE", with(29, 0x31)},
        {"VarBind longer than its list", with(30, 0x1A)},
        {"name not an OBJECT IDENTIFIER", with(31, 0x04)},
        {"name longer than its VarBind", with(32, 0x19)},
        {"value longer than its VarBind", with(49, 0x07)},
        {"five length bytes", hex("30 85 00 00 00 00 36") + Bytes(kReply.begin() + 2, kReply.end())},
        {"indefinite length", hex("30 80") + Bytes(kReply.begin() + 2, kReply.end()) + hex("00 00")},
        {"empty INTEGER", tlv(0x30, tlv(0x02, {}) + Bytes(kReply.begin() + 5, kReply.end()))},
    };
    for (const auto& [name, message] : cases)
        EXPECT_EQ(parse(message), 0) << name;
}

TEST(SnmpBer, ReadsLongFormLengths)
{
    // 200 bytes of value make every enclosing length 0x81 xx.
    const std::string id = "MFG:Tessaly;" + std::string(188, 'A');
    const Bytes longForm = hex(
        "30 81 FC 02 01 01 04 06 70 75 62 6C 69 63 A2 81 EE 02 04 66 02 52 0B 02 01 00 02 01 00"
        " 30 81 DF 30 81 DC 06 0F 2B 06 01 04 01 95 0B 01 02 01 02 01 01 03 01 04 81 C8") + text(id);
    // The reader follows 0x81 xx lengths at every level down to the value.
    EXPECT_EQ(device_id_of(longForm), id);

    const std::string longer = "MFG:Tessaly;" + std::string(1000, 'B');
    // The 1012 characters of this ID need two length bytes at each level.
    EXPECT_EQ(device_id_of(device_id_reply(longer)), longer);  // 0x82 xx xx lengths

    // A sender may spend more length bytes than it needs.
    const Bytes padded = hex(
        "30 3A 02 01 01 04 06 70 75 62 6C 69 63 A2 2D 02 04 66 02 52 0B 02 01 00 02 01 00"
        " 30 1F 30 1D 06 0F 2B 06 01 04 01 95 0B 01 02 01 02 01 01 03 01 04 84 00 00 00 06") + text("MFG:B;");
    EXPECT_EQ(device_id_of(padded), "MFG:B;");
}

TEST(SnmpDeviceId, TakesTheLastOctetStringOfAWellFormedReply)
{
    // The identifiers are not compared and error-status is not judged.
    const Bytes two = get_response({{0x04, text("first")}, {0x02, {7}}, {0x04, text("MFG:second;")}}, 5);
    // The callback sees all three VarBinds, the INTEGER included.
    EXPECT_EQ(parse(two), 1);
    EXPECT_EQ(gSeen.calls, 3);
    // The device-ID parse keeps only the last OCTET STRING, so the earlier "first" is replaced.
    EXPECT_EQ(device_id_of(two), "MFG:second;");
}

TEST(SnmpDeviceId, ClearsTheIdForEveryReply)
{
    EXPECT_EQ(device_id_of(device_id_reply("MFG:Tessaly;MDL:X;")), "MFG:Tessaly;MDL:X;");
    // A device that does not know the object: well formed, no device ID.
    int r = -1;
    // A value with tag 0x80 counts as well formed: it returns 1 and still empties the buffer, so
    // no '#' is left.
    EXPECT_EQ(device_id_of(get_response({{0x80, {}}}), 4096, &r), "");
    EXPECT_EQ(r, 1);
    // A NULL value gives an empty ID as well.
    EXPECT_EQ(device_id_of(get_response({{0x05, {}}}, 2)), "");
}

TEST(SnmpDeviceId, CutsTheIdToTheBuffers)
{
    // A 7-byte buffer keeps six characters and the terminator.
    EXPECT_EQ(device_id_of(device_id_reply("MFG:Tessaly;MDL:X;"), 7), "MFG:Te");
    // A 1-byte buffer holds only the terminator.
    EXPECT_EQ(device_id_of(device_id_reply("MFG:Tessaly;"), 1), "");
    // The process-wide ID holds 2048 bytes.
    const std::string huge(3000, 'Z');
    // The 8192-byte buffer would hold all 3000 characters; the result still stops at 2048.
    EXPECT_EQ(device_id_of(device_id_reply(huge), 8192), std::string(2048, 'Z'));
    // A NUL inside the value ends the text.
    EXPECT_EQ(device_id_of(get_response({{0x04, text("MFG:A;") + Bytes {0} + text("MDL:B;")}})), "MFG:A;");
}

TEST(SnmpDeviceId, LeavesTheBufferAloneForAMalformedReply)
{
    // A malformed reply returns 0 and leaves "kept" as it was.
    char out[8] = "kept";
    Bytes bad = kReply;
    bad[1] = 0x35;
    EXPECT_EQ(parseForDeviceId(bad.data(), static_cast<int>(bad.size()), out, sizeof out), 0);
    EXPECT_STREQ(out, "kept");
    // A null message is refused, whatever length is given.
    EXPECT_EQ(parseForDeviceId(nullptr, 10, out, sizeof out), 0);
    // outputDeviceIdValue returns 0 for a null value of zero length with tag 0x02.
    EXPECT_EQ(outputDeviceIdValue(nullptr, 0, 0x02, nullptr, 0), 0);
}

}  // namespace
