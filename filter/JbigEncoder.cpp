// The JBIG encoder for the printer's settings (one layer, two-line template,
// SDRST stripes, no prediction, no AT moves).
//
// The arithmetic coder is the standard's (INITENC, ENCODE, RENORME, FLUSH)
// with its interval register A and code register C, organised for speed:
//  - every context keeps one word per pixel value: the LPS interval size,
//    whether that value is the less probable symbol, and the state that
//    follows; the common case (the more probable symbol, no renormalisation)
//    is a load, a subtract and a branch;
//  - renormalisation shifts by the count of leading zeros of A at once;
//  - C is 64 bits wide and keeps up to 46 code bits above its 16-bit
//    fraction; 32 of them are written at a time, a carry is added into the
//    bytes already written, and the 0xFF stuffing is done in one pass when
//    the stripe ends;
//  - the context of a byte's 8 pixels comes from a 24-bit window of the line
//    above and a 16-bit window of the current line;
//  - a run of white bytes under a white line above is all context 0 and
//    white: its pixels are coded in bulk.
#include "JbigEncoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

namespace zeltrak::filter {

// The 32-bit words of code go out most significant byte first; the stores
// below turn them round on a little-endian machine and write them as they
// are on a big-endian one. Nothing else depends on the byte order.
static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "mixed-endian machines are not supported");

