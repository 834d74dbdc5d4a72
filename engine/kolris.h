// C interface of the colour engine libzeltrakcl.so, bound with dlopen/dlsym.
#pragma once

#include <cstddef>
#include <cstdint>

// Only these entry points leave the library; everything else is hidden.
#if defined(__GNUC__)
#define KOLRIS_API __attribute__((visibility("default")))
#else
#define KOLRIS_API
#endif

extern "C" {

// The engine asks for its output line with the lock callback and hands it
// back, filled, with the commit callback. Both take no arguments: a caller
// running several instances gives each instance its own pair.
typedef void* (*KolrisLockFn)(void);
typedef void (*KolrisCommitFn)(void);

#pragma pack(push, 1)
// Parameter record of one engine instance. Little-endian, 80 bytes.
struct KolrisParam {
    KolrisLockFn lock;       // 0: returns the output line buffer
    KolrisCommitFn commit;   // 8: the output line is complete
    uint64_t reserved0;      // 16: 0
    uint32_t flags;          // 24: 0x44; 0x48 complementary (IAM); +0x2000 gray guarantee
    uint32_t width;          // 28: pixels per line (a multiple of 32 for print)
    uint32_t scaleX;         // 32: output / input horizontally, x 10000
    uint32_t scaleY;         // 36: output / input vertically, x 10000
    uint32_t imageType;      // 40: 0 TextPhoto, 1 Photo, 2 WebPages, 3 Graphics, 4 POP
    uint32_t screen;         // 44: 0x101 (600 dpi) or 0x401 (1200 dpi), OR 0x200 fineness / 0x300 gradation
    uint32_t cellSize;       // 48: 12 at 600 dpi, 24 at 1200 dpi
    uint32_t reserved1;      // 52: 0
    uint8_t format[4];       // 56: 2,4,1,1 colour; 1,9,1,1 gray
    uint32_t colourSpace;    // 60: 2222 colour (RGB in, CMYK out); 2 gray (K in, K out)
    uint32_t outputMode;     // 64: 2 colour planes, 0 gray plane; see KOLRIS_OUTPUT_* below
    uint8_t reserved2[12];   // 68: 0
};
#pragma pack(pop)
static_assert(sizeof(KolrisParam) == 80, "engine record is 80 bytes");
static_assert(offsetof(KolrisParam, commit) == 8);
static_assert(offsetof(KolrisParam, flags) == 24);
static_assert(offsetof(KolrisParam, width) == 28);
static_assert(offsetof(KolrisParam, imageType) == 40);
static_assert(offsetof(KolrisParam, screen) == 44);
static_assert(offsetof(KolrisParam, cellSize) == 48);
static_assert(offsetof(KolrisParam, format) == 56);
static_assert(offsetof(KolrisParam, colourSpace) == 60);
static_assert(offsetof(KolrisParam, outputMode) == 64);

// How the engine reads the record.
//
// Input: colourSpace 2 = 8-bit gray, one byte per pixel, 0 black, 255 white;
// 2222 = sRGB, three bytes per pixel R, G, B. The format bytes are not read.
//
// Print output (outputMode 0 or 2): one output line per input line, each
// plane line (width + 7) / 8 bytes, 1 = toner, first pixel in the MSB. Mode 2
// gives C, M, Y, K plane lines one after another; a gray input leaves C, M, Y
// empty. Mode 0 gives the K line only; an RGB input is reduced to its
// luminance first.
//
// Colour separation: the input tone curve (brightness, contrast) is applied
// to R, G and B alike; C, M, Y are the complements, with the C, M, Y colour
// balance. Black generation is partial: K takes none of the gray component
// g = min(C, M, Y) below 45 % and grows to all of it at black (((g - 0.45) /
// 0.55)^1.6), so dark saturated colours keep their own toners; a neutral
// pixel (chroma max - min = 0) takes all of g in K, and the chroma range
// 0..32 blends between the two so no hue jumps appear. C, M, Y keep the
// optical density (under the printer model below) that K does not add, so
// taking gray into K keeps the lightness. A pixel whose four levels would
// add up to more than 260 % takes more of its gray component in K. So R = G = B prints
// with K alone (unless a C, M or Y balance tints it) and 0,0,0 prints solid K
// and no C, M, Y. The chroma gain scales the chromatic remainders before
// their tone curve and the chroma the black generation sees (gain 0 makes
// every pixel neutral).
//
// Every tone curve keeps white at no toner: a white input gives empty planes
// whatever the adjustments or the toner mode.
//
// flags:
//   0x44  standard separation: the image type sets the chroma gain.
//   0x48  complementary: C, M, Y are the plain complements of R, G, B; the
//         image type is ignored (chroma gain 1, the chroma adjustment still
//         applies).
//   0x2000 gray guarantee: a pixel whose R, G, B lie within
//         KOLRIS_GRAY_TOLERANCE of each other prints with K alone, as the
//         gray ((R + B) / 2 + G) / 2 (rounded up at each step), and ignores
//         the C, M, Y balance.
// imageType (print, standard separation): chroma gain 1.00 TextPhoto,
//   1.00 Photo, 1.10 WebPages, 1.15 Graphics, 1.30 POP; any other value 1.00.
//   TextPhoto and Photo take the "image" contrast and chroma of the
//   adjustment record, the others the "graphic" ones.
//
// Screens: clustered elliptical dots, a different angle per plane. A dot
// starts as a 2 x 2 pixel core (light tones leave cells empty rather than
// print single pixels) and joins its neighbours along one axis near 40 %
// and along the other near 60 %. K (and a gray page) repeats with a small
// tile of 2 x 2 or 3 x 3 cells whose own frequency is above 40 lpi: partly
// grown dots (which grow in turns, in a dispersed order within the tile)
// then make no pattern coarser than the tile, so flat grays show nothing
// below 40 lpi; only the first dot of each tile comes in a dispersed order
// of the tiles over the lightest levels, so the lightest grays still print.
// K sits at 45 degrees. Colour planes are chosen with K as a set, so that
// no two planes beat (moire) below about 40 lpi: the standard screen (600
// and 1200 dpi) and the fineness screen (1200 dpi) put C, M and Y on K's
// own tile with dots of other steps of it (standard: C 18.4, M 71.6
// degrees, ~119 lpi, Y 0 degrees, ~150 lpi; fineness: C 63.4, M 26.6
// degrees, ~141 lpi, Y 0 degrees, ~126 lpi), so all planes repeat together
// with the tile and whatever they make together lies above its frequency.
// Gradation keeps C and M at least 30 degrees from K: C (~94 lpi, 14.5
// degrees), M (~84 lpi, 77.9) and Y (~132 lpi, 6.3) share a tile of their
// own, K (~85 lpi, 45) its own tile, and C or M beat with K at about 48
// lpi. A fineness screen at 600 dpi (a screen field the filter never
// sends) gives colour planes supercells about 0.2 in wide whose cells grow
// in a blue-noise order, C 15, M 75, Y 0 degrees. A large even patch gets about level/255
// of its pixels set (to within one step of its tile: 128 levels for K at
// 600 dpi). The threshold of a pixel depends only on its page position
// (x, y), so lanes (UpdateScreenThread) join without seams. Resolution:
// 1200 dpi when the screen field has 0x400 set or the cell size is 24, else
// 600 dpi; the dots keep their size in inches across resolutions. The
// screen kind is screen & 0x300: 0x300 gradation, 0x200 fineness, otherwise
// standard. Note that at 600 dpi 0x101|0x200 and 0x101|0x300 are both 0x301,
// which reads as gradation (the PPDs offer fineness at 1200 dpi only).
//   Standard  ~106 lpi
//   Fineness  ~134 lpi
//   Gradation  ~85 lpi
//
// Thin features: a run of non-white pixels along a line no wider than two
// screen periods (a stroke, a thin line, small text) is not screened but
// spread along the line (error diffusion from a phase that varies by row),
// and prints at least one pixel per row when its level before toner
// saving reaches 38 % (so gray text stays whole when saving toner).
// An instance also keeps the page line 4 lines up (its own earlier line when
// lanes is 1, 2 or 4 and its lines came in order, white paper above the
// first lines; with other lane counts it does without, so their output may
// differ from one lane's): a pixel of 38 % or more (before toner saving)
// whose pixel 4 lines up was white lies within 4 lines under a horizontal
// edge or is part of a horizontal line, and takes a dispersed pattern
// (thresholds 8..248 in a bit-reversed order of 16 along the line, mirrored
// on odd lines) instead of the clustered dot. Horizontal lines 2 pixels
// high or more are inked along their whole length from half-tone on; a
// 1-pixel line prints
// about its level's share of its length, with single-pixel gaps (which of
// the 4 lines under a white line is the edge cannot be told, and solid
// would darken the top of every gray area). Light tones keep the screen.
// When saving toner (modes 1..3) dark features (75 % and darker before
// saving) keep solid edges along the line, 1 pixel at 600 dpi and 2 at
// 1200 dpi; inside they print in lines: every other page line solid up to
// half the saved coverage, the lines between take the rest dispersed. So
// the top and bottom edges of text are inked along their length within
// one pixel of the edge, whichever line the edge falls on. The 4 lines under
// a white line (see above) stay solid: a black hairline or the top of a
// stroke there cannot be told apart, and thinned a hairline would print an
// eighth of its length; small text therefore saves less than large areas.
//
// Scan conversion (outputMode 1, 8, 24): the input line width is `width`
// pixels; the output has (width * scaleX + 5000) / 10000 pixels per line
// (scale 0 reads as 10000). A call with `lines` input lines starting at image
// line lineIndex produces output lines rows(lineIndex) .. rows(lineIndex +
// lines) - 1, where rows(n) = (n * scaleY + 5000) / 10000; each output line is
// sampled from the input lines of this call only. Sampling is linear, or
// nearest neighbour with KOLRIS_FLAG_SCAN_NEAREST. Brightness [8] and the
// "image" contrast [13] of the adjustment record apply as a tone curve; a
// zero record passes the values unchanged.
//
// Tone curves, on lightness L = value / 255:
//   brightness b (-100..800; > 0 lighter): L' = L ^ (200 / (200 + b))
//   contrast c (-100..100; > 0 stronger): g = 2 ^ (c / 100),
//     L'' = (2L')^g / 2 below 1/2, 1 - (2 - 2L')^g / 2 above
//   colour balance on darkness d = 1 - L'': each level adds 0.03 x level x
//     a bump peaking at d = 1/3 (Low), 1/2 (Mid) or 2/3 (High), zero at d = 0
//     and d = 1; + is denser.
//   print curve per plane on the final darkness d: the coverage that prints
//     the sRGB luminance of 1 - d scaled between paper and solid toner
//     (black point compensation), under a printer model of Murray-Davies reflectance over a
//     parabolic dot gain (engine/PrinterModel: solid L* C 22, M 24, Y 30,
//     K 16 in their bands; 12 % gain at 50 %, K 14 %). Any d > 0 prints at
//     least level 1 in mode 0.
//   toner mode m: the coverage times 1.00 (normal), 0.85, 0.70, 0.55; the
//     saving modes may leave the lightest tints white.
// So a gray input v on a default record prints, under that model, at the
// luminance 0.021 + 0.979 x the sRGB luminance of v.

enum {
    KOLRIS_FLAG_BASE = 0x44,
    KOLRIS_FLAG_COMPLEMENTARY = 0x48,
    KOLRIS_FLAG_GRAY_GUARANTEE = 0x2000,
    // Scan conversion only: nearest-neighbour instead of linear sampling.
    KOLRIS_FLAG_SCAN_NEAREST = 0x1,

    // Largest spread between R, G and B that the gray guarantee treats as
    // neutral.
    KOLRIS_GRAY_TOLERANCE = 6,

    KOLRIS_SCREEN_600 = 0x101,
    KOLRIS_SCREEN_1200 = 0x401,
    KOLRIS_SCREEN_FINENESS = 0x200,
    KOLRIS_SCREEN_GRADATION = 0x300,

    KOLRIS_SPACE_RGB = 2222,
    KOLRIS_SPACE_GRAY = 2,

    // Print: screened 1-bit planes, 1 = toner, first pixel in the MSB.
    KOLRIS_OUTPUT_GRAY_PLANE = 0,   // one K line of width/8 bytes
    KOLRIS_OUTPUT_CMYK_PLANES = 2,  // C, M, Y, K lines of width/8 bytes each
    // Scan conversion: contone output, scaled by scaleX/scaleY.
    KOLRIS_OUTPUT_BW1 = 1,          // 1 bit per output pixel, MSB first, 1 = white (gray >= 128)
    KOLRIS_OUTPUT_GRAY8 = 8,        // 1 byte per output pixel
    KOLRIS_OUTPUT_RGB24 = 24,       // 3 bytes per output pixel, R G B
};

// Adjustment record: 24 ints. [0] = 8 when a colour balance is set, + 4 when
// brightness is set; [8..11] brightness (-100..800); [12..15] contrast and
// [16..19] chroma for background, image, graphic, text (-100..100);
// [20..23] balance words for K, C, M, Y: High*256 + Mid*16 + Low, each code
// 0 = none, 1..3 = -3..-1, 4..6 = +1..+3. The engine reads the values
// themselves, not the bits of [0]; values out of range are clamped and
// unknown balance codes read as 0.
enum { KOLRIS_ADJUST_INTS = 24 };

// Instance handles are small non-negative numbers; a negative result is an
// error. Up to KOLRIS_MAX_INSTANCES instances may be open at once, each used
// by one thread at a time; instances share no mutable state.
enum { KOLRIS_MAX_INSTANCES = 64 };

// Fails (-1) on a null record, a width of 0 or above 65536, an unknown
// colour space or output mode, a print mode without both callbacks, or when
// every instance is in use.
KOLRIS_API long InitKOLRIS(const KolrisParam* param);
// Settings (adjustments, lanes, toner mode) take effect at the next KOLRIS
// call, which builds the instance's tables once; lines after it allocate
// nothing. A null record resets the adjustments to none.
KOLRIS_API int StartAdjustJob(long handle, const int* adjust);
KOLRIS_API int CreateKOLRIS(long handle);
// lanes: how many instances share the page line by line; lane: which one this
// is. Line j of this instance is page line j * lanes + lane (screen phase,
// and which of its lines lies 4 page lines up: see Thin features).
// Without this call an instance is the only lane. -1 unless 0 <= lane < lanes.
KOLRIS_API int UpdateScreenThread(long handle, int lanes, int lane);
// tonerMode 0 normal, 1..3 increasingly toner-saving tone curves; -1 and no
// change for any other value.
KOLRIS_API int UpdateScreenTonerTRC(long handle, int tonerMode, int reserved);
// Converts `lines` input lines starting at this instance's line `lineIndex`.
// Print output goes through the lock/commit callbacks, one output line per
// input line; `out` is unused then and may be null. Scan conversion writes
// the scaled output lines to `out` when it is not null, else through the
// callbacks. Returns the number of output lines, or -1 (also when the lock
// callback returns null).
KOLRIS_API int KOLRIS(long handle, const unsigned char* in, unsigned char* out, int lines, int lineIndex);
KOLRIS_API int EndKOLRIS(long handle);
// Present for binary compatibility; they accept their arguments and do nothing.
KOLRIS_API int StartColorAdjust(long handle, const int* adjust);
KOLRIS_API int UpdateScreenTRC(long handle, int mode, int reserved);

}  // extern "C"
