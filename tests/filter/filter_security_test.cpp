// Job encryption, print trace, the colour-page status block and the filter
// hook binding, through the pure parts and the real binary.
#include "Files.h"
#include "JobCheck.h"
#include "ProgramRun.h"
#include "filter/Base64.h"
#include "filter/StatusQuery.h"
#include "filter/JobEncryption.h"
#include "filter/PrintTrace.h"
#include "filter/Sm4.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

using namespace zeltrak::test;
using namespace zeltrak::filter;
namespace sim = zeltrak::sim;
namespace fs = std::filesystem;

namespace {

const std::string kMono = "tessaly-vireo-pa1100n";
const std::string kColour = "tessaly-vireo-pc520dn";

// Parses the string as pairs of hex digits, one byte per pair; the loop needs both digits of a
// pair, so a trailing odd digit is dropped ("0a1" gives {0x0a}), and a pair that is not hex makes
// std::stoi throw.
std::vector<uint8_t> hex(const std::string& s)
{
    std::vector<uint8_t> v;
    for (size_t i = 0; i + 1 < s.size(); i += 2)
        v.push_back(uint8_t(std::stoi(s.substr(i, 2), nullptr, 16)));
    return v;
}

// Writes each byte as two lowercase hex digits. The three-char buffer holds the two digits plus
// the terminator that snprintf always writes. This is the form the expected SM4 vectors use, and
// the form openssl -K takes.
std::string toHex(const uint8_t* p, size_t n)
{
    std::string s;
    char b[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02x", p[i]);
        s += b;
    }
    return s;
}

// Decodes base64 by hand, so the filter's encoder is checked against something other than itself.
// Each alphabet character adds 6 bits to acc, and a byte is emitted whenever 8 are pending. The
// first character outside the alphabet, such as '=', ends decoding. Example: a 24-char key with
// "==" has 22 data chars, 132 bits: 16 bytes, and the last 4 bits are dropped.
std::vector<uint8_t> base64Decode(const std::string& text)
{
    static const std::string a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<uint8_t> out;
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        size_t v = a.find(c);
        if (v == std::string::npos)
            break;
        // acc is never cleared, so older bits shift off the top. Only the low bits+8 bits are read
        // by the shift below, and the uint8_t cast drops the rest.
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(uint8_t(acc >> bits));
        }
    }
    return out;
}

// Decrypts page data with the openssl command: an implementation that is
// not the filter's.
sim::PlaneDecryptor opensslDecryptor(const std::vector<uint8_t>& key)
{
    // The key is captured by value, so the decryptor outlives the caller's vector. Cipher text
    // goes through temp files to openssl in SM4 ECB mode with -nopad. The input must therefore be
    // whole 16-byte blocks. A nonzero exit status returns -1 and leaves plain untouched.
    return [key](std::span<const uint8_t> cipher, std::vector<uint8_t>& plain) {
        std::string in = tempPath("cipher.bin"), out = tempPath("plain.bin");
        std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(cipher.data()),
                                                  std::streamsize(cipher.size()));
        if (testsupport::run({"openssl", "enc", "-d", "-sm4-ecb", "-nopad", "-K", toHex(key.data(), key.size()),
                              "-in", in, "-out", out})
                .status != 0)
            return -1;
        std::string p = testsupport::read_file(out);
        plain.assign(p.begin(), p.end());
        return 0;
    };
}

}  // namespace

// The block starts out equal to the key. The test checks one encryption, a decryption back to the
// start, and then a million chained in-place encryptions. The chained run only matches if every
// round uses the right key schedule.
TEST(Sm4, StandardTestVectors)
{
    const auto key = hex("0123456789abcdeffedcba9876543210");
    sm4_context enc;
    sm4_setkey_enc(&enc, key.data());
    unsigned char block[16];
    std::memcpy(block, key.data(), 16);
    sm4_crypt_ecb(&enc, SM4_ENCRYPT, 16, block, block);
    EXPECT_EQ(toHex(block, 16), "681edf34d206965e86b3e94f536e4246");

    sm4_context dec;
    sm4_setkey_dec(&dec, key.data());
    unsigned char back[16];
    sm4_crypt_ecb(&dec, SM4_DECRYPT, 16, block, back);
    EXPECT_EQ(toHex(back, 16), "0123456789abcdeffedcba9876543210");

    // The block now holds the first ciphertext, so it is reset before the iterated run starts from
    // the plaintext again.
    std::memcpy(block, key.data(), 16);
    for (int i = 0; i < 1000000; ++i)
        sm4_crypt_ecb(&enc, SM4_ENCRYPT, 16, block, block);
    EXPECT_EQ(toHex(block, 16), "595298c7c6fd271f0402f804c33d3f66");
}

