// The job-stream reader against streams built from the record tables.
#include "JobBytes.h"

#include "JobStreamReader.h"
#include "PlaneDecoder.h"

#include <gtest/gtest.h>

#include <memory>

using namespace testsupport;
using zeltrak::sim::decode_page;
using zeltrak::sim::DecodedPlane;
using zeltrak::sim::DecodeOptions;
using zeltrak::sim::JobEnd;
using zeltrak::sim::JobStream;
using zeltrak::sim::JobStreamError;
using zeltrak::sim::kPageNotDecoded;
using zeltrak::sim::read_job_stream;

namespace {

// Offset of the first record after the job start record of a job() stream.
size_t body_offset(bool usb, bool color)
{
    // USB streams start with 512 leading bytes, and every stream then has the UEL, the PJL header
    // and a 64-byte job start record. For a non-USB gray job that sum is kUel.size() + the
    // header's PJL size + 64.
    return (usb ? 512 : 0) + kUel.size() + pjl(header_lines(color)).size() + 64;
}

// Decodes one page with default options and expects 0. pages.at throws on a page index that does
// not exist.
std::vector<DecodedPlane> decode(const JobStream& job, size_t page)
{
    std::vector<DecodedPlane> planes;
    JobStreamError err;
    EXPECT_EQ(decode_page(job, job.pages.at(page), DecodeOptions{}, planes, err), 0) << err.message;
    return planes;
}

}  // namespace

TEST(JobStreamReader, GrayJobGivesHeaderPageAndThePlaneEncoded)
{
    const Plane k = pattern(96, 40, 1, 90);
    const Bytes data = job(false, false, gray_page(k));
    JobStream job;
    JobStreamError err;
    // On failure, err.offset and err.message say where and why the stream was refused.
    ASSERT_EQ(read_job_stream(data, job, err), 0) << err.offset << ": " << err.message;

    EXPECT_FALSE(job.usb);
    EXPECT_TRUE(job.has_header);
    EXPECT_EQ(job.job_name, "PRINTER");
    ASSERT_NE(job.job_attr("DOC"), nullptr);
    EXPECT_EQ(*job.job_attr("DOC"), "report.pdf");
    EXPECT_EQ(*job.job_attr("TIME"), "09:26:53");  // the value keeps its colons
    EXPECT_EQ(*job.job_attr("HDID"), "");
    EXPECT_EQ(*job.setting("DUPLEX"), "OFF");
    EXPECT_EQ(*job.setting("RENDERMODE"), "GRAYSCALE");
    EXPECT_FALSE(job.has_key);
    EXPECT_EQ(job.end, JobEnd::Eoj);
    EXPECT_EQ(job.keepalive_count, 0u);
    EXPECT_TRUE(job.warnings.empty());

    ASSERT_EQ(job.pages.size(), 1u);
    const auto& p = job.pages[0];
    const size_t sp = body_offset(false, false);
    EXPECT_EQ(p.record_offset, sp);
    EXPECT_EQ(p.paper_code, 2);
    EXPECT_EQ(p.media_code, 1);
    EXPECT_EQ(p.width, 96u);
    EXPECT_EQ(p.lines, 40u);
    // 96 pixels are 12 bytes per line, and 12 × 40 lines = 480.
    EXPECT_EQ(p.uncompressed, 480u);
    EXPECT_EQ(p.resolution, 600);
    EXPECT_EQ(p.paper_width, 2100);
    EXPECT_EQ(p.paper_height, 2970);
    EXPECT_FALSE(p.color);
    EXPECT_FALSE(p.encrypted);
    EXPECT_FALSE(p.cancelled);
    ASSERT_EQ(p.planes.size(), 1u);
    EXPECT_EQ(p.planes[0].name, 'K');
    // The plane's data starts right after the 64-byte page start record, and the page end record
    // follows the data directly.
    EXPECT_EQ(p.planes[0].offset, sp + 64);
    EXPECT_EQ(p.planes[0].length, jbig(k).size());
    EXPECT_EQ(p.end_record_offset, sp + 64 + jbig(k).size());

    const auto planes = decode(job, 0);
    ASSERT_EQ(planes.size(), 1u);
    EXPECT_EQ(planes[0].bits, k.bits);
    EXPECT_EQ(planes[0].stripe_lines, 128u);
    EXPECT_EQ(planes[0].order, 0);
    EXPECT_EQ(planes[0].options, 0x40);  // LRLTWO; the other two bits steer only the encoder
}

