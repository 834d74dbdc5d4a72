// The paper sizes the printer knows and how a page is matched to them.
#include "PaperTable.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace zeltrak::filter {

namespace {

constexpr PaperRow kRows[] = {
    {"Letter", 4902, 6600, 5120, 1},    {"A4", 4760, 7016, 5120, 2},
    {"A5", 3302, 4958, 3584, 3},        {"A6", 2277, 3500, 2560, 4},
    {"B5", 4102, 6075, 4608, 5},        {"B6", 2827, 4300, 3072, 6},
    {"Executive", 4152, 6300, 4608, 7}, {"16K", 4168, 6141, 4608, 8},
    {"A5LEF", 4760, 3500, 3584, 3},     {"B6LEF", 4102, 3025, 4608, 11},
    {"Legal", 4902, 8400, 5120, 8},     {"Custom", 0, 0, 0, 0},
};
static_assert(sizeof kRows / sizeof kRows[0] == kCustomRow + 1);

}  // namespace

const PaperRow& paperRow(int row)
{
    if (row < 0 || row > kCustomRow)
        row = kCustomRow;
    return kRows[row];
}

int paperRowByName(const char* name, bool allowLegal)
{
    if (!name)
        return -1;
    for (int row = 0; row <= kCustomRow; ++row) {
        if (row == 10 && !allowLegal)
            continue;
        if (std::strcmp(name, kRows[row].name) == 0)
            return row;
    }
    return -1;
}

bool fitsLargestMedia(unsigned widthPt, unsigned heightPt, unsigned maxWidthPt, unsigned maxLengthPt)
{
    if (maxWidthPt == 0 || maxLengthPt == 0)
        return true;
    constexpr unsigned kRounding = 1;
    auto fits = [&](unsigned w, unsigned h) { return w <= maxWidthPt + kRounding && h <= maxLengthPt + kRounding; };
    return fits(widthPt, heightPt) || fits(heightPt, widthPt);
}

int tableLineWidth(int row, int dpi, int hwResolution)
{
    const PaperRow& r = paperRow(row);
    // The landscape-fed rows follow the raster's own resolution.
    int scale = (row == 8 || row == 9) ? hwResolution : dpi;
    return int(int64_t(r.lineWidth600) * scale / 600);
}

bool matchPaper(int& row, unsigned widthPt, unsigned heightPt, int dpi, int hwResolution,
                PagePaper& out)
{
    // Nothing the printer takes comes near this; larger sizes would overflow
    // the record's fields.
    constexpr unsigned kMaxPoints = 200 * 72;
    if (widthPt == 0 || heightPt == 0 || widthPt > kMaxPoints || heightPt > kMaxPoints)
        return false;
    // A landscape page of a portrait size matches its row once turned; the
    // landscape-fed rows are landscape already and are compared as they are.
    if (row != kCustomRow && row != 8 && row != 9 && heightPt < widthPt)
        std::swap(widthPt, heightPt);
    if (row != kCustomRow) {
        const PaperRow& r = paperRow(row);
        if (widthPt * 600u / 72u != unsigned(r.widthMarginPx + 198) ||
            heightPt * 600u / 72u != unsigned(r.heightPx))
            row = kCustomRow;
    }
    out.row = row;
    out.widthPt = widthPt;
    out.heightPt = heightPt;
    out.widthTenthMm = int(widthPt * 254.0 / 72 + 0.5);
    out.heightTenthMm = int(heightPt * 254.0 / 72 + 0.5);
    if (row != kCustomRow) {
        const PaperRow& r = paperRow(row);
        out.paperCode = r.paperCode;
        out.widthMarginPx = r.widthMarginPx;
        out.heightPx = r.heightPx;
        out.lineWidth = tableLineWidth(row, dpi, hwResolution);
        return out.lineWidth > 0;
    }
    out.paperCode = 0;
    out.widthMarginPx = int(widthPt * 600u / 72u) - 198;
    out.heightPx = int(heightPt * 600u / 72u);
    double w = (double(dpi) * widthPt / 72.0 - 198.0 + 31.0) / 32.0;
    out.lineWidth = int(w) * 32;
    // A page narrower than the printer's margins has no printable line.
    return out.widthMarginPx > 0 && w >= 1.0;
}

}  // namespace zeltrak::filter
