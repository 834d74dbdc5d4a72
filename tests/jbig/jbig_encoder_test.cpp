// The own JBIG encoder against JBIG-KIT's: the same bytes for the printer's
// settings on every kind of page and geometry, and streams that JBIG-KIT's
// decoder turns back into the plane.
#include "filter/JbigPlane.h"

extern "C" {
#include <jbig.h>
}

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace zeltrak::filter;

namespace {

using Plane = std::vector<uint8_t>;

size_t strideOf(int width)
{
    return (size_t(width) + 7) / 8;
}

void setPixel(Plane& p, int width, int x, int y)
{
    p[strideOf(width) * size_t(y) + size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
}

// Pages of the kinds the printer gets. Padding bits past the width are 0.
enum class Content { White, Black, Text, Photo, Noise, Sparse, Mixed };

Plane makePlane(Content content, int width, int height, uint32_t seed)
{
    Plane p(strideOf(width) * size_t(height), 0);
    std::mt19937 rng(seed);
    auto photo = [&](int x, int y) {
        // A dithered gradient with sensor-like noise.
        const double level = 0.5 + 0.4 * std::sin(x * 0.013 + y * 0.007) * std::cos(y * 0.011);
        return (rng() % 1000) < level * 1000;
    };
    auto text = [&](int x, int y) {
        // Lines of glyph-sized blocks with strokes and gaps.
        const int row = y % 24, col = x % 14;
        if (row >= 16 || col >= 10)
            return false;
        const uint32_t glyph = uint32_t((x / 14) * 2654435761u ^ (y / 24) * 40503u);
        return ((glyph >> (row % 8 + col % 4)) & 1) != 0 && (glyph % 7) != 0;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool on = false;
            switch (content) {
            case Content::White: break;
            case Content::Black: on = true; break;
            case Content::Text: on = text(x, y); break;
            case Content::Photo: on = photo(x, y); break;
            case Content::Noise: on = rng() & 1; break;
            case Content::Sparse: on = rng() % 997 == 0; break;
            case Content::Mixed: on = y < height / 3 ? photo(x, y) : (x < width / 2 ? text(x, y) : (x + y) % 9 < 3); break;
            }
            if (on)
                setPixel(p, width, x, y);
        }
    return p;
}

// JBIG-KIT's decoder; the image it gives, or an empty plane when it refuses.
Plane decode(const JbigStream& stream, int width, int height)
{
    jbg_dec_state s;
    jbg_dec_init(&s);
    jbg_dec_maxsize(&s, unsigned(width), unsigned(height));
    size_t used = 0;
    const int rc = jbg_dec_in(&s, const_cast<unsigned char*>(stream.data()), stream.size(), &used);
    Plane out;
    if (rc == JBG_EOK && jbg_dec_getwidth(&s) == unsigned(width) && jbg_dec_getheight(&s) == unsigned(height)) {
        const unsigned char* image = jbg_dec_getimage(&s, 0);
        out.assign(image, image + jbg_dec_getsize(&s));
    }
    jbg_dec_free(&s);
    return out;
}

std::string hex(const JbigStream& s, size_t from, size_t n)
{
    std::string out;
    char buf[4];
    for (size_t i = from; i < std::min(s.size(), from + n); ++i) {
        std::snprintf(buf, sizeof buf, "%02X ", s[i]);
        out += buf;
    }
    return out;
}

// Both encoders on one plane: identical bytes, and the stream decodes back.
void expectIdentical(const Plane& plane, int width, int height, const JbigSettings& settings, const std::string& what)
{
    SCOPED_TRACE(what + " " + std::to_string(width) + "x" + std::to_string(height) + ", " +
                 std::to_string(settings.stripeLines) + "-line stripes");
    ASSERT_TRUE(ownEncoderCovers(settings));
    JbigStream ours, theirs;
    ASSERT_EQ(encodeJbigPlane(width, height, plane.data(), settings, ours), 1);
    ASSERT_EQ(jbigKitEncodePlane(width, height, plane.data(), settings, theirs), 1);
    if (ours != theirs) {
        size_t at = 0;
        while (at < std::min(ours.size(), theirs.size()) && ours[at] == theirs[at])
            ++at;
        const size_t from = at > 8 ? at - 8 : 0;
        ADD_FAILURE() << "streams differ at byte " << at << " of " << ours.size() << " (JBIG-KIT "
                      << theirs.size() << ")\n  ours:     " << hex(ours, from, 24) << "\n  JBIG-KIT: "
                      << hex(theirs, from, 24);
    }
    EXPECT_EQ(decode(ours, width, height), plane);
}

}  // namespace

TEST(JbigEncoder, HeaderIsThePrintersFixedLayout)
{
    // DL 0, D 0, P 1, reserved | XD | YD | L0 = 128 | MX 0, MY 0, order 0, LRLTWO.
    const JbigStream want = {0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x13, 0x60, 0x00, 0x00, 0x1b, 0x6a,
                             0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x40};
    EXPECT_EQ(jbigHeader(4960, 7018), want);
    const Plane plane = makePlane(Content::Text, 4960, 3, 1);
    JbigStream whole;
    ASSERT_EQ(JBIGCompress(4960, 3, plane.data(), whole), 1);
    JbigStream head(whole.begin(), whole.begin() + 20);
    head[11] = 0x6a, head[10] = 0x1b;  // the height of the header above
    EXPECT_EQ(head, want);
}

TEST(JbigEncoder, PagesOfEveryKindGiveJbigKitsBytes)
{
    // A slice of an A4 600 dpi page per kind (the whole pages are in bench/),
    // with more than one stripe and a partial last stripe.
    const struct {
        const char* name;
        Content content;
    } kinds[] = {{"white", Content::White},   {"black", Content::Black}, {"text", Content::Text},
                 {"photo", Content::Photo},   {"noise", Content::Noise}, {"sparse", Content::Sparse},
                 {"mixed", Content::Mixed}};
    uint32_t seed = 1;
    for (const auto& k : kinds) {
        const Plane plane = makePlane(k.content, 4960, 300, seed++);
        expectIdentical(plane, 4960, 300, JbigSettings{}, k.name);
    }
}

TEST(JbigEncoder, OddGeometriesAndStripeHeightsGiveJbigKitsBytes)
{
    // Widths off the byte and word boundaries, one line, a stripe and a
    // line, one-line and odd stripes; each on a dense and a sparse plane.
    const int widths[] = {1, 2, 7, 9, 13, 63, 65, 127, 129, 1001};
    const struct {
        int height;
        uint32_t stripe;
    } shapes[] = {{1, 128}, {3, 128}, {129, 128}, {40, 1}, {37, 2}, {50, 7}};
    uint32_t seed = 100;
    for (int w : widths)
        for (const auto& s : shapes)
            for (Content c : {Content::Noise, Content::Mixed, Content::Sparse}) {
                const Plane plane = makePlane(c, w, s.height, seed++);
                expectIdentical(plane, w, s.height, JbigSettings{s.stripe}, "content " + std::to_string(int(c)));
            }
}

TEST(JbigEncoder, RandomBitmapsGiveJbigKitsBytes)
{
    // Random geometry, random density, runs of white and black: reaches the
    // coder's rare paths (carries into written bytes, 0xFF stuffing, zeros
    // at a stripe's end).
    std::mt19937 rng(20261213);
    for (int round = 0; round < 400; ++round) {
        const int width = 1 + int(rng() % 300);
        const int height = 1 + int(rng() % 40);
        const uint32_t stripe = 1 + rng() % 20;
        const uint32_t density = rng() % 1000;
        const uint32_t runs = rng() % 4;
        Plane plane(strideOf(width) * size_t(height), 0);
        for (int y = 0; y < height; ++y) {
            bool on = false;
            for (int x = 0; x < width; ++x) {
                if (runs == 0 || rng() % (8u << runs) == 0)
                    on = rng() % 1000 < density;
                if (on)
                    setPixel(plane, width, x, y);
            }
        }
        expectIdentical(plane, width, height, JbigSettings{stripe}, "round " + std::to_string(round));
        if (HasFailure())
            return;
    }
}

TEST(JbigEncoder, PaddingBitsPastTheWidthAreNotCoded)
{
    const int width = 13, height = 20;
    Plane clean = makePlane(Content::Noise, width, height, 5);
    Plane dirty = clean;
    for (size_t y = 0; y < size_t(height); ++y)
        dirty[y * 2 + 1] |= 0x07;  // the three bits past pixel 12
    JbigStream a, b;
    ASSERT_EQ(encodeJbigPlane(width, height, clean.data(), JbigSettings{}, a), 1);
    ASSERT_EQ(encodeJbigPlane(width, height, dirty.data(), JbigSettings{}, b), 1);
    EXPECT_EQ(a, b);
}

TEST(JbigEncoder, OtherSettingsGoToJbigKit)
{
    // Typical prediction is not the own encoder's: those planes are coded by
    // JBIG-KIT, and still decode.
    JbigSettings tp;
    tp.options |= kJbigTpbOn;
    EXPECT_FALSE(ownEncoderCovers(tp));
    const Plane plane = makePlane(Content::Mixed, 200, 150, 9);
    JbigStream viaChoice, direct;
    ASSERT_EQ(encodeJbigPlane(200, 150, plane.data(), tp, viaChoice), 1);
    ASSERT_EQ(jbigKitEncodePlane(200, 150, plane.data(), tp, direct), 1);
    EXPECT_EQ(viaChoice, direct);
    EXPECT_EQ(decode(viaChoice, 200, 150), plane);
}
