// The Printer Application's pieces that need no server: finding a model's
// driver from a device ID, and IPP values turned into the filter's choices.
#include "papp/JobChoices.h"
#include "papp/ModelDriver.h"
#include "papp/PageHeader.h"
#include "papp/VendorOption.h"
#include "ppd/ModelTable.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zeltrak::papp {
namespace {

// The table covers both spellings of the model field, with or without the maker in front of it,
// and the long MANUFACTURER/MODEL keys. A known model under another maker, an unknown model of
// this maker and an empty device ID all give null. The info, URI and last argument stay the same
// for every case, so only the device ID decides the result.
TEST(PappAutoAdd, FindsTheDriverOfASupportedPrinter)
{
    struct Case {
        const char* deviceId;
        const char* driver;  // null: not one of ours
    } cases[] = {
        {"MFG:Tessaly;MDL:Tessaly Vireo PB41DN;CMD:LHPL,PJL;", "tessaly-vireo-pb41dn"},
        {"MFG:Tessaly;MDL:Vireo PC520DN;CMD:PJL;STS:AAAA;", "tessaly-vireo-pc520dn"},
        {"MANUFACTURER:Tessaly;MODEL:Vireo PA1100N;", "tessaly-vireo-pa1100n"},
        {"MFG:Other;MDL:Vireo PC520DN;", nullptr},
        {"MFG:Tessaly;MDL:Vireo PZ999;", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const char* found = autoAddCallback("info", "socket://192.0.2.1", c.deviceId, nullptr);
        if (c.driver) {
            ASSERT_NE(found, nullptr) << c.deviceId;
            EXPECT_STREQ(found, c.driver) << c.deviceId;
        } else {
            EXPECT_EQ(found, nullptr) << c.deviceId << " gave " << found;
        }
    }
    // A null device ID is answered with null as well, like the empty string above.
    EXPECT_EQ(autoAddCallback("info", "socket://192.0.2.1", nullptr, nullptr), nullptr);
}

// A true `colour` picks the PC410DN and false picks the PA1100N; every case below uses the colour
// model.
const models::Option& option(const char* keyword, bool colour = true)
{
    const models::Model* model = models::findModel(colour ? "Vireo PC410DN" : "Vireo PA1100N");
    const models::Option* o = models::findOption(*model, keyword);
    EXPECT_NE(o, nullptr) << keyword;
    return *o;
}

// The cases trace choiceFor's rules. Numbers come back in the PPD's spelling, and out-of-range or
// non-numeric values give the option's default. A missing value also gives the default (200 for
// StpBrightness). Keywords are matched case-sensitively, so "Gradation" falls back to "Auto". Only
// "true" turns a boolean on, so "yes" gives "false".
TEST(PappVendorOption, IppValuesBecomeTheChoicesTheFilterCompares)
{
    struct Case {
        const char* keyword;
        const char* ippValue;
        const char* choice;
    } cases[] = {
        {"TSColorDensityCyanHigh", "1", "+1"},     // the PPD's spelling of the number
        {"TSColorDensityCyanHigh", "-3", "-3"},
        {"TSColorDensityCyanHigh", "4", "0"},      // out of range: the default
        {"TSColorDensityCyanHigh", "x", "0"},
        {"Contrasttext", "13", "13"},              // within the range, no choice of its own
        {"Contrasttext", "101", "0"},
        {"StpBrightness", "300", "300"},
        {"StpBrightness", nullptr, "200"},
        {"TonerMode", "3", "3"},
        {"Screen", "gradation", "Gradation"},
        {"Screen", "Gradation", "Auto"},           // IPP keywords are lower case
        {"GrayGuarantee", "on", "ON"},
        {"TSEncryptionMode", "true", "true"},
        {"TSEncryptionMode", "yes", "false"},
        {"TSSaveBlankSheet", "false", "false"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(choiceFor(option(c.keyword), c.ippValue), c.choice) << c.keyword << " " << (c.ippValue ? c.ippValue : "(none)");
}

// For each model, this counts the options the model offers that have an IPP kind. The count must
// be at least one and at most PAPPL_MAX_VENDOR, PAPPL's cap on vendor attributes per printer.
TEST(PappVendorOption, EveryModelOffersItsOptionsWithinPapplsLimit)
{
    for (const models::Model& m : models::models()) {
        int vendor = 0;
        for (const models::Option& o : models::options())
            if (models::offers(m, o) && ippKind(o) != IppKind::None)
                ++vendor;
        EXPECT_LE(vendor, PAPPL_MAX_VENDOR) << m.name;
        EXPECT_GT(vendor, 0) << m.name;
    }
    // Colour-only options stay off the mono models.
    EXPECT_EQ(models::findOption(*models::findModel("Vireo PA1100N"), "TSColorDensityCyanHigh"), nullptr);
}

// A4 is 595 pt wide, which is 4960 pixels at 600 dpi. Cutting to the printable width of 4760
// removes 99 pixels on each side. The return value is the left offset in bytes: 99 × 3 = 297 at 24
// bits per pixel.
TEST(PappPageHeader, WholePaperWidthIsNarrowedToThePrintableArea)
{
    cups_page_header2_t h{};
    h.PageSize[0] = 595;
    h.PageSize[1] = 842;
    h.HWResolution[0] = h.HWResolution[1] = 600;
    h.cupsBitsPerPixel = 24;
    h.cupsWidth = 4960;
    h.cupsBytesPerLine = 4960 * 3;
    EXPECT_EQ(cropToPrintableArea(h), size_t(99 * 3));
    EXPECT_EQ(h.cupsWidth, 4760u);
    EXPECT_EQ(h.cupsBytesPerLine, 4760u * 3);
    // Already the printable area: left alone.
    EXPECT_EQ(cropToPrintableArea(h), 0u);
    EXPECT_EQ(h.cupsWidth, 4760u);

    cups_page_header2_t fine{};
    fine.PageSize[0] = 612;
    fine.HWResolution[0] = 1200;
    fine.cupsBitsPerPixel = 8;
    fine.cupsWidth = 10200;
    fine.cupsBytesPerLine = 10200;
    // Letter at 1200 dpi is 612 × 1200 / 72 = 10200 pixels wide. The margin doubles to 198 pixels,
    // giving 10200 − 396 = 9804. At 8 bits per pixel the offset is 198 bytes.
    EXPECT_EQ(cropToPrintableArea(fine), size_t(198));
    EXPECT_EQ(fine.cupsWidth, 9804u);
}

// Standard attributes map to PPD choices: letter becomes "Letter", cardstock becomes "Covers" and
// short-edge becomes "DuplexTumble". The resolution comes from the raster header, and toner-saving
// becomes TonerMode. With the last argument true, Collate comes out "True". The product name is
// wrapped in parentheses, as in the PPD's Product attribute.
TEST(PappJobChoices, StandardAttributesAndTheRasterSetTheirChoices)
{
    const models::Model& model = *models::findModel("Vireo PC410DN");
    pappl_pr_options_t options{};
    std::snprintf(options.media.size_name, sizeof options.media.size_name, "na_letter_8.5x11in");
    std::snprintf(options.media.type, sizeof options.media.type, "cardstock");
    options.sides = PAPPL_SIDES_TWO_SIDED_SHORT_EDGE;
    cups_option_t vendor[] = {{const_cast<char*>("toner-saving"), const_cast<char*>("2")}};
    options.num_vendor = 1;
    options.vendor = vendor;
    cups_page_header2_t header{};
    header.HWResolution[0] = 1200;
    header.cupsBitsPerPixel = 24;

    JobChoices choices(model, options, header, true);
    EXPECT_STREQ(choices.marked("PageSize"), "Letter");
    EXPECT_STREQ(choices.marked("MediaType"), "Covers");
    EXPECT_STREQ(choices.marked("Duplex"), "DuplexTumble");
    EXPECT_STREQ(choices.marked("DrvResolution"), "1200dpi");
    EXPECT_STREQ(choices.marked("Collate"), "True");
    EXPECT_STREQ(choices.marked("TonerMode"), "2");
    EXPECT_STREQ(choices.marked("Screen"), "Auto");
    EXPECT_STREQ(choices.product(), "(Tessaly Vireo PC410DN)");

    // An empty string means the marked choices break no constraint.
    EXPECT_EQ(choices.conflict(), "");

    // Fine detail is offered at 1200 dpi only; at 600 dpi it prints as
    // smooth gradation (the same planes there), as the filter does.
    cups_option_t fine[] = {{const_cast<char*>("halftone-screen"), const_cast<char*>("fineness")}};
    // num_vendor stays 1, so halftone-screen now replaces toner-saving as the only vendor option.
    options.vendor = fine;
    EXPECT_STREQ(JobChoices(model, options, header, false).marked("Screen"), "Fineness");
    header.HWResolution[0] = 600;
    // At 600 dpi Fineness is marked as Gradation. The next check confirms that this choice set
    // raises no conflict.
    EXPECT_STREQ(JobChoices(model, options, header, false).marked("Screen"), "Gradation");
    EXPECT_EQ(JobChoices(model, options, header, false).conflict(), "");

    // A size name with no row in the model's table becomes "Custom".
    std::snprintf(options.media.size_name, sizeof options.media.size_name, "custom_100x150mm");
    EXPECT_STREQ(JobChoices(model, options, header, false).marked("PageSize"), "Custom");
}

}  // namespace
}  // namespace zeltrak::papp