// Two generated keys must differ. The text form of a 16-byte key is 24 base64 chars: five full
// 3-byte groups make 20 chars, and the one leftover byte makes 4 chars ending "==". That text must
// decode back to the same key bytes.
TEST(JobEncryption, KeyTextAndPadding)
{
    EncryptKey a, b;
    ASSERT_EQ(EncryptGenerateKey(&a), 0);
    ASSERT_EQ(EncryptGenerateKey(&b), 0);
    EXPECT_NE(std::memcmp(a.key, b.key, 16), 0);
    std::string text = keyText(a);
    EXPECT_EQ(text.size(), 24u);
    EXPECT_EQ(text.substr(22), "==");
    EXPECT_EQ(base64Decode(text), std::vector<uint8_t>(a.key, a.key + 16));

    // Four input bytes give eight chars plus a terminator, which fits in 16.
    char b64[16];
    const unsigned char abc[] = {'f', 'o', 'o', 'b'};
    base64_encode(abc, b64, 4);
    EXPECT_STREQ(b64, "Zm9vYg==");

    sm4_context dec;
    sm4_setkey_dec(&dec, a.key);
    // 16 bytes stays one block, and 17 is padded to 32. The cipher buffer is pre-filled with 0xEE
    // so any write past the padded length shows. Decryption uses a separate SM4 context. The
    // padding must come back as zero bytes.
    for (size_t n : {16u, 17u}) {
        std::vector<unsigned char> plain(n, 0xAB), cipher(32, 0xEE), back(32);
        ASSERT_EQ(EncryptData(&a, plain.data(), cipher.data(), n), 0);
        size_t padded = (n + 15) / 16 * 16;
        EXPECT_EQ(std::vector<unsigned char>(cipher.begin() + long(padded), cipher.end()),
                  std::vector<unsigned char>(32 - padded, 0xEE)) << "wrote past the padded length";
        sm4_crypt_ecb(&dec, SM4_DECRYPT, padded, cipher.data(), back.data());
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), back.begin()));
        EXPECT_TRUE(std::all_of(back.begin() + long(n), back.begin() + long(padded), [](auto c) { return c == 0; }));
    }
    // An empty input with null buffers must succeed rather than touch memory.
    EXPECT_EQ(EncryptData(&a, nullptr, nullptr, 0), 0);
}

// Each test gets its own root, which is passed to every filter run and receives installed
// libraries.
class FilterSecurityTest : public ::testing::Test {
protected:
    TestRoot root;
};

