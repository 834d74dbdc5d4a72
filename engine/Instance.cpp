// One colour-engine instance: its record, its settings and its converter.
#include "Instance.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace kolris {
namespace {

// open accepts widths from 1 up to this bound.
constexpr uint32_t kMaxWidth = 65536;

// Which of the per-object adjustments a raster page uses: it carries no
// object tags, so the image type stands for the whole page.
int adjustObject(uint32_t imageType) {
    enum { kImage = 1, kGraphic = 2 };
    // Types 2 to 4 use the graphic adjustments, all others the image ones; e.g. type 3 gives 2, so
    // toneParams reads contrast from adjust_[14].
    return imageType >= 2 && imageType <= 4 ? kGraphic : kImage;
}

double imageTypeGain(uint32_t imageType) {
    static const double kGain[5] = {1.00, 1.00, 1.10, 1.15, 1.30};
    // Types 5 and above get no gain; type 4 gives 1.30.
    return imageType < 5 ? kGain[imageType] : 1.0;
}

}  // namespace

std::unique_ptr<Instance> Instance::open(const KolrisParam& p) {
    if (p.width == 0 || p.width > kMaxWidth) return nullptr;
    if (p.colourSpace != KOLRIS_SPACE_GRAY && p.colourSpace != KOLRIS_SPACE_RGB) return nullptr;
    switch (p.outputMode) {
    case KOLRIS_OUTPUT_GRAY_PLANE:
    case KOLRIS_OUTPUT_CMYK_PLANES:
        // The planar print modes deliver each line through lock and commit, so both are required;
        // the byte modes may write to the caller's buffer instead.
        if (!p.lock || !p.commit) return nullptr;
        break;
    case KOLRIS_OUTPUT_BW1:
    case KOLRIS_OUTPUT_GRAY8:
    case KOLRIS_OUTPUT_RGB24:
        break;
    default:
        return nullptr;
    }
    // With nothrow, an allocation failure returns nullptr just like a rejected parameter.
    return std::unique_ptr<Instance>(new (std::nothrow) Instance(p));
}

bool Instance::isPrint() const {
    return param_.outputMode == KOLRIS_OUTPUT_GRAY_PLANE || param_.outputMode == KOLRIS_OUTPUT_CMYK_PLANES;
}

void Instance::setAdjust(const int* adjust) {
    // A null pointer resets every adjustment to zero; a non-null one must hold as many ints as
    // adjust_.
    if (adjust)
        std::memcpy(adjust_, adjust, sizeof adjust_);
    else
        std::memset(adjust_, 0, sizeof adjust_);
    // Each setter only marks the instance dirty; the converter is rebuilt on the next convert.
    dirty_ = true;
}

void Instance::create() { dirty_ = true; }

int Instance::setLanes(int lanes, int lane) {
    // For example, lanes 4 with lane 3 is accepted, lane 4 is rejected.
    if (lanes < 1 || lane < 0 || lane >= lanes) return -1;
    lanes_ = lanes;
    lane_ = lane;
    dirty_ = true;
    return 0;
}

int Instance::setTonerMode(int mode) {
    if (mode < 0 || mode > 3) return -1;
    tonerMode_ = mode;
    dirty_ = true;
    return 0;
}

ToneParams Instance::toneParams() const {
    ToneParams t;
    const int object = adjustObject(param_.imageType);
    // Brightness is shared, while contrast and chroma are picked per object at offsets 12 and 16.
    t.brightness = adjust_[8];
    t.contrast = adjust_[12 + object];
    const bool complementary = (param_.flags & 0x08) != 0;  // 0x48 rather than 0x44
    const double chroma = std::clamp(adjust_[16 + object], -100, 100);
    // Chroma is clamped, so the factor runs from 0 to 2; e.g. type 3 with chroma 50 gives 1.15 *
    // 1.5 = 1.725, or 1.5 when flag 0x08 is set.
    t.chromaGain = (complementary ? 1.0 : imageTypeGain(param_.imageType)) * (1.0 + chroma / 100.0);
    // The record lists the balance words K, C, M, Y; the tables go by plane.
    t.balance[kPlaneK] = adjust_[20];
    t.balance[kPlaneC] = adjust_[21];
    t.balance[kPlaneM] = adjust_[22];
    t.balance[kPlaneY] = adjust_[23];
    t.tonerMode = tonerMode_;
    return t;
}