namespace {

// The probability estimation table of T.82 (Table 24): for each state the
// LPS interval size, the state after an LPS, the state after an MPS, and
// whether an LPS swaps the meaning of the MPS.
struct ProbabilityState {
    uint16_t lsz;
    uint8_t nlps;
    uint8_t nmps;
    uint8_t swtch;
};

constexpr ProbabilityState kStates[113] = {
    {0x5a1d, 1, 1, 1},     {0x2586, 14, 2, 0},    {0x1114, 16, 3, 0},    {0x080b, 18, 4, 0},
    {0x03d8, 20, 5, 0},    {0x01da, 23, 6, 0},    {0x00e5, 25, 7, 0},    {0x006f, 28, 8, 0},
    {0x0036, 30, 9, 0},    {0x001a, 33, 10, 0},   {0x000d, 35, 11, 0},   {0x0006, 9, 12, 0},
    {0x0003, 10, 13, 0},   {0x0001, 12, 13, 0},   {0x5a7f, 15, 15, 1},   {0x3f25, 36, 16, 0},
    {0x2cf2, 38, 17, 0},   {0x207c, 39, 18, 0},   {0x17b9, 40, 19, 0},   {0x1182, 42, 20, 0},
    {0x0cef, 43, 21, 0},   {0x09a1, 45, 22, 0},   {0x072f, 46, 23, 0},   {0x055c, 48, 24, 0},
    {0x0406, 49, 25, 0},   {0x0303, 51, 26, 0},   {0x0240, 52, 27, 0},   {0x01b1, 54, 28, 0},
    {0x0144, 56, 29, 0},   {0x00f5, 57, 30, 0},   {0x00b7, 59, 31, 0},   {0x008a, 60, 32, 0},
    {0x0068, 62, 33, 0},   {0x004e, 63, 34, 0},   {0x003b, 32, 35, 0},   {0x002c, 33, 9, 0},
    {0x5ae1, 37, 37, 1},   {0x484c, 64, 38, 0},   {0x3a0d, 65, 39, 0},   {0x2ef1, 67, 40, 0},
    {0x261f, 68, 41, 0},   {0x1f33, 69, 42, 0},   {0x19a8, 70, 43, 0},   {0x1518, 72, 44, 0},
    {0x1177, 73, 45, 0},   {0x0e74, 74, 46, 0},   {0x0bfb, 75, 47, 0},   {0x09f8, 77, 48, 0},
    {0x0861, 78, 49, 0},   {0x0706, 79, 50, 0},   {0x05cd, 48, 51, 0},   {0x04de, 50, 52, 0},
    {0x040f, 50, 53, 0},   {0x0363, 51, 54, 0},   {0x02d4, 52, 55, 0},   {0x025c, 53, 56, 0},
    {0x01f8, 54, 57, 0},   {0x01a4, 55, 58, 0},   {0x0160, 56, 59, 0},   {0x0125, 57, 60, 0},
    {0x00f6, 58, 61, 0},   {0x00cb, 59, 62, 0},   {0x00ab, 61, 63, 0},   {0x008f, 61, 32, 0},
    {0x5b12, 65, 65, 1},   {0x4d04, 80, 66, 0},   {0x412c, 81, 67, 0},   {0x37d8, 82, 68, 0},
    {0x2fe8, 83, 69, 0},   {0x293c, 84, 70, 0},   {0x2379, 86, 71, 0},   {0x1edf, 87, 72, 0},
    {0x1aa9, 87, 73, 0},   {0x174e, 72, 74, 0},   {0x1424, 72, 75, 0},   {0x119c, 74, 76, 0},
    {0x0f6b, 74, 77, 0},   {0x0d51, 75, 78, 0},   {0x0bb6, 77, 79, 0},   {0x0a40, 77, 48, 0},
    {0x5832, 80, 81, 1},   {0x4d1c, 88, 82, 0},   {0x438e, 89, 83, 0},   {0x3bdd, 90, 84, 0},
    {0x34ee, 91, 85, 0},   {0x2eae, 92, 86, 0},   {0x299a, 93, 87, 0},   {0x2516, 86, 71, 0},
    {0x5570, 88, 89, 1},   {0x4ca9, 95, 90, 0},   {0x44d9, 96, 91, 0},   {0x3e22, 97, 92, 0},
    {0x3824, 99, 93, 0},   {0x32b4, 99, 94, 0},   {0x2e17, 93, 86, 0},   {0x56a8, 95, 96, 1},
    {0x4f46, 101, 97, 0},  {0x47e5, 102, 98, 0},  {0x41cf, 103, 99, 0},  {0x3c3d, 104, 100, 0},
    {0x375e, 99, 93, 0},   {0x5231, 105, 102, 0}, {0x4c0f, 106, 103, 0}, {0x4639, 107, 104, 0},
    {0x415e, 103, 99, 0},  {0x5627, 105, 106, 1}, {0x50e7, 108, 107, 0}, {0x4b85, 109, 103, 0},
    {0x5597, 110, 109, 0}, {0x504f, 111, 107, 0}, {0x5a10, 110, 111, 1}, {0x5522, 112, 109, 0},
    {0x59eb, 112, 111, 1},
};

// A context's coding state: one word per pixel value,
//   bits 0..15   LSZ of the context's probability state,
//   bit 16       set when this pixel value is the less probable symbol,
//   bits 24..31  the context's next state (2 * state + MPS value) after
//                coding this value with a renormalisation.
struct ContextSlot {
    uint32_t word[2];
};

constexpr uint32_t kLpsFlag = 1u << 16;
constexpr int kStateCodes = 2 * 113;

constexpr std::array<ContextSlot, kStateCodes> makeSlots()
{
    std::array<ContextSlot, kStateCodes> slots{};
    for (int st = 0; st < 113; ++st)
        for (int mps = 0; mps < 2; ++mps) {
            const ProbabilityState& s = kStates[st];
            for (int pix = 0; pix < 2; ++pix) {
                const bool lps = pix != mps;
                const int next = lps ? 2 * s.nlps + (mps ^ s.swtch) : 2 * s.nmps + mps;
                slots[size_t(2 * st + mps)].word[pix] =
                    uint32_t(s.lsz) | (lps ? kLpsFlag : 0) | (uint32_t(next) << 24);
            }
        }
    return slots;
}

constexpr std::array<ContextSlot, kStateCodes> kSlots = makeSlots();
static_assert(kSlots[0].word[0] == (0x5a1du | (2u << 24)), "state 0, MPS white: white goes to state 1");
static_assert(kSlots[0].word[1] == (0x5a1du | kLpsFlag | (3u << 24)), "state 0: black swaps the MPS");

constexpr int kContexts = 1024;  // 10 template pixels

inline void storeBigEndian32(uint8_t* p, uint32_t v)
{
    if constexpr (std::endian::native == std::endian::little)
        v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
}

// The coder's registers, kept in local variables while a line is coded.
struct Registers {
    uint32_t a;  // interval register
    uint64_t c;  // code register: k code bits above a 16-bit fraction
    int k;
    size_t n;      // bytes written to raw
    uint8_t* raw;  // the code so far, before stuffing
};

// Codes one stripe. The coded bytes before stuffing go to `m_raw`.
class StripeCoder {
public:
    explicit StripeCoder(uint32_t width) : m_width(width)
    {
        for (uint32_t cx = 0; cx < kContexts; ++cx)
            std::memcpy(&m_words[2 * cx], &kSlots[0], sizeof(ContextSlot));
    }

    void codeLine(const uint8_t* above, const uint8_t* cur);
    void finish(std::vector<uint8_t>& out);

private:
    size_t lineRoom() const { return size_t(m_width) * 2 + 64; }
    void encode(Registers& r, uint32_t index);
    void codeWhite(Registers& r, uint32_t pixels);
    static void renormalise(Registers& r);
    static void carry(Registers& r);