TEST(JobStreamReader, UsbColourJobWithKeepAliveGivesFourPlanesInStreamOrder)
{
    // Each plane gets its own seed and density, so a plane that turns up under the wrong name
    // fails the comparison.
    const Plane c = pattern(128, 50, 2, 60), m = pattern(128, 50, 3, 120), y = pattern(128, 50, 4, 30),
                k = pattern(128, 50, 5, 200);
    Bytes body = color_page(c, m, y, k);
    append(body, kKeepAlive);
    append(body, kKeepAlive);
    append(body, color_page(k, y, m, c));
    const Bytes data = job(true, true, body);
    JobStream job;
    JobStreamError err;
    ASSERT_EQ(read_job_stream(data, job, err), 0) << err.offset << ": " << err.message;
    EXPECT_TRUE(job.usb);
    EXPECT_EQ(job.keepalive_count, 2u);
    ASSERT_EQ(job.pages.size(), 2u);

    const auto& p = job.pages[0];
    EXPECT_TRUE(p.color);
    // Four planes × 16 bytes per line (128 / 8) × 50 lines = 3200 bytes.
    EXPECT_EQ(p.uncompressed, 4u * 16 * 50);
    EXPECT_EQ(p.length_y, jbig(y).size());
    EXPECT_EQ(p.compressed, p.length_c + p.length_m + p.length_y + p.length_k);
    ASSERT_EQ(p.planes.size(), 4u);
    // The stream always holds the planes in Y, M, C, K order, so they are looked up by name rather
    // than by position.
    EXPECT_EQ(std::string({p.planes[0].name, p.planes[1].name, p.planes[2].name, p.planes[3].name}), "YMCK");
    // The planes are contiguous: M starts where Y's data ends.
    EXPECT_EQ(p.planes[1].offset, p.planes[0].offset + p.length_y);

    const auto first = decode(job, 0);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(find_plane(first, 'C')->bits, c.bits);
    EXPECT_EQ(find_plane(first, 'M')->bits, m.bits);
    EXPECT_EQ(find_plane(first, 'Y')->bits, y.bits);
    EXPECT_EQ(find_plane(first, 'K')->bits, k.bits);
    // The second page swaps C and K in the arguments to color_page, so its C plane must hold k's
    // bits.
    const auto second = decode(job, 1);
    EXPECT_EQ(find_plane(second, 'C')->bits, k.bits);
    EXPECT_EQ(find_plane(second, 'K')->bits, c.bits);
}

TEST(JobStreamReader, JobEndsAndCancelledPages)
{
    const Plane k = pattern(64, 16, 6, 100);
    {
        SCOPED_TRACE("cancelled page end after the data, EOJ Abort");
        // gray_page(k, true) ends the page with the cancelled end record after its data. The page
        // keeps its data and still decodes.
        const Bytes data = job(false, false, gray_page(k, true), "@PJL EOJ Abort\r\n");
        JobStream job;
        JobStreamError err;
        ASSERT_EQ(read_job_stream(data, job, err), 0) << err.message;
        EXPECT_EQ(job.end, JobEnd::EojAbort);
        ASSERT_EQ(job.pages.size(), 1u);
        EXPECT_TRUE(job.pages[0].cancelled);
        EXPECT_TRUE(job.pages[0].has_data);
        EXPECT_EQ(decode(job, 0).at(0).bits, k.bits);
    }
    {
        SCOPED_TRACE("page cancelled before its data: start record, then at once the cancelled end");
        PageFields f;
        f.width = 64;
        f.lines = 16;
        // raw is 8 bytes per line × 16 lines. sum and k declare 321 bytes, but no data follows the
        // start record.
        f.raw = 128;
        f.sum = f.k = 321;
        Bytes body = page_start(f);
        append(body, kPageEndCancel);
        const Bytes data = job(false, false, body, "@PJL EOJ Abort\r\n");
        JobStream job;
        JobStreamError err;
        ASSERT_EQ(read_job_stream(data, job, err), 0) << err.offset << ": " << err.message;
        ASSERT_EQ(job.pages.size(), 1u);
        EXPECT_FALSE(job.pages[0].has_data);
        EXPECT_TRUE(job.pages[0].cancelled);
        std::vector<DecodedPlane> planes;
        // A page without data is reported as kPageNotDecoded, not as an error (-1).
        EXPECT_EQ(decode_page(job, job.pages[0], DecodeOptions{}, planes, err), kPageNotDecoded);
    }
    {
        SCOPED_TRACE("every page dropped as blank: UEL and EOJ alone");
        // The stream is only a UEL and "@PJL EOJ", with no header record and no page, and the
        // reader must still accept it.
        Bytes data = kUel;
        append(data, std::string("@PJL EOJ\r\n"));
        JobStream job;
        JobStreamError err;
        ASSERT_EQ(read_job_stream(data, job, err), 0) << err.message;
        EXPECT_FALSE(job.has_header);
        EXPECT_TRUE(job.pages.empty());
        EXPECT_EQ(job.end, JobEnd::Eoj);
    }
}

