// Generated PPDs: model identity, the options zeltrakfilter reads, and page sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ppd_models.h"

namespace zeltrak::test {
namespace {

using Choices = std::vector<std::string>;

// Describes one option the filter reads from the PPD. When colourOnly is set, the option must be
// absent from mono models' PPDs.
struct OptionSpec {
  const char* keyword;
  Choices choices;  // keywords in PPD order, exactly as the filter compares them
  // The expected default choice, compared with the option's defchoice.
  const char* def;
  bool colourOnly;
};

const Choices kOnOff = {"false", "true"};
// Seven balance steps; positive values carry an explicit plus sign, as the filter compares them.
const Choices kBalance = {"-3", "-2", "-1", "0", "+1", "+2", "+3"};
// Nine contrast and chroma steps of 25 from −100 to +100.
const Choices kSteps = {"-100", "-75", "-50", "-25", "0", "+25", "+50", "+75", "+100"};

// Built once on first use and shared by every parameterised test. Each spec is looked up by
// keyword, so the order of this list does not matter.
const std::vector<OptionSpec>& filterOptions() {
  static const std::vector<OptionSpec> specs = {
      {"Duplex", {"None", "DuplexNoTumble", "DuplexTumble"}, "None", false},
      {"DrvResolution", {"600dpi", "1200dpi"}, "600dpi", false},
      {"TonerMode", {"0", "1", "2", "3"}, "0", false},
      {"Collate", {"False", "True"}, "False", false},
      {"TSSaveBlankSheet", kOnOff, "false", false},
      {"TSEncryptionMode", kOnOff, "false", false},
      {"TSPrintTrace", kOnOff, "false", false},
      {"TSColorDensityBlackHigh", kBalance, "0", false},
      {"TSColorDensityBlackMid", kBalance, "0", false},
      {"TSColorDensityBlackLow", kBalance, "0", false},
      {"TSColorDensityCyanHigh", kBalance, "0", true},
      {"TSColorDensityCyanMid", kBalance, "0", true},
      {"TSColorDensityCyanLow", kBalance, "0", true},
      {"TSColorDensityMagentaHigh", kBalance, "0", true},
      {"TSColorDensityMagentaMid", kBalance, "0", true},
      {"TSColorDensityMagentaLow", kBalance, "0", true},
      {"TSColorDensityYellowHigh", kBalance, "0", true},
      {"TSColorDensityYellowMid", kBalance, "0", true},
      {"TSColorDensityYellowLow", kBalance, "0", true},
      {"StpBrightness",
       {"100", "200", "300", "400", "500", "600", "700", "800", "900", "1000"},
       "200",
       false},
      {"Contrastbackground", kSteps, "0", false},
      {"Contrastimage", kSteps, "0", false},
      {"Contrastgraphic", kSteps, "0", false},
      {"Contrasttext", kSteps, "0", false},
      {"Chromabackground", kSteps, "0", true},
      {"Chromaimage", kSteps, "0", true},
      {"Chromagraphic", kSteps, "0", true},
      {"Chromatext", kSteps, "0", true},
      {"ImageType", {"TextPhoto", "Photo", "WebPages", "Graphics", "POP"}, "TextPhoto", true},
      {"IAM", {"Off", "Complementary"}, "Off", true},
      {"GrayGuarantee", {"OFF", "ON"}, "OFF", false},
      {"Screen", {"Auto", "Standard", "Gradation", "Fineness"}, "Auto", false},
      {"MediaType", {"Plain", "Thick", "Covers", "Thin", "Labels"}, "Plain", false},
      {"ImageRotation", kOnOff, "false", false},
      {"BarcodeMode", kOnOff, "false", false},
      {"ImageEnh", kOnOff, "false", false},
      {"MMSI", {"Off", "All", "A4LTR", "FW"}, "Off", false},
  };
  return specs;
}

// The filter's paper table: width less 198 and height, in pixels at 600 dpi.
struct PaperRow {
  const char* name;
  unsigned widthMarginPx;
  unsigned heightPx;
};

constexpr PaperRow kPaperTable[] = {
    {"Letter", 4902, 6600}, {"A4", 4760, 7016},    {"A5", 3302, 4958},
    {"A6", 2277, 3500},     {"B5", 4102, 6075},    {"B6", 2827, 4300},
    {"Executive", 4152, 6300}, {"16K", 4168, 6141}, {"A5LEF", 4760, 3500},
    {"B6LEF", 4102, 3025},  {"Legal", 4902, 8400},
};

// Keeps the PPD's order, so comparing with a Choices list checks the order as well as the words.
Choices choiceKeywords(ppd_option_t* o) {
  Choices out;
  for (int i = 0; i < o->num_choices; ++i) out.emplace_back(o->choices[i].choice);
  return out;
}

// Gives "" when the attribute or its value is missing, so a comparison reports a readable mismatch
// instead of dereferencing null.
std::string attrValue(ppd_file_t* ppd, const char* name) {
  ppd_attr_t* a = ppdFindAttr(ppd, name, nullptr);
  return a && a->value ? a->value : "";
}

class PpdModelTest : public ::testing::TestWithParam<PpdModel> {
 protected:
  // The ASSERT ends the test early when the PPD cannot be opened; PpdPtr closes the file when the
  // fixture goes away.
  void SetUp() override {
    ppd_ = openPpd(GetParam());
    ASSERT_NE(ppd_, nullptr) << ppdPath(GetParam());
  }
  PpdPtr ppd_;
};

TEST_P(PpdModelTest, IdentifiesItsModel) {
  const PpdModel& m = GetParam();
  ppd_file_t* ppd = ppd_.get();
  EXPECT_STREQ(ppd->manufacturer, "Tessaly");
  EXPECT_STREQ(ppd->modelname, m.model);
  EXPECT_EQ(attrValue(ppd, "Product"), std::string("(") + m.model + ")");
  EXPECT_EQ(attrValue(ppd, "1284DeviceID"),
            std::string("MFG:Tessaly;MDL:") + m.model + ";CMD:LHPL,PJL;");
  EXPECT_EQ(attrValue(ppd, "cupsFilter2"),
            "application/vnd.cups-raster application/vnd.zeltrak-lhpl 0 zeltrakfilter");
  EXPECT_EQ(ppd->color_device != 0, m.colour);

  // The queue's make-and-model text must select exactly this model by prefix.
  ASSERT_NE(ppd->nickname, nullptr);
  // Counts the models whose name is a prefix of this PPD's nickname. Exactly one match, this
  // model, means no other model's name could also select the queue.
  int hits = 0;
  for (const PpdModel& other : kPpdModels) {
    if (std::strncmp(ppd->nickname, other.model, std::strlen(other.model)) == 0) {
      ++hits;
      EXPECT_STREQ(other.model, m.model) << ppd->nickname;
    }
  }
  EXPECT_EQ(hits, 1) << ppd->nickname;
}

TEST_P(PpdModelTest, OffersTheFilterOptionsWithItsChoiceWords) {
  ppd_file_t* ppd = ppd_.get();
  for (const OptionSpec& spec : filterOptions()) {
    SCOPED_TRACE(spec.keyword);
    ppd_option_t* o = ppdFindOption(ppd, spec.keyword);
    // On a mono model a colour-only option must be missing; the choice checks are then skipped.
    if (spec.colourOnly && !GetParam().colour) {
      EXPECT_EQ(o, nullptr);
      continue;
    }
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(choiceKeywords(o), spec.choices);
    EXPECT_STREQ(o->defchoice, spec.def);
  }

  ppd_option_t* colour = ppdFindOption(ppd, "ColorModel");
  ASSERT_NE(colour, nullptr);
  // Colour models offer Gray and RGB with RGB as the default; mono models offer only Gray.
  const Choices colourModels = GetParam().colour ? Choices{"Gray", "RGB"} : Choices{"Gray"};
  EXPECT_EQ(choiceKeywords(colour), colourModels);
  EXPECT_STREQ(colour->defchoice, GetParam().colour ? "RGB" : "Gray");

  // Unfixable conflicts end the job in the filter; the defaults must have none.
  ppdMarkDefaults(ppd);
  // ppdConflicts returns the number of conflicting options, so 0 means the default choices satisfy
  // every constraint.
  EXPECT_EQ(ppdConflicts(ppd), 0);
}

TEST_P(PpdModelTest, FineDetailIsOfferedOnlyWhereItDiffersFromSmoothGradation) {
  // The engine record carries one screen code for both at 600 dpi.
  ppd_file_t* ppd = ppd_.get();
  // ppdMarkOption returns the number of conflicts after marking. The defaults include 600dpi, so
  // Gradation marks cleanly while Fineness conflicts. With Fineness still marked, 1200dpi clears
  // the conflict and switching back to 600dpi brings it back.
  ppdMarkDefaults(ppd);
  ASSERT_EQ(ppdMarkOption(ppd, "Screen", "Gradation"), 0);
  ASSERT_GT(ppdMarkOption(ppd, "Screen", "Fineness"), 0);
  EXPECT_EQ(ppdMarkOption(ppd, "DrvResolution", "1200dpi"), 0);
  EXPECT_GT(ppdMarkOption(ppd, "DrvResolution", "600dpi"), 0);
}

TEST_P(PpdModelTest, PageSizesMatchThePaperTable) {
  ppd_file_t* ppd = ppd_.get();
  ppd_option_t* sizes = ppdFindOption(ppd, "PageSize");
  ppd_option_t* regions = ppdFindOption(ppd, "PageRegion");
  ASSERT_NE(sizes, nullptr);
  ASSERT_NE(regions, nullptr);
  EXPECT_STREQ(sizes->defchoice, "A4");
  // PageRegion must offer the same size keywords, in the same order, as PageSize.
  EXPECT_EQ(choiceKeywords(regions), choiceKeywords(sizes));
  // libcups lists custom sizes as one more choice, "Custom".
  EXPECT_EQ(sizes->num_choices, static_cast<int>(std::size(kPaperTable)) + 1);
  EXPECT_NE(ppdFindChoice(sizes, "Custom"), nullptr);

  for (const PaperRow& row : kPaperTable) {
    SCOPED_TRACE(row.name);
    ppd_size_t* size = ppdPageSize(ppd, row.name);
    ASSERT_NE(size, nullptr);
    // The raster header carries whole points; the filter scales them with
    // unsigned integer arithmetic.
    unsigned w = static_cast<unsigned>(size->width + 0.5f);
    unsigned h = static_cast<unsigned>(size->length + 0.5f);
    EXPECT_EQ(w * 600 / 72, row.widthMarginPx + 198);
    EXPECT_EQ(h * 600 / 72, row.heightPx);
    // The imageable area is what the raster covers: the table's printable
    // width and the full length.
    EXPECT_EQ(static_cast<unsigned>((size->right - size->left) * 600 / 72), row.widthMarginPx);
    // Bottom at 0 and top at the full length mean the whole length is imageable.
    EXPECT_FLOAT_EQ(size->bottom, 0.0f);
    EXPECT_FLOAT_EQ(size->top, size->length);
  }

  EXPECT_TRUE(ppd->variable_sizes);
  EXPECT_NE(ppdFindAttr(ppd, "CustomPageSize", "True"), nullptr);
  // Custom sizes may go up to 612 × 1008 points, which is 8.5 × 14 inches.
  EXPECT_FLOAT_EQ(ppd->custom_max[0], 612.0f);
  EXPECT_FLOAT_EQ(ppd->custom_max[1], 1008.0f);
}

// Test names take the model tag, for example "pc410dn", instead of an index.
INSTANTIATE_TEST_SUITE_P(Models, PpdModelTest, ::testing::ValuesIn(kPpdModels),
                         [](const auto& info) { return modelTag(info.param); });

}  // namespace
}  // namespace zeltrak::test