bool Instance::rebuild() {
    // Both converters are dropped first; after a failed rebuild, dirty_ stays true, and each
    // convert retries and returns -1 until a rebuild succeeds.
    print_.reset();
    scan_.reset();
    try {
        const bool rgbIn = param_.colourSpace == KOLRIS_SPACE_RGB;
        if (isPrint()) {
            PrintSetup s;
            s.width = int(param_.width);
            s.rgbIn = rgbIn;
            s.cmykOut = param_.outputMode == KOLRIS_OUTPUT_CMYK_PLANES;
            s.grayGuarantee = (param_.flags & KOLRIS_FLAG_GRAY_GUARANTEE) != 0;
            s.screenField = param_.screen;
            s.cellSize = param_.cellSize;
            s.tone = toneParams();
            s.lanes = lanes_;
            s.lane = lane_;
            print_ = std::make_unique<PrintConverter>(s);
        } else {
            ScanSetup s;
            s.width = int(param_.width);
            s.rgbIn = rgbIn;
            s.outputMode = int(param_.outputMode);
            s.scaleX = param_.scaleX;
            s.scaleY = param_.scaleY;
            s.nearest = (param_.flags & KOLRIS_FLAG_SCAN_NEAREST) != 0;
            ToneTables tables;
            ToneParams tone;
            tone.brightness = adjust_[8];
            // The scan path always uses the image contrast (12 + kImage) and only brightness and
            // contrast, whatever the image type.
            tone.contrast = adjust_[13];
            buildToneTables(tone, tables);
            std::memcpy(s.tone, tables.contone, sizeof s.tone);
            scan_ = std::make_unique<ScanConverter>(s);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    dirty_ = false;
    return true;
}

int Instance::convert(const uint8_t* in, uint8_t* out, int lines, int lineIndex) {
    if (!in || lines < 0 || lineIndex < 0) return -1;
    // The converter is rebuilt lazily, only when a setting changed since the last build.
    if (dirty_ && !rebuild()) return -1;
    return isPrint() ? convertPrint(in, lines, lineIndex) : convertScan(in, out, lines, lineIndex);
}

int Instance::convertPrint(const uint8_t* in, int lines, int lineIndex) {
    // The input stride is width × 3 for RGB, width for gray; e.g. 100 RGB pixels take 300 bytes
    // per line.
    const size_t inBytes = size_t(param_.width) * (param_.colourSpace == KOLRIS_SPACE_RGB ? 3 : 1);
    for (int i = 0; i < lines; ++i) {
        auto* dst = static_cast<uint8_t*>(param_.lock());
        // A null buffer stops with -1, although lines already committed stay delivered.
        if (!dst) return -1;
        print_->convert(in + size_t(i) * inBytes, long(lineIndex) + i, dst);
        param_.commit();
    }
    // Print mode reports the input lines consumed.
    return lines;
}

int Instance::convertScan(const uint8_t* in, uint8_t* out, int lines, int lineIndex) {
    if (lines == 0) return 0;
    // Scaling maps input lines to a range of output lines, so the count produced can differ from
    // lines.
    const long first = scan_->firstOutput(lineIndex), end = scan_->firstOutput(long(lineIndex) + lines);
    for (long o = first; o < end; ++o) {
        // With out, output lines are packed back to back at lineBytes each; without it, each line
        // needs a lock buffer, and no buffer at all gives -1.
        uint8_t* dst = out ? out + size_t(o - first) * scan_->lineBytes() : nullptr;
        if (!out && param_.lock) dst = static_cast<uint8_t*>(param_.lock());
        if (!dst) return -1;
        scan_->convertLine(in, lines, lineIndex, o, dst);
        if (!out && param_.commit) param_.commit();
    }
    // Scan mode reports the output lines produced.
    return int(end - first);
}

}  // namespace kolris
