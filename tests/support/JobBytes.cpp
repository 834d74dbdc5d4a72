// Job streams built byte by byte from the record tables, for the reader tests.
#include "JobBytes.h"

extern "C" {
#include <jbig.h>
}

#include <bit>

namespace testsupport {

namespace {

// Builds a 64-byte record: the four-byte prefix, two type bytes and a flag byte b6, zero padding
// up to byte 62, and check at byte 63. check is stored as given and is not computed by
// fix_checksum.
Bytes fixed_record(uint8_t t1, uint8_t t2, uint8_t b6, uint8_t check)
{
    Bytes r = {0x1B, 0x4C, 0x48, 0x40, t1, t2, b6};
    r.resize(63, 0x00);
    r.push_back(check);
    return r;
}

void put16(Bytes& b, size_t at, uint16_t v)
{
    // Writes v little-endian, e.g. 600 (0x0258) becomes 58 02.
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

void collect(unsigned char* start, size_t len, void* out)
{
    // The JBIG encoder calls this for each chunk it emits; out is the Bytes passed to
    // jbg_enc_init, and each chunk is appended to it in order.
    auto* b = static_cast<Bytes*>(out);
    b->insert(b->end(), start, start + len);
}

}  // namespace

const Bytes kUel = {0x1B, 0x25, 0x2D, 0x31, 0x32, 0x33, 0x34, 0x35, 0x58};
const Bytes kKeepAlive = fixed_record(0x6E, 0x6C, 0x00, 0x5D);
const Bytes kJobStart = fixed_record(0x73, 0x6A, 0x01, 0x47);
const Bytes kPageEnd = fixed_record(0x65, 0x70, 0x00, 0x4A);
const Bytes kPageEndCancel = fixed_record(0x65, 0x70, 0x01, 0x4B);

void append(Bytes& to, const Bytes& what)
{
    to.insert(to.end(), what.begin(), what.end());
}

void append(Bytes& to, const std::string& what)
{
    to.insert(to.end(), what.begin(), what.end());
}

void put32(Bytes& b, size_t at, uint32_t v)
{
    // Writes v little-endian, e.g. 0x12345678 becomes 78 56 34 12 at b[at..at+3]. The caller must
    // make sure the four bytes exist.
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

void fix_checksum(Bytes& record)
{
    uint8_t x = 0;
    // record needs at least 64 bytes. The XOR covers bytes 0 through 62 only, so a field changed
    // after this call invalidates the check byte.
    for (size_t i = 0; i < 63; ++i)
        x ^= record[i];
    record[63] = x;
}

Bytes page_start(const PageFields& f)
{
    // Bytes 40-41 and 48-62 stay zero.
    Bytes r(64, 0);
    r[0] = 0x1B;
    r[1] = 'L';
    r[2] = 'H';
    r[3] = '@';
    r[4] = 's';
    r[5] = 'p';
    r[6] = f.paper;
    r[7] = f.media;
    put32(r, 8, f.width);
    put32(r, 12, f.lines);
    put32(r, 16, f.raw);
    put32(r, 20, f.sum);
    put32(r, 24, f.k);
    put32(r, 28, f.c);
    put32(r, 32, f.m);
    put32(r, 36, f.y);
    put16(r, 42, f.dpi);
    put16(r, 44, f.paper_w);
    put16(r, 46, f.paper_h);
    // Comes after every field is written, so the check byte covers them all.
    fix_checksum(r);
    return r;
}

Plane pattern(uint32_t width, uint32_t lines, uint32_t seed, unsigned density)
{
    // Each line holds width / 8 bytes, so the bits of a width that is not a multiple of 8 past its
    // last full byte are dropped.
    Plane p{width, lines, Bytes(size_t(width / 8) * lines, 0)};
    // The seed is mixed once, and then the generator steps once per byte, so the same arguments
    // always give the same plane.
    uint32_t s = seed * 2654435761u + 1;
    for (uint32_t y = 0; y < lines; ++y)
        for (uint32_t bx = 0; bx < width / 8; ++bx) {
            s = s * 1103515245u + 12345u;
            // Toner in 16 x 16 cells on a diagonal grid compresses like
            // real pages do; random bits inside keep every plane distinct.
            const bool cell = (bx / 2 + y / 16 + seed) % 3 == 0;
            // The top byte of s lies in 0..255: density 0 leaves the plane blank, 256 fills every
            // byte inside a cell, and 128 fills about half of them. A filled byte takes the middle
            // bits of s as its value.
            if (cell && (s >> 24) < density)
                p.bits[size_t(y) * (width / 8) + bx] = uint8_t(s >> 8);
        }
    return p;
}

Bytes jbig(const Plane& p)
{
    Bytes out;
    unsigned char* planes[1] = {const_cast<unsigned char*>(p.bits.data())};
    jbg_enc_state s;
    // One plane at the plane's size; collect gathers the output into out.
    jbg_enc_init(&s, p.width, p.lines, 1, planes, collect, &out);
    // No resolution layers. Order 0, options 0x340 and stripes of 128 lines, with no
    // adaptive-template shift (mx and my both 0), follow the filter's settings, so the bytes can
    // be compared with its output.
    jbg_enc_layers(&s, 0);
    jbg_enc_options(&s, 0, 0x340, 128, 0, 0);
    // Writes the whole stream through collect; the state is freed only after that.
    jbg_enc_out(&s);
    jbg_enc_free(&s);
    return out;
}

uint64_t toner(const Plane& p)
{
    uint64_t n = 0;
    for (uint8_t b : p.bits)
        n += std::popcount(b);
    return n;
}

std::vector<std::string> header_lines(bool color, bool encrypted)
{
    std::vector<std::string> l = {
        "@PJL JOB NAME=PRINTER",         "@PJL SET JOBATTR=HST:testhost",
        "@PJL SET JOBATTR=USR:alice",    "@PJL SET JOBATTR=DOC:report.pdf",
        "@PJL SET JOBATTR=HDID:",        "@PJL SET JOBATTR=DATE:03/14/2024",
        "@PJL SET JOBATTR=TIME:09:26:53", "@PJL SET DUPLEX=OFF",
        "@PJL SET MEDIASOURCE=0",
    };
    // An encrypted job gets GDIEM=1 followed by a key line; an unencrypted one gets GDIEM=0 and no
    // key line.
    l.push_back(encrypted ? "@PJL SET GDIEM=1" : "@PJL SET GDIEM=0");
    if (encrypted)
        l.push_back("@PJL SET GDIEK:AAECAwQFBgcICQoLDA0ODw==");
    l.push_back(color ? "@PJL SET RENDERMODE=COLOR" : "@PJL SET RENDERMODE=GRAYSCALE");
    l.push_back("@PJL SET RESOLUTION=600");
    l.push_back("@PJL SET BITSPERPIXEL=1");
    l.push_back("@PJL SET COPIES=1");
    // ENTER LANGUAGE comes last, so the page records follow it directly in job().
    l.push_back("@PJL ENTER LANGUAGE=LHPL");
    return l;
}

Bytes pjl(const std::vector<std::string>& lines)
{
    Bytes b;
    // Every line, the last one included, ends in CR LF.
    for (const std::string& l : lines)
        append(b, l + "\r\n");
    return b;
}

Bytes gray_page(const Plane& k, bool cancelled)
{
    const Bytes data = jbig(k);
    PageFields f;
    f.width = k.width;
    f.lines = k.lines;
    // The uncompressed size of one plane, e.g. width 4960 and 7016 lines give 620 × 7016 = 4349920
    // bytes.
    f.raw = k.width / 8 * k.lines;
    // With a single plane, the total and the K length are both the compressed size, and c, m and y
    // stay 0.
    f.sum = f.k = uint32_t(data.size());
    Bytes b = page_start(f);
    append(b, data);
    append(b, cancelled ? kPageEndCancel : kPageEnd);
    return b;
}

Bytes color_page(const Plane& c, const Plane& m, const Plane& y, const Plane& k)
{
    // The width and line count come from k alone.
    return color_page(k.width, k.lines, jbig(c), jbig(m), jbig(y), jbig(k));
}

// Takes ready-made streams, so a test can pass data that does not match its planes. For example,
// lengths c 10, m 20, y 30 and k 40 give sum 100.
Bytes color_page(uint32_t width, uint32_t lines, const Bytes& dc, const Bytes& dm, const Bytes& dy, const Bytes& dk)
{
    PageFields f;
    f.width = width;
    f.lines = lines;
    f.raw = 4 * (width / 8) * lines;
    f.c = uint32_t(dc.size());
    f.m = uint32_t(dm.size());
    f.y = uint32_t(dy.size());
    f.k = uint32_t(dk.size());
    f.sum = f.c + f.m + f.y + f.k;
    Bytes b = page_start(f);
    // Data follows in Y, M, C, K order, while the length fields lie at K, C, M, Y offsets.
    append(b, dy);
    append(b, dm);
    append(b, dc);
    append(b, dk);
    append(b, kPageEnd);
    return b;
}

Bytes job(bool usb, bool color, const Bytes& body, const std::string& eoj)
{
    Bytes b;
    // A USB job starts with 512 zero bytes.
    if (usb)
        b.resize(512, 0x00);
    append(b, kUel);
    // The header is never an encrypted one here.
    append(b, pjl(header_lines(color)));
    append(b, kJobStart);
    append(b, body);
    append(b, kUel);
    // eoj is appended unchanged after the closing UEL.
    append(b, eoj);
    return b;
}

}  // namespace testsupport
