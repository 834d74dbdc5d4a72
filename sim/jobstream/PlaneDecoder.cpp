// Decoding a page's JBIG plane streams into whole-page bit planes.
#include "PlaneDecoder.h"

// JBIG-KIT's header has no C++ linkage block of its own.
extern "C" {
#include <jbig.h>
}

#include <bit>
#include <string>

namespace zeltrak::sim {

namespace {

// Bi-level image header at the start of every JBIG stream.
constexpr size_t kBihSize = 20;

uint32_t be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Checks the header before the decoder sees it, so that a stream for a
// different image is refused with a clear message and the decoder never
// allocates for sizes the page record does not announce.
bool check_header(std::span<const uint8_t> jbig, uint32_t width, uint32_t lines, DecodedPlane& out,
                  JobStreamError& err)
{
    // Fewer than 20 bytes cannot hold the header fields read below, so the length is checked
    // before any of them is read.
    if (jbig.size() < kBihSize) {
        err = {0, "JBIG stream of " + std::to_string(jbig.size()) + " bytes is shorter than its 20-byte header"};
        return false;
    }
    const uint8_t* h = jbig.data();
    // Bytes 0 to 3 are DL, D, P and a reserved byte; only DL 0, D 0 (one resolution layer) and P 1
    // (one bit plane) are accepted.
    if (h[0] != 0 || h[1] != 0 || h[2] != 1 || h[3] != 0) {
        err = {0, "JBIG header is not a single-layer one-plane image"};
        return false;
    }
    const uint32_t xd = be32(h + 4);
    const uint32_t yd = be32(h + 8);
    // The error offset 4 points at XD, the first of the two size fields compared.
    if (xd != width || yd != lines) {
        err = {4, "JBIG image is " + std::to_string(xd) + "x" + std::to_string(yd) + ", the page record says " +
                      std::to_string(width) + "x" + std::to_string(lines)};
        return false;
    }
    // Bytes 12 to 15 hold L0; bytes 16 and 17 (MX, MY) are not kept; 18 and 19 are the order and
    // option bits.
    out.stripe_lines = be32(h + 12);
    out.order = h[18];
    out.options = h[19];
    return true;
}

}  // namespace

uint64_t DecodedPlane::toner_pixels() const
{
    uint64_t n = 0;
    for (uint8_t b : bits)
        n += std::popcount(b);
    return n;
}

double DecodedPlane::coverage() const
{
    const uint64_t all = uint64_t(width) * lines;
    // An empty plane gives 0 instead of dividing by zero; e.g. 100 toner pixels in 16 x 50 = 800
    // gives 12.5.
    return all ? 100.0 * double(toner_pixels()) / double(all) : 0.0;
}

int decode_plane(std::span<const uint8_t> jbig, uint32_t width, uint32_t lines, size_t max_plane_bytes,
                 DecodedPlane& out, JobStreamError& err)
{
    out.width = width;
    out.lines = lines;
    out.bits.clear();
    if (!check_header(jbig, width, lines, out, err))
        return -1;
    // The header check runs first, so a size mismatch is reported before this limit; e.g. 4960 x
    // 7016 pixels gives 620 x 7016 = 4,349,920 bytes, far under the 256 MiB default.
    const uint64_t bytes = uint64_t(width / 8) * lines;
    // A width that is not a multiple of 8 would leave each line's last byte part-filled, which
    // stride() and the toner count do not allow for.
    if (width % 8 != 0 || bytes > max_plane_bytes) {
        err = {0, "plane of " + std::to_string(width) + "x" + std::to_string(lines) +
                      " pixels is beyond the decoder's limit"};
        return -1;
    }

    jbg_dec_state s;
    jbg_dec_init(&s);
    // The decoder then refuses any image larger than the page record's size, so it never allocates
    // past the limit checked above.
    jbg_dec_maxsize(&s, width, lines);
    size_t used = 0;
    // The decoder takes a non-const pointer but only reads the data.
    const int rc = jbg_dec_in(&s, const_cast<unsigned char*>(jbig.data()), jbig.size(), &used);
    // Every branch below sets err or result and falls through to jbg_dec_free, so the decoder
    // state is released on each outcome.
    int result = -1;
    // JBG_EAGAIN means all input was taken and more is wanted, so the error points at the end of
    // the stream.
    if (rc == JBG_EAGAIN) {
        err = {jbig.size(), "JBIG stream ends before the image is complete"};
    } else if (rc != JBG_EOK) {
        err = {used, std::string("JBIG stream refused by the decoder: ") + jbg_strerror(rc)};
    } else if (used != jbig.size()) {
        err = {used, std::to_string(jbig.size() - used) + " bytes after the end of the JBIG image"};
    } else if (jbg_dec_getwidth(&s) != width || jbg_dec_getheight(&s) != lines || jbg_dec_getsize(&s) != bytes) {
        err = {0, "JBIG image decoded to " + std::to_string(jbg_dec_getwidth(&s)) + "x" +
                      std::to_string(jbg_dec_getheight(&s)) + ", the page record says " + std::to_string(width) +
                      "x" + std::to_string(lines)};
    } else {
        // Plane 0 is the only plane, and its size was just confirmed to equal bytes, so the copy
        // stays inside the decoder's buffer.
        const unsigned char* image = jbg_dec_getimage(&s, 0);
        out.bits.assign(image, image + bytes);
        result = 0;
    }
    jbg_dec_free(&s);
    return result;
}

int decode_page_planes(const JobStream& job, const JobPage& page, const DecodeOptions& options,
                       const PlaneUse& use, JobStreamError& err)
{
    if (!page.has_data || page.planes.empty())
        return kPageNotDecoded;
    if (page.encrypted && !options.decrypt)
        return kPageNotDecoded;

    for (const PlaneSpan& span : page.planes) {
        // Written as a subtraction so that offset + length cannot overflow; e.g. offset 100 and
        // length 50 in 120 bytes leave 20 < 50 and are refused.
        if (span.offset > job.data.size() || job.data.size() - span.offset < span.length) {
            err = {span.offset, std::string(1, span.name) + " plane lies outside the stream"};
            return -1;
        }
        std::span<const uint8_t> stream = job.data.subspan(span.offset, span.length);
        // plain must outlive the decode below, because stream is narrowed to point into it.
        std::vector<uint8_t> plain;
        if (page.encrypted) {
            if (options.decrypt(stream, plain) != 0 || plain.size() != stream.size() ||
                plain.size() < page.compressed) {
                err = {span.offset, "K plane could not be decrypted"};
                return -1;
            }
            // The wrong key turns the padding into noise, so any non-zero byte after
            // page.compressed fails the page; e.g. 1000 compressed bytes in 1008 leave 8 to check.
            for (size_t i = page.compressed; i < plain.size(); ++i)
                if (plain[i] != 0) {
                    err = {span.offset + i, "decrypted K plane has non-zero padding (wrong key?)"};
                    return -1;
                }
            stream = std::span<const uint8_t>(plain).first(page.compressed);
        }
        DecodedPlane out;
        out.name = span.name;
        if (decode_plane(stream, page.width, page.lines, options.max_plane_bytes, out, err) != 0) {
            // decode_plane's offsets start at its own input; adding span.offset makes them stream
            // offsets, which also holds for decrypted data because the plaintext has the
            // ciphertext's length.
            err.offset += span.offset;
            err.message = std::string(1, span.name) + " plane: " + err.message;
            return -1;
        }
        // use gets out by reference; whatever it leaves in out is freed when this iteration ends.
        use(out);
    }
    return 0;
}

int decode_page(const JobStream& job, const JobPage& page, const DecodeOptions& options,
                std::vector<DecodedPlane>& planes, JobStreamError& err)
{
    planes.clear();
    const int rc = decode_page_planes(
        job, page, options, [&planes](DecodedPlane& plane) { planes.push_back(std::move(plane)); }, err);
    // Planes moved in before a failure are dropped, so the caller gets all planes or none.
    if (rc != 0)
        planes.clear();
    return rc;
}

const DecodedPlane* find_plane(const std::vector<DecodedPlane>& planes, char name)
{
    for (const DecodedPlane& p : planes)
        if (p.name == name)
            return &p;
    return nullptr;
}

}  // namespace zeltrak::sim