    uint32_t m_width;
    uint32_t m_a = 0x10000;
    uint64_t m_c = 0;
    int m_k = 0;
    size_t m_n = 0;
    // Grown line by line as the code gets longer, left uninitialised: only
    // the bytes written are read.
    std::unique_ptr<uint8_t[]> m_raw;
    size_t m_rawSize = 0;
    // The contexts' slots one after the other: the word of context cx for
    // pixel value v at 2 * cx + v.
    uint32_t m_words[2 * kContexts];
};

// `index`: 2 * context + pixel value.
[[gnu::always_inline]] inline void StripeCoder::encode(Registers& r, uint32_t index)
{
    const uint32_t w = m_words[index];
    const uint32_t lsz = w & 0xffff;
    r.a -= lsz;
    if (!(w & kLpsFlag)) {
        if (r.a >= 0x8000) [[likely]]
            return;
        if (r.a < lsz) {  // the MPS takes the larger, upper part
            r.c += r.a;
            r.a = lsz;
        }
    } else if (r.a >= lsz) {  // else the LPS keeps the larger, lower part
        r.c += r.a;
        r.a = lsz;
    }
    std::memcpy(&m_words[index & ~1u], &kSlots[w >> 24], sizeof(ContextSlot));
    renormalise(r);
}

[[gnu::always_inline]] inline void StripeCoder::renormalise(Registers& r)
{
    const int shift = std::countl_zero(r.a) - 16;  // 1 <= A < 0x8000
    r.a <<= shift;
    r.c <<= shift;
    r.k += shift;
    if (r.k >= 32) {
        const int low = r.k - 16;  // bits kept under the word
        const uint64_t top = r.c >> low;
        if (top >> 32) [[unlikely]]
            carry(r);
        storeBigEndian32(r.raw + r.n, uint32_t(top));
        r.n += 4;
        r.c &= (uint64_t(1) << low) - 1;
        r.k -= 32;
    }
}

void StripeCoder::carry(Registers& r)
{
    // The code never reaches 1.0, so the carry stops inside the bytes.
    for (size_t i = r.n; i > 0; --i)
        if (++r.raw[i - 1] != 0)
            return;
}

inline void StripeCoder::codeWhite(Registers& r, uint32_t pixels)
{
    // Context 0, white: while white is the MPS and A stays at or above
    // 0x8000, each pixel only takes LSZ off A.
    while (pixels) {
        const uint32_t w = m_words[0];
        if (!(w & kLpsFlag)) {
            const uint32_t lsz = w & 0xffff;
            const uint32_t room = r.a - 0x8000;
            const uint32_t steps = room < lsz ? 0 : room / lsz;
            if (steps >= pixels) {
                r.a -= pixels * lsz;
                return;
            }
            r.a -= steps * lsz;
            pixels -= steps;
        }
        encode(r, 0);
        --pixels;
    }
}

// `above` and `cur` point at the line's first byte; the byte before it and
// at least 8 bytes after its last are zero, and so are its padding bits.
void StripeCoder::codeLine(const uint8_t* above, const uint8_t* cur)
{
    if (m_rawSize - m_n < lineRoom()) {
        // Room for one line at the most bits a pixel can take (15), and the
        // flush.
        const size_t size = m_rawSize * 2 + lineRoom();
        auto bigger = std::make_unique_for_overwrite<uint8_t[]>(size);
        if (m_n)
            std::memcpy(bigger.get(), m_raw.get(), m_n);
        m_raw = std::move(bigger);
        m_rawSize = size;
    }
    Registers r{m_a, m_c, m_k, m_n, m_raw.get()};
    const size_t full = m_width / 8;  // bytes of 8 pixels
    const uint32_t rest = m_width % 8;
    const size_t bytes = full + (rest ? 1 : 0);
    uint32_t prev = 0;  // the current line's byte before the one coded
    size_t b = 0;
    while (b < bytes) {
        const uint32_t cb = cur[b];
        const uint8_t* up = above + b;
        const uint32_t window = (uint32_t(up[-1]) << 16) | (uint32_t(up[0]) << 8) | up[1];
        if ((cb | window | (prev & 0x0f)) == 0 && b < full) {
            // Every pixel from here while the line and the line above stay
            // white has context 0 and is white.
            size_t e = b + 1;
            while (e + 8 <= full) {
                uint64_t line, up;
                std::memcpy(&line, cur + e, 8);
                std::memcpy(&up, above + e + 1, 8);
                if (line | up)
                    break;
                e += 8;
            }
            while (e < full && cur[e] == 0 && above[e + 1] == 0)
                ++e;
            codeWhite(r, uint32_t(8 * (e - b)));
            prev = 0;
            b = e;
            continue;
        }
        const uint32_t pair = (prev << 8) | cb;
        if (b < full) {
            // The slot word's index: the context (line above x-3..x+2, this
            // line x-4..x-1), then the pixel x itself.
#define ZELTRAK_JBIG_PIXEL(i) encode(r, ((window >> (8 - (i))) & 0x7e0) | ((pair >> (7 - (i))) & 0x1f))
            ZELTRAK_JBIG_PIXEL(0);
            ZELTRAK_JBIG_PIXEL(1);
            ZELTRAK_JBIG_PIXEL(2);
            ZELTRAK_JBIG_PIXEL(3);
            ZELTRAK_JBIG_PIXEL(4);
            ZELTRAK_JBIG_PIXEL(5);
            ZELTRAK_JBIG_PIXEL(6);
            ZELTRAK_JBIG_PIXEL(7);
        } else {
            for (uint32_t i = 0; i < rest; ++i)
                ZELTRAK_JBIG_PIXEL(i);
#undef ZELTRAK_JBIG_PIXEL
        }
        prev = cb;
        ++b;
    }
    m_a = r.a;
    m_c = r.c;
    m_k = r.k;
    m_n = r.n;
}

void StripeCoder::finish(std::vector<uint8_t>& out)
{
    // FLUSH: the value in [C, C + A) with the most trailing zero bits.
    Registers r{m_a, m_c, m_k, m_n, m_raw.get()};
    const uint64_t t = (r.c + r.a - 1) & ~uint64_t(0xffff);
    r.c = t < r.c ? t + 0x8000 : t;
    const size_t shifts = r.n * 8 + size_t(r.k);
    // Every code bit, to a whole byte.
    const int pad = (-r.k) & 7;
    r.c <<= pad;
    const int bits = r.k + 16 + pad;
    if (r.c >> bits)
        carry(r);
    for (int at = bits - 8; at >= 0; at -= 8)
        r.raw[r.n++] = uint8_t(r.c >> at);

    // The standard's coder has produced `produced` bytes by now and the
    // flush adds two more; the code ends there. Zero bytes at its end are
    // left out (the decoder reads zeros past the end of the data).
    const size_t produced = shifts >= 11 ? (shifts - 11) / 8 + 1 : 0;
    size_t length = produced + 2;
    while (length > 0 && m_raw[length - 1] == 0)
        --length;

    // Each 0xFF is followed by a stuffed 0; then the SDRST marker.
    const uint8_t* p = m_raw.get();
    const uint8_t* end = p + length;
    const size_t need = length + length / 64 + 2;  // stuffing is rare
    if (out.capacity() - out.size() < need)
        out.reserve(std::max(out.size() + need, out.capacity() * 2));
    while (p < end) {
        const void* ff = std::memchr(p, 0xff, size_t(end - p));
        const uint8_t* stop = ff ? static_cast<const uint8_t*>(ff) + 1 : end;
        out.insert(out.end(), p, stop);
        if (ff)
            out.push_back(0x00);
        p = stop;
    }
    out.push_back(0xff);
    out.push_back(0x03);
}

}  // namespace

