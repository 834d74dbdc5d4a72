// The frame of a scan within the session's page image.
#include "sane/ScanFrame.h"

#include "scan/ScanGeometry.h"

#include <algorithm>
#include <cmath>

namespace zeltrak::sane {

namespace {

constexpr double kMmPerInch = 25.4;
// The session's resolution choices and the dpi of their output.
constexpr int kResolutions[] = {100, 200, 300, 600, 1200, 0};
constexpr int kChoices[] = {0, 1, 2, 3, 4};

double mm_of(int thousandths) { return thousandths * kMmPerInch / 1000.0; }

// Pixels of a length in mm at dpi, rounded to the nearest.
int pixels(double mm, int dpi) { return int(std::lround(mm / kMmPerInch * dpi)); }

}  // namespace

const int* frame_resolutions() { return kResolutions; }

double flatbed_width_mm()
{
    int widest = 0;
    for (int p = 0; scan_paper(p).width > 0; ++p)
        widest = std::max(widest, scan_paper(p).width);
    return mm_of(widest);
}

double flatbed_height_mm()
{
    int tallest = 0;
    for (int p = 0; scan_paper(p).width > 0; ++p)
        tallest = std::max(tallest, scan_paper(p).height);
    return mm_of(tallest);
}

bool plan_frame(const FrameChoice& c, FramePlan& plan)
{
    int choice = -1;
    for (int i = 0; kResolutions[i]; ++i)
        if (kResolutions[i] == c.dpi)
            choice = kChoices[i];
    if (choice < 0)
        return false;
    const double left = std::max(0.0, std::min(c.tlx, c.brx)), right = std::max(c.tlx, c.brx);
    const double top = std::max(0.0, std::min(c.tly, c.bry)), bottom = std::max(c.tly, c.bry);

    // The smallest paper holding the area, else the one holding most of it.
    constexpr double kSlack = 0.05;  // mm: the papers' sizes are in 1/1000 in
    int best = -1;
    bool bestHolds = false;
    double bestArea = 0, bestCovered = 0;
    for (int p = 0; scan_paper(p).width > 0; ++p) {
        const double w = mm_of(scan_paper(p).width), h = mm_of(scan_paper(p).height);
        const bool holds = right <= w + kSlack && bottom <= h + kSlack;
        const double covered = std::max(0.0, std::min(right, w) - left) * std::max(0.0, std::min(bottom, h) - top);
        const bool better = best < 0 || (holds && !bestHolds) || (holds && bestHolds && w * h < bestArea) ||
                            (!holds && !bestHolds && covered > bestCovered);
        if (better) {
            best = p;
            bestHolds = holds;
            bestArea = w * h;
            bestCovered = covered;
        }
    }
    plan.resolution = choice;
    plan.paperSize = best;
    // The page image: dpi x paper, truncated as the session computes it.
    const int pageWidth = c.dpi * scan_paper(best).width / 1000;
    const int pageLines = c.dpi * scan_paper(best).height / 1000;
    plan.x0 = std::clamp(pixels(left, c.dpi), 0, pageWidth - 1);
    plan.y0 = std::clamp(pixels(top, c.dpi), 0, pageLines - 1);
    plan.width = std::clamp(pixels(right, c.dpi), plan.x0 + 1, pageWidth) - plan.x0;
    plan.lines = std::clamp(pixels(bottom, c.dpi), plan.y0 + 1, pageLines) - plan.y0;
    plan.depth = c.mode == kLineart ? 1 : 8;
    plan.channels = c.mode == kColor ? 3 : 1;
    plan.bytesPerLine = plan.depth == 1 ? (plan.width + 7) / 8 : plan.width * plan.channels;
    return true;
}

}  // namespace zeltrak::sane