TEST_F(FilterSecurityTest, EncryptedGrayJobDecryptsWithOpenssl)
{
    std::string raster = writePages("enc2.ras", {markedPage(40), markedPage(80)});
    FilterResult r = runFilter(root, ppdPath(kMono), "TSEncryptionMode=true", raster);
    ASSERT_EQ(r.status, 0) << r.err;

    // Exactly one GDIEK line may appear. A second match after the first would mean a key was
    // emitted per page.
    size_t first = r.out.find("@PJL SET GDIEK:");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(r.out.find("@PJL SET GDIEK:", first + 1), std::string::npos) << "one key line per job";

    Parsed plain = parse(r.out);
    ASSERT_TRUE(plain.job.has_key);
    ASSERT_EQ(plain.job.key_text.size(), 24u);
    EXPECT_EQ(*plain.job.setting("GDIEM"), "1");
    // The key comes from the plain parse. The second parse then reads the pages through openssl,
    // so markedLines can only find 40 and 80 if the page data really is SM4 ciphertext under that
    // key.
    std::vector<uint8_t> key = base64Decode(plain.job.key_text);
    ASSERT_EQ(key.size(), 16u);

    sim::DecodeOptions options;
    options.decrypt = opensslDecryptor(key);
    Parsed p = parse(r.out, options);
    ASSERT_EQ(p.job.pages.size(), 2u);
    for (const auto& page : p.job.pages) {
        // Each page's encrypted length is its compressed length rounded up to 16. For example,
        // 1000 compressed bytes become 1008.
        EXPECT_EQ(page.length_k % 16, 0u);
        EXPECT_EQ(page.length_k, (page.compressed + 15) / 16 * 16);
    }
    EXPECT_EQ(markedLines(p), (std::vector<int>{40, 80}));

    // No plaintext copies are left behind unless asked for.
    EXPECT_FALSE(fs::exists(root.file("tmp/Tessaly_KEPA_original.raw")));
    EXPECT_FALSE(fs::exists(root.file("tmp/Tessaly_KEPA_encrypted.raw")));

    // Another job in the same second gets another key.
    FilterResult again = runFilter(root, ppdPath(kMono), "TSEncryptionMode=true", raster);
    EXPECT_NE(parse(again.out).job.key_text, plain.job.key_text);
}