std::vector<uint8_t> jbigEncoderHeader(uint32_t width, uint32_t height, uint32_t stripeLines)
{
    std::vector<uint8_t> h(20, 0);
    h[2] = 1;  // one bit plane
    storeBigEndian32(&h[4], width);
    storeBigEndian32(&h[8], height);
    storeBigEndian32(&h[12], stripeLines);
    h[19] = uint8_t(kJbigLrlTwo);
    return h;
}

void jbigEncodeStripe(uint32_t width, uint32_t lines, const uint8_t* rows, size_t stride, std::vector<uint8_t>& out)
{
    if (width == 0 || lines == 0)
        return;
    const size_t bytes = (size_t(width) + 7) / 8;
    // Two line buffers with a white byte before and white bytes after the
    // line; the first line's line above stays white.
    const size_t span = bytes + 16;
    std::vector<uint8_t> buffers(2 * span, 0);
    uint8_t* above = buffers.data() + 1;
    uint8_t* cur = buffers.data() + span + 1;
    const uint8_t lastMask = uint8_t(0xff00u >> (width % 8 ? width % 8 : 8));
    StripeCoder coder(width);
    for (uint32_t y = 0; y < lines; ++y) {
        std::memcpy(cur, rows + stride * y, bytes);
        cur[bytes - 1] &= lastMask;
        coder.codeLine(above, cur);
        std::swap(above, cur);
    }
    coder.finish(out);
}

void jbigEncodePlane(uint32_t width, uint32_t height, uint32_t stripeLines, const uint8_t* plane, size_t stride,
                     std::vector<uint8_t>& out)
{
    const std::vector<uint8_t> header = jbigEncoderHeader(width, height, stripeLines);
    out.insert(out.end(), header.begin(), header.end());
    if (stripeLines == 0)
        return;
    for (uint32_t y = 0; y < height; y += stripeLines)
        jbigEncodeStripe(width, std::min(stripeLines, height - y), plane + stride * y, stride, out);
}

}  // namespace zeltrak::filter