TEST(JobStreamReader, EncryptedGrayPageGoesThroughTheDecryptor)
{
    const Plane k = pattern(64, 24, 7, 80);
    Bytes plain = jbig(k);
    const uint32_t n = uint32_t(plain.size());
    // The data is padded with zeros to a multiple of 16, e.g. 37 bytes become 48. f.sum keeps the
    // unpadded length and f.k the padded length.
    plain.resize((n + 15) / 16 * 16, 0x00);
    Bytes cipher = plain;
    for (uint8_t& b : cipher)
        b ^= 0x5A;  // stands in for the block cipher

    PageFields f;
    f.width = 64;
    f.lines = 24;
    f.raw = 8 * 24;
    f.sum = n;
    f.k = uint32_t(cipher.size());
    Bytes data = kUel;
    append(data, pjl(header_lines(false, true)));
    append(data, kJobStart);
    append(data, page_start(f));
    append(data, cipher);
    append(data, kPageEnd);
    append(data, kUel);
    append(data, std::string("@PJL EOJ\r\n"));

    JobStream job;
    JobStreamError err;
    ASSERT_EQ(read_job_stream(data, job, err), 0) << err.offset << ": " << err.message;
    EXPECT_TRUE(job.has_key);
    EXPECT_EQ(job.key_text, "AAECAwQFBgcICQoLDA0ODw==");
    ASSERT_TRUE(job.pages.at(0).encrypted);
    EXPECT_EQ(job.pages[0].planes.at(0).length, cipher.size());

    std::vector<DecodedPlane> planes;
    // With no decrypt callback in the options, an encrypted page is not decoded.
    EXPECT_EQ(decode_page(job, job.pages[0], DecodeOptions{}, planes, err), kPageNotDecoded);

    DecodeOptions with_key;
    with_key.decrypt = [](std::span<const uint8_t> in, std::vector<uint8_t>& out) {
        out.assign(in.begin(), in.end());
        for (uint8_t& b : out)
            b ^= 0x5A;
        return 0;
    };
    ASSERT_EQ(decode_page(job, job.pages[0], with_key, planes, err), 0) << err.message;
    EXPECT_EQ(planes.at(0).bits, k.bits);

    // An identity decrypt leaves the padding as 0x5A bytes, so the decoder's padding check fails
    // with -1.
    with_key.decrypt = [](std::span<const uint8_t> in, std::vector<uint8_t>& out) {
        out.assign(in.begin(), in.end());  // wrong key: the padding is not zero
        return 0;
    };
    EXPECT_EQ(decode_page(job, job.pages[0], with_key, planes, err), -1);
    EXPECT_NE(err.message.find("padding"), std::string::npos);
}

// A broken stream, the offset its error must name, and a text the error message must contain.
struct FramingCase {
    const char* name;
    Bytes data;
    size_t offset;
    const char* says;
};

