// CUPS raster made through the generated PPDs: depth, colour space, resolution, size, media.
#include <gtest/gtest.h>

#include <cups/raster.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "ppd_models.h"

namespace zeltrak::test {
namespace {

// One page with text, a gray box and a colour box, so both colour models
// have something to render.
constexpr const char* kPagePs =
    "%!PS\n"
    "/Helvetica findfont 18 scalefont setfont\n"
    "30 380 moveto (Tessaly Vireo) show\n"
    "0.5 setgray 30 30 100 100 rectfill\n"
    "1 0 0 setrgbcolor 150 30 100 100 rectfill\n"
    "showpage\n";

struct RasterCase {
  const char* name;
  int model;  // index into kPpdModels
  std::vector<const char*> options;
  unsigned bitsPerPixel;
  unsigned colorSpace;
  unsigned dpi;
  unsigned mediaType;
  unsigned pageWidth, pageHeight;  // points
  unsigned width, height;          // pixels
};

void PrintTo(const RasterCase& c, std::ostream* os) { *os << c.name; }

enum { PA1100N, PA1200DN, PB41DN, PB52DN, PC410DN, PC520DN };

// A6 keeps the rasters small. Widths at 600 dpi are the paper table's printable
// widths (page width less 198 pixels), heights the full page.
const RasterCase kCases[] = {
    {"MonoDefaultIsGray600", PA1100N, {"PageSize=A6"}, 8, CUPS_CSPACE_W, 600, 0, 297, 420, 2277, 3500},
    {"ColourDefaultIsRgb", PC520DN, {"PageSize=A6"}, 24, CUPS_CSPACE_RGB, 600, 0, 297, 420, 2277, 3500},
    {"ColourModelGray", PC410DN, {"PageSize=A6", "ColorModel=Gray"}, 8, CUPS_CSPACE_W, 600, 0, 297, 420, 2277, 3500},
    {"DrvResolution1200", PB41DN, {"PageSize=A6", "DrvResolution=1200dpi"}, 8, CUPS_CSPACE_W, 1200, 0, 297, 420, 4554, 7000},
    {"ColourAt1200", PC520DN, {"PageSize=Custom.216x360", "DrvResolution=1200dpi"}, 24, CUPS_CSPACE_RGB, 1200, 0, 216, 360, 3204, 6000},
    {"LongEdgeFeedStaysLandscape", PA1200DN, {"PageSize=A5LEF"}, 8, CUPS_CSPACE_W, 600, 0, 595, 420, 4760, 3500},
    {"B6LongEdgeFeed", PB52DN, {"PageSize=B6LEF"}, 8, CUPS_CSPACE_W, 600, 0, 516, 363, 4102, 3025},
    // Each media type gets its own cupsMediaType, so its own media code.
    {"MediaThick", PC410DN, {"PageSize=A6", "ColorModel=Gray", "MediaType=Thick"}, 8, CUPS_CSPACE_W, 600, 1, 297, 420, 2277, 3500},
    {"MediaCovers", PB52DN, {"PageSize=A6", "MediaType=Covers"}, 8, CUPS_CSPACE_W, 600, 2, 297, 420, 2277, 3500},
    {"MediaThin", PA1100N, {"PageSize=A6", "MediaType=Thin"}, 8, CUPS_CSPACE_W, 600, 3, 297, 420, 2277, 3500},
    {"MediaLabels", PA1200DN, {"PageSize=A6", "MediaType=Labels"}, 8, CUPS_CSPACE_W, 600, 4, 297, 420, 2277, 3500},
};

class PpdRasterTest : public ::testing::TestWithParam<RasterCase> {
 protected:
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/zeltrak-ppd-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    std::ofstream(dir_ + "/page.ps") << kPagePs;
    const testsupport::RunResult gs = testsupport::run(
        {ZELTRAK_GHOSTSCRIPT, "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
         "-dDEVICEWIDTHPOINTS=297", "-dDEVICEHEIGHTPOINTS=420", "-sOutputFile=" + dir_ + "/page.pdf",
         dir_ + "/page.ps"});
    ASSERT_EQ(gs.status, 0) << gs.err;
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  static std::string dir_;
};

std::string PpdRasterTest::dir_;

// Reads a raster held in memory, as cupsRasterOpenIO asks for it.
struct RasterBytes {
  const std::string& bytes;
  size_t at = 0;
};

ssize_t readRasterBytes(void* ctx, unsigned char* buffer, size_t bytes) {
  auto* in = static_cast<RasterBytes*>(ctx);
  const size_t n = std::min(bytes, in->bytes.size() - in->at);
  std::memcpy(buffer, in->bytes.data() + in->at, n);
  in->at += n;
  return static_cast<ssize_t>(n);
}

// Runs the PDF through CUPS's own conversion to raster with the PPD and
// returns the first page header.
bool rasterHeader(const std::string& ppd, const std::string& pdf,
                  const std::vector<const char*>& options, cups_page_header2_t* header,
                  std::string* command) {
  std::vector<std::string> argv{ZELTRAK_CUPSFILTER, "-p", ppd, "-m", "application/vnd.cups-raster"};
  for (const char* o : options) argv.insert(argv.end(), {"-o", o});
  argv.push_back(pdf);
  *command = "";
  for (const std::string& a : argv) *command += a + " ";

  const testsupport::RunResult run = testsupport::run(argv);
  if (run.status != 0) {
    *command += "\n" + run.err;
    return false;
  }
  RasterBytes in{run.out};
  cups_raster_t* ras = cupsRasterOpenIO(readRasterBytes, &in, CUPS_RASTER_READ);
  bool ok = ras && cupsRasterReadHeader2(ras, header);
  if (ras) cupsRasterClose(ras);
  return ok;
}

TEST_P(PpdRasterTest, HeaderCarriesTheChosenSettings) {
  const RasterCase& c = GetParam();
  cups_page_header2_t h{};
  std::string cmd;
  ASSERT_TRUE(rasterHeader(ppdPath(kPpdModels[c.model]), dir_ + "/page.pdf", c.options, &h, &cmd)) << cmd;

  EXPECT_EQ(h.cupsBitsPerPixel, c.bitsPerPixel) << cmd;
  EXPECT_EQ(h.cupsBitsPerColor, 8u);
  EXPECT_EQ(static_cast<unsigned>(h.cupsColorSpace), c.colorSpace);
  EXPECT_EQ(h.HWResolution[0], c.dpi);
  EXPECT_EQ(h.HWResolution[1], c.dpi);
  EXPECT_EQ(h.cupsMediaType, c.mediaType);
  EXPECT_EQ(h.PageSize[0], c.pageWidth);
  EXPECT_EQ(h.PageSize[1], c.pageHeight);
  EXPECT_EQ(h.cupsWidth, c.width);
  EXPECT_EQ(h.cupsHeight, c.height);
  EXPECT_EQ(h.cupsBytesPerLine, c.width * c.bitsPerPixel / 8);
}

INSTANTIATE_TEST_SUITE_P(Options, PpdRasterTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zeltrak::test