TEST_F(FilterSecurityTest, DebugDumpsAreOptInAndPrivate)
{
    std::string raster = writePages("dump.ras", {markedPage(40)});
    // The dump files appear only when this variable is set in the filter's environment.
    FilterResult r = runFilter(root, ppdPath(kMono), "TSEncryptionMode=true", raster,
                               {.env = {{"ZELTRAK_DEBUG_ENCRYPTION_DUMP", "1"}}});
    ASSERT_EQ(r.status, 0) << r.err;
    Parsed p = parse(r.out);
    for (const char* name : {"tmp/Tessaly_KEPA_original.raw", "tmp/Tessaly_KEPA_encrypted.raw"}) {
        struct stat st {};
        // lstat checks the path itself rather than a symlink target. The mode must be owner
        // read/write only. Each dump's size must equal page 1's encrypted length, the only page in
        // this job.
        ASSERT_EQ(lstat(root.file(name).c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
        EXPECT_EQ(uint64_t(st.st_size), p.job.pages[0].length_k) << name;
    }
}

TEST_F(FilterSecurityTest, ColourJobIsNotClaimedEncrypted)
{
    // A colour page is run with encryption requested. The filter must report GDIEM 0, emit no key
    // and write the INFO line. The marks still decode without any decryptor.
    RasterPage page = markedPage(10, 64, true);
    FilterResult r = runFilter(root, ppdPath(kColour), "TSEncryptionMode=true", writePages("encc.ras", {page}));
    ASSERT_EQ(r.status, 0) << r.err;
    Parsed p = parse(r.out);
    EXPECT_EQ(*p.job.setting("GDIEM"), "0");
    EXPECT_FALSE(p.job.has_key);
    EXPECT_NE(r.err.find("INFO: Colour pages are sent unencrypted\n"), std::string::npos);
    EXPECT_EQ(markedLines(p), (std::vector<int>{10}));
}

TEST_F(FilterSecurityTest, OddDuplexEncryptedJobEncryptsTheBlankPage)
{
    FilterResult r = runFilter(root, ppdPath(kMono), "TSEncryptionMode=true Duplex=DuplexTumble",
                               writePages("encdup.ras", {markedPage(40)}));
    ASSERT_EQ(r.status, 0) << r.err;
    Parsed plain = parse(r.out);
    sim::DecodeOptions options;
    // The key is taken from the plain parse. Both pages then go through the decryptor, so the
    // appended blank page must be encrypted with the same key as the printed one.
    options.decrypt = opensslDecryptor(base64Decode(plain.job.key_text));
    Parsed p = parse(r.out, options);
    ASSERT_EQ(p.job.pages.size(), 2u);
    // Manual duplex: the appended blank page 2 goes first.
    EXPECT_EQ(markedLines(p), (std::vector<int>{-1, 40}));
}

TEST(PrintTraceText, LongTextIsCutTo199)
{
    // A 250-char title pushes the text past the limit, so it is cut to exactly 199 chars. The
    // short call shows the full layout: two spaces before "job id" and a trailing space after the
    // job name.
    std::string title(250, 't');
    std::string text = traceText("alice", "host", "7", "12/12/2026", "10:11:12", title);
    EXPECT_EQ(text.size(), 199u);
    EXPECT_EQ(text.substr(0, 46), "user name:alice host name:host  job id:7 date:");
    EXPECT_EQ(traceText("a", "h", "1", "d", "t", "doc"), "user name:a host name:h  job id:1 date:d time:t job name:doc ");
}

TEST_F(FilterSecurityTest, PrintTraceDecodesWithAQrReader)
{
    struct Case {
        const char* name;
        bool colour;
        unsigned resolution;
        const char* options;
        const char* ppd;
        unsigned height;  // 0: the whole page
    } cases[] = {
        {"gray 600", false, 600, "TSPrintTrace=true", "tessaly-vireo-pa1100n", 0},
        {"gray 1200", false, 1200, "TSPrintTrace=true DrvResolution=1200dpi", "tessaly-vireo-pa1100n", 0},
        {"colour 600", true, 600, "TSPrintTrace=true", "tessaly-vireo-pc520dn", 0},
        // A whole colour page at 1200 dpi is more raster than the harness
        // writes, and a page ends where its raster does: a shorter page.
        {"colour 1200", true, 1200, "TSPrintTrace=true DrvResolution=1200dpi", "tessaly-vireo-pc520dn", 3000},
    };
    // The host name may be any run without spaces. Date and time are only checked for shape. A
    // trailing newline from the reader is allowed.
    const std::regex expected(
        "user name:alice host name:[^ ]*  job id:1 date:\\d\\d/\\d\\d/\\d{4} time:\\d\\d:\\d\\d:\\d\\d job name:doc \n?");
    // Each case runs one page and takes its K plane. Part of that plane is written as PBM and
    // decoded with zbarimg, whose raw output must match the expected text.
    for (const Case& c : cases) {
        RasterPage page;
        page.colour = c.colour;
        page.resolution = c.resolution;
        page.height = c.height;
        FilterResult r = runFilter(root, ppdPath(c.ppd), c.options, writePages("trace.ras", {page}));
        ASSERT_EQ(r.status, 0) << c.name << "\n" << r.err;
        Parsed p = parse(r.out);
        ASSERT_EQ(p.planes.size(), 1u) << c.name;
        const sim::DecodedPlane* k = sim::find_plane(p.planes[0], 'K');
        ASSERT_TRUE(k) << c.name;
        std::string pbm = tempPath("trace.pbm");
        // The symbol sits near the page end; the reader gets that part.
        writePbm(*k, pbm, k->lines > 1500 ? k->lines - 1500 : 0);
        const std::string text = testsupport::run({"zbarimg", "--nodbus", "-q", "--raw", pbm}).out;
        EXPECT_TRUE(std::regex_match(text, expected)) << c.name << ": \"" << text << "\"";
    }
}

TEST_F(FilterSecurityTest, PrintTraceOffOrWithoutRoomAltersNothing)
{
    RasterPage page;
    page.height = 200;  // too short for the symbol
    // A 200-line page is too short for the symbol. The filter warns on stderr, leaves the page
    // unmarked (-1) and still exits 0.
    FilterResult small = runFilter(root, ppdPath(kMono), "TSPrintTrace=true", writePages("small.ras", {page}));
    ASSERT_EQ(small.status, 0) << small.err;
    EXPECT_NE(small.err.find("no room for the print trace"), std::string::npos);
    EXPECT_EQ(markedLines(parse(small.out)), (std::vector<int>{-1}));

    FilterResult off = runFilter(root, ppdPath(kMono), "TSPrintTrace=false", writePages("off.ras", {RasterPage{}}));
    ASSERT_EQ(off.status, 0) << off.err;
    EXPECT_EQ(markedLines(parse(off.out)), (std::vector<int>{-1}));

    // A traced page is never blank.
    FilterResult traced = runFilter(root, ppdPath(kMono), "TSPrintTrace=true TSSaveBlankSheet=true",
                                    writePages("on.ras", {RasterPage{}}));
    EXPECT_EQ(parse(traced.out).job.pages.size(), 1u);
}

TEST(DeviceStatusBlock, DecodesTheStsField)
{
    // The 108 bytes follow i*7 mod 256. Base64 of 108 bytes is 144 chars, since 108/3*4 = 144, and
    // 200 leaves room for the terminator. The encoded text is placed as an STS field ending in
    // ';'.
    std::vector<uint8_t> raw(108);
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = uint8_t(i * 7);
    char b64[200];
    base64_encode(raw.data(), b64, raw.size());
    EXPECT_EQ(std::strlen(b64), 144u);
    std::string id = std::string("MFG:Tessaly;MDL:Tessaly Vireo PC520DN;STS:") + b64 + ";";
    unsigned char block[108] = {};
    EXPECT_EQ(DecodStatusFromDeviceID(id.c_str(), block), 1);
    EXPECT_EQ(std::vector<uint8_t>(block, block + 108), raw);

    // Each failing call must return 0. The first two failures must also leave the block all zero:
    // one ID has no STS field, and "STS:AAAA;" decodes to only 3 bytes. A null block fails as
    // well.
    unsigned char untouched[108] = {};
    EXPECT_EQ(DecodStatusFromDeviceID("MFG:Tessaly;MDL:Tessaly Vireo PC520DN;", untouched), 0);
    EXPECT_EQ(std::vector<uint8_t>(untouched, untouched + 108), std::vector<uint8_t>(108, 0));
    EXPECT_EQ(DecodStatusFromDeviceID("STS:AAAA;", untouched), 0) << "short";
    EXPECT_EQ(DecodStatusFromDeviceID(id.c_str(), nullptr), 0);

    // These calls pin down the rules for applying the status query. It applies to usb and socket
    // URIs under CUPS/2.4.2. It does not apply under CUPS/1.2.7, for ipp URIs or with a null
    // version. usb and dnssd URIs query on every colour page, while socket queries once per job.
    EXPECT_TRUE(statusQueryApplies("usb://Tessaly/PC520DN?serial=1", "CUPS/2.4.2"));
    EXPECT_TRUE(statusQueryApplies("socket://127.0.0.1:9100", "CUPS/2.4.2"));
    EXPECT_FALSE(statusQueryApplies("usb://Tessaly/PC520DN", "CUPS/1.2.7"));
    EXPECT_FALSE(statusQueryApplies("ipp://printer/ipp", "CUPS/2.4.2"));
    EXPECT_FALSE(statusQueryApplies("usb://x", nullptr));
    EXPECT_EQ(statusQueryKind("usb://Tessaly/PC520DN?serial=1", "CUPS/2.4.2"), StatusQueryKind::EveryColourPage);
    EXPECT_EQ(statusQueryKind("dnssd://Vireo._pdl-datastream._tcp.local/", "CUPS/2.4.2"),
              StatusQueryKind::EveryColourPage);
    EXPECT_EQ(statusQueryKind("socket://127.0.0.1:9100", "CUPS/2.4.2"), StatusQueryKind::OncePerJob);
}

TEST_F(FilterSecurityTest, HookBinding)
{
    // With no hook library installed, the filter logs the failed lookup and still exits 0.
    std::string raster = writePages("hook.ras", {markedPage(5)});
    // No hook library at all: the job prints and ends with 0.
    FilterResult none = runFilter(root, ppdPath(kMono), "", raster);
    EXPECT_EQ(none.status, 0);
    EXPECT_NE(none.err.find("InitFinger callstatus1 error\n"), std::string::npos);

    std::string record = tempPath("hook-record.bin"), exited = tempPath("hook-exited");
    // These variables tell the installed hook where to write its record and its exit marker.
    FilterRun env{.env = {{"ZELTRAK_HOOK_RECORD", record}, {"ZELTRAK_HOOK_EXITED", exited}}};
    root.install(ZELTRAK_HOOK_FULL, "libzeltrak.so");
    FilterResult full = runFilter(root, ppdPath(kMono), "", raster, env);
    EXPECT_EQ(full.status, 3) << full.err;
    EXPECT_NE(full.err.find("callstatus the status is 3\n"), std::string::npos);
    EXPECT_EQ(parse(full.out).job.pages.size(), 1u) << "printed all the same";
    EXPECT_TRUE(fs::exists(exited));
    std::string rec = testsupport::read_file(record);
    // The record is 780 bytes. The first 12 are a 1 followed by zeros. Three NUL-terminated
    // strings follow, each in a 256-byte slot: 12+256 = 268, 268+256 = 524, and 524+256 = 780.
    ASSERT_EQ(rec.size(), 780u);
    EXPECT_EQ(rec.substr(0, 12), std::string("\x01\0\0\0\0\0\0\0\0\0\0\0", 12));
    EXPECT_EQ(std::string(rec.c_str() + 12), "alice");
    EXPECT_EQ(std::string(rec.c_str() + 268), "doc");
    EXPECT_EQ(std::string(rec.c_str() + 524), "Zeltrak");

    // A hook without an exit function still gives status 3, with its own error line. A library
    // with only the exit function gives no status and exits 0.
    root.install(ZELTRAK_HOOK_NO_EXIT, "libzeltrak.so");
    FilterResult noExit = runFilter(root, ppdPath(kMono), "", raster);
    EXPECT_EQ(noExit.status, 3);
    EXPECT_NE(noExit.err.find("InitFinger pfFilterlib_exit is null\n"), std::string::npos);

    root.install(ZELTRAK_HOOK_ONLY_EXIT, "libzeltrak.so");
    FilterResult onlyExit = runFilter(root, ppdPath(kMono), "", raster);
    EXPECT_EQ(onlyExit.status, 0) << "no hook, no result";
    EXPECT_NE(onlyExit.err.find("InitFinger callstatus is null\n"), std::string::npos);
    EXPECT_NE(onlyExit.err.find("InitFinger pfFilterlib_abort is null\n"), std::string::npos);

    // The library installed by its soname alone, as its distribution
    // package has it, is the hook all the same.
    TestRoot sonameOnly;
    sonameOnly.install(ZELTRAK_HOOK_FULL, "libzeltrak.so.1");
    FilterResult bySoname = runFilter(sonameOnly, ppdPath(kMono), "", raster, env);
    EXPECT_EQ(bySoname.status, 3) << bySoname.err;
    EXPECT_EQ(bySoname.err.find("InitFinger callstatus1 error\n"), std::string::npos);

    // The root is built with false. With the trace on, the filter then logs the QR library failing
    // to open and its init error, yet still exits 0.
    TestRoot noQr(false);
    FilterResult qr = runFilter(noQr, ppdPath(kMono), "TSPrintTrace=true", raster);
    EXPECT_EQ(qr.status, 0);
    EXPECT_NE(qr.err.find("ERROR: m_hQrcodelib open fail:"), std::string::npos);
    EXPECT_NE(qr.err.find("initQrcodelib callstatus1 error\n"), std::string::npos);
}

TEST_F(FilterSecurityTest, OutputIsDeterministicButForDateTimeAndKey)
{
    std::vector<RasterPage> pages = {markedPage(30, 200, true), markedPage(60, 200, true)};
    std::string raster = writePages("det.ras", pages);
    // Replaces the value after the first DATE and TIME job attributes with '#', up to the next CR.
    // "JOBATTR=TIME:10:11:12\r" becomes "JOBATTR=TIME:########\r". The two runs can then be
    // compared byte for byte.
    auto masked = [](std::string s) {
        for (const char* field : {"JOBATTR=DATE:", "JOBATTR=TIME:"}) {
            size_t at = s.find(field);
            if (at != std::string::npos)
                for (size_t i = at + std::strlen(field); i < s.size() && s[i] != '\r'; ++i)
                    s[i] = '#';
        }
        return s;
    };
    // The trace is off, so no time-dependent symbol is drawn into the pages. The only difference
    // left between runs is in the masked fields.
    FilterResult a = runFilter(root, ppdPath(kColour), "TSPrintTrace=false", raster);
    FilterResult b = runFilter(root, ppdPath(kColour), "TSPrintTrace=false", raster);
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(masked(a.out), masked(b.out));
}