TEST(JobStreamReader, FramingErrorsNameTheirOffset)
{
    const Plane k = pattern(64, 16, 8, 100);
    const Bytes page = gray_page(k);
    const Bytes good = job(false, false, page);
    const size_t sp = body_offset(false, false);
    // ep is where the page end record starts: after the 64-byte page start record and the plane
    // data.
    const size_t ep = sp + 64 + jbig(k).size();
    const size_t end = good.size() - kUel.size() - 10;  // where the final UEL starts
    std::vector<FramingCase> cases;

    Bytes bad_sum = good;
    // A flipped bit in byte 63 breaks the checksum, and the error names the start of the record,
    // not the flipped byte.
    bad_sum[sp + 63] ^= 0x01;
    cases.push_back({"page start checksum", bad_sum, sp, "checksum"});

    Bytes ka = kKeepAlive;
    // The damaged keep-alive follows the 64-byte page end record, so its error lies at ep + 64.
    ka[63] = 0x5C;
    Bytes body = page;
    append(body, ka);
    cases.push_back({"keep-alive checksum", job(false, false, body), ep + 64, "checksum"});

    cases.push_back({"truncated page end record", Bytes(good.begin(), good.begin() + ep + 30), ep,
                     "truncated record: 30 of 64"});

    PageFields f;
    f.width = 64;
    f.lines = 16;
    f.raw = 128;
    // The declared K length of 100000 runs past the data, so the error names the plane's start.
    f.sum = f.k = 100000;
    body = page_start(f);
    append(body, jbig(k));
    append(body, kPageEnd);
    Bytes long_k = job(false, false, body);
    long_k.resize(long_k.size() - kUel.size() - 10);
    cases.push_back({"K length past the end", long_k, sp + 64, "runs past the end"});

    cases.push_back({"no UEL and EOJ", Bytes(good.begin(), good.begin() + end), end, "without UEL"});
    cases.push_back({"UEL but no EOJ", Bytes(good.begin(), good.end() - 10), good.size() - 10, "EOJ"});

    Bytes garbage = good;
    append(garbage, std::string("X"));
    cases.push_back({"bytes after the job end", garbage, good.size(), "after the job end"});

    Bytes short_usb(511, 0);
    append(short_usb, good);
    // One byte short of the 512 leading bytes, so the error lies at 511.
    cases.push_back({"511 leading zeros", short_usb, 511, "512"});

    const Plane c = pattern(64, 16, 9, 100);
    Bytes colour = job(false, true, color_page(c, c, c, c));
    const size_t csp = body_offset(false, true);
    colour[csp + 20] ^= 0x01;
    colour[csp + 63] ^= 0x01;  // checksum still right
    cases.push_back({"colour sum in offset 20", colour, csp + 20, "sum of the plane lengths"});

    Bytes odd = kKeepAlive;
    // Bytes 4 and 5 hold the record type. fix_checksum makes the checksum right again, so only the
    // type check can fail, at byte 4 of that record.
    odd[4] = 'z';
    odd[5] = 'z';
    fix_checksum(odd);
    body = page;
    append(body, odd);
    cases.push_back({"unknown record type", job(false, false, body), ep + 64 + 4, "unknown record type"});

    Bytes bad_zero = kPageEnd;
    bad_zero[40] = 0x01;
    fix_checksum(bad_zero);
    cases.push_back({"page end with a non-zero reserved byte",
                     [&] {
                         Bytes b = page;
                         std::copy(bad_zero.begin(), bad_zero.end(), b.end() - 64);
                         return job(false, false, b);
                     }(),
                     ep + 40, "byte 40"});

    // The width field sits at byte 8 of the page start record, and 72 fails the multiple-of-32
    // rule there.
    f.width = 72;  // not a multiple of 32
    f.raw = 9 * 16;
    f.sum = f.k = uint32_t(jbig(k).size());
    body = page_start(f);
    append(body, jbig(k));
    append(body, kPageEnd);
    cases.push_back({"odd line width", job(false, false, body), sp + 8, "multiple of 32"});

    body = Bytes(page.begin(), page.end() - 64);  // no page end record
    cases.push_back({"page without its end record", job(false, false, body), ep, "page end record"});

    auto lines = header_lines(false);
    // The long line goes in as the fourth header line, so line_at is the offset just after the
    // first three lines.
    lines.insert(lines.begin() + 3, "@PJL SET JOBATTR=DOC:" + std::string(300, 'x'));
    Bytes long_line = kUel;
    append(long_line, pjl(lines));
    const size_t line_at = kUel.size() + pjl({lines[0], lines[1], lines[2]}).size();
    cases.push_back({"PJL line over 255 bytes", long_line, line_at, "longer than 255"});

    lines = header_lines(false);
    // Removing the last header line leaves the job start record directly after the PJL. The error
    // names that record's offset, 64 bytes before the end.
    lines.pop_back();
    Bytes no_enter = kUel;
    append(no_enter, pjl(lines));
    append(no_enter, kJobStart);
    cases.push_back({"no ENTER LANGUAGE", no_enter, no_enter.size() - 64, "ENTER LANGUAGE"});

    // Each case must be refused with -1 and name its own offset and message text.
    for (const FramingCase& c : cases) {
        SCOPED_TRACE(c.name);
        JobStream job;
        JobStreamError err;
        EXPECT_EQ(read_job_stream(c.data, job, err), -1);
        EXPECT_EQ(err.offset, c.offset) << err.message;
        EXPECT_NE(err.message.find(c.says), std::string::npos) << err.message;
    }
}

