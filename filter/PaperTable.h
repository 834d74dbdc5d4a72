// The paper sizes the printer knows and how a page is matched to them.
#pragma once

namespace zeltrak::filter {

inline constexpr int kCustomRow = 11;

struct PaperRow {
    const char* name;          // PageSize choice
    int widthMarginPx;         // paper width at 600 dpi minus 198
    int heightPx;              // paper height at 600 dpi
    int lineWidth600;          // paper width rounded up to a multiple of 512
    int paperCode;             // byte 6 of the page start record
};

// Rows 0..11; row 11 is the custom row whose values are computed per page.
const PaperRow& paperRow(int row);

// The row of a PageSize choice text (exact, case-sensitive), or -1. With
// allowLegal the text "Legal" is known too (the job option knows it; the
// PPD's marked choice does not).
int paperRowByName(const char* name, bool allowLegal);

// What one page gets from the table.
struct PagePaper {
    int row = kCustomRow;
    int paperCode = 0;
    int widthMarginPx = 0;     // PaperWidthMarginInPixel
    int heightPx = 0;          // PaperHeightMarginInPixel
    int lineWidth = 0;         // FWPaperWidthInPixel, at the engine resolution
    unsigned widthPt = 0;      // page size in points after the landscape swap
    unsigned heightPt = 0;
    int widthTenthMm = 0;
    int heightTenthMm = 0;
};

// Matches a page of widthPt x heightPt points against `row` (the job's
// current row, which becomes kCustomRow for good once a page misses).
// dpi is the engine resolution, hwResolution the page's horizontal raster
// resolution (used by the landscape-fed rows). Returns false when the page's
// size is empty, absurdly large or gives no usable line width.
bool matchPaper(int& row, unsigned widthPt, unsigned heightPt, int dpi, int hwResolution,
                PagePaper& out);

// Whether a page of widthPt x heightPt points fits the largest media of the
// model (maxWidthPt x maxLengthPt, either way round; a point more or less
// for rounding). No limit when the model names none (0).
bool fitsLargestMedia(unsigned widthPt, unsigned heightPt, unsigned maxWidthPt, unsigned maxLengthPt);

// The line width of a table row at the engine resolution.
int tableLineWidth(int row, int dpi, int hwResolution);

}  // namespace zeltrak::filter