TEST(JobStreamReader, DecoderRefusesPlanesThatDoNotMatchThePageRecord)
{
    const Plane k = pattern(96, 40, 10, 90);
    const Bytes data96 = jbig(k);
    const size_t sp = body_offset(false, false);

    PageFields f;
    // The page record claims 128 pixels while the JBIG header says 96, so the decoder rejects the
    // page at the JBIG width field.
    f.width = 128;  // the JBIG image is 96 wide
    f.lines = 40;
    f.raw = 16 * 40;
    f.sum = f.k = uint32_t(data96.size());
    Bytes body = page_start(f);
    append(body, data96);
    append(body, kPageEnd);
    Bytes data = job(false, false, body);
    JobStream job;
    JobStreamError err;
    ASSERT_EQ(read_job_stream(data, job, err), 0) << err.message;
    std::vector<DecodedPlane> planes;
    EXPECT_EQ(decode_page(job, job.pages[0], DecodeOptions{}, planes, err), -1);
    EXPECT_EQ(err.offset, sp + 64 + 4);  // the width in the JBIG header
    EXPECT_NE(err.message.find("96x40"), std::string::npos) << err.message;

    f.width = 96;
    f.raw = 12 * 40;
    // Cutting 5 bytes keeps the framing consistent, because sum and k match the shorter data. Only
    // the JBIG decoder notices that the data ends early, at the end of what is left.
    f.sum = f.k = uint32_t(data96.size() - 5);
    body = page_start(f);
    append(body, Bytes(data96.begin(), data96.end() - 5));
    append(body, kPageEnd);
    data = testsupport::job(false, false, body);
    ASSERT_EQ(read_job_stream(data, job, err), 0) << err.message;
    EXPECT_EQ(decode_page(job, job.pages[0], DecodeOptions{}, planes, err), -1);
    EXPECT_EQ(err.offset, sp + 64 + data96.size() - 5);
    EXPECT_NE(err.message.find("ends before"), std::string::npos) << err.message;
}

// Every cut and every flipped byte of a small job must be refused or read
// without touching memory outside the buffer (the sanitizer build watches).
TEST(JobStreamReader, EveryTruncationAndFlippedByteStaysInBounds)
{
    const Plane a = pattern(32, 8, 11, 100), b = pattern(32, 8, 12, 150);
    Bytes body = gray_page(a);
    append(body, kKeepAlive);
    append(body, color_page(a, b, a, b));
    Bytes full = job(false, true, body);

    // Every proper prefix must be refused. A flipped byte may be read, but must never make the
    // reader or the decoder touch memory outside the buffer.
    auto check = [](const Bytes& bytes, size_t n, bool must_fail) {
        // An exact-size heap copy, so that a read past the end is caught.
        std::unique_ptr<uint8_t[]> copy(new uint8_t[n ? n : 1]);
        std::copy(bytes.begin(), bytes.begin() + n, copy.get());
        JobStream job;
        JobStreamError err;
        const int rc = read_job_stream(std::span<const uint8_t>(copy.get(), n), job, err);
        if (must_fail) {
            EXPECT_EQ(rc, -1) << "prefix " << n;
        }
        // Even a refusal must name an offset no further than the buffer's end.
        if (rc != 0) {
            EXPECT_LE(err.offset, n);
            return;
        }
        for (const auto& page : job.pages) {
            std::vector<DecodedPlane> planes;
            // The result is ignored: only the decoder's memory accesses matter here.
            decode_page(job, page, DecodeOptions{}, planes, err);
        }
    };
    for (size_t n = 0; n < full.size(); ++n)
        check(full, n, true);
    for (size_t i = 0; i < full.size(); ++i) {
        Bytes flipped = full;
        flipped[i] ^= 0xFF;
        check(flipped, flipped.size(), false);
    }
}
