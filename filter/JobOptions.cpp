// The job settings the filter takes from the PPD and the job's options.
#include "JobOptions.h"

#include "PaperTable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace zeltrak::filter {

namespace {

const char* marked(ppd_file_t* ppd, const char* keyword)
{
    ppd_choice_t* c = ppdFindMarkedChoice(ppd, keyword);
    return c ? c->choice : nullptr;
}

bool markedIs(ppd_file_t* ppd, const char* keyword, const char* value)
{
    const char* v = marked(ppd, keyword);
    return v && strcasecmp(v, value) == 0;
}

bool parseInt(const char* s, long& out)
{
    if (!s || !*s)
        return false;
    char* end = nullptr;
    out = std::strtol(s, &end, 10);
    return end && *end == '\0';
}

}  // namespace

int balanceCode(const char* level)
{
    if (!level)
        return 0;
    static const struct { const char* text; int code; } kCodes[] = {
        {"-3", 1}, {"-2", 2}, {"-1", 3}, {"0", 0}, {"+1", 4}, {"1", 4},
        {"+2", 5}, {"2", 5}, {"+3", 6}, {"3", 6},
    };
    for (const auto& c : kCodes)
        if (std::strcmp(level, c.text) == 0)
            return c.code;
    return 0;
}

int balanceWord(const int codes[3])
{
    return codes[0] * 256 + codes[1] * 16 + codes[2];
}

int adjustmentValue(const char* choice)
{
    if (!choice)
        return 0;
    long v;
    if (parseInt(choice, v))
        return (v >= -100 && v <= 100) ? int(v) : 0;
    static const struct { const char* text; int value; } kSteps[] = {
        {"Weakest (-100)", -100}, {"Weaker (-75)", -75},   {"Weaker (-50)", -50},
        {"Weak (-25)", -25},      {"Strong (+25)", 25},    {"Stronger (+50)", 50},
        {"Stronger (+75)", 75},   {"Strongest (+100)", 100},
    };
    for (const auto& s : kSteps)
        if (strcasecmp(choice, s.text) == 0)
            return s.value;
    return 0;
}

int brightnessValue(const char* choice)
{
    long v;
    if (parseInt(choice, v) && v >= 100 && v <= 1000)
        return int(v) - 200;
    return 0;
}

JobOptions readJobOptions(ppd_file_t* ppd, int numOptions, cups_option_t* options)
{
    JobOptions o;
    o.colourDevice = ppd && ppd->color_device != 0;

    ppd_attr_t* product = ppdFindAttr(ppd, "Product", nullptr);
    if (product && product->value) {
        static const char* const kAutoDuplex[] = {
            "(Tessaly Vireo PA1200DN)", "(Tessaly Vireo PC410DN)", "(Tessaly Vireo PC520DN)",
            "(Tessaly Vireo PB41DN)",   "(Tessaly Vireo PB52DN)",
        };
        for (const char* p : kAutoDuplex)
            if (std::strcmp(product->value, p) == 0)
                o.autoDuplex = true;
    }

    if (const char* size = marked(ppd, "PageSize")) {
        int row = paperRowByName(size, false);
        o.pageRow = row < 0 ? 0 : row;
    } else if (const char* size = cupsGetOption("PageSize", numOptions, options)) {
        int row = paperRowByName(size, true);
        o.pageRow = row < 0 ? 0 : row;
    } else {
        o.pageRow = kCustomRow;
    }
    o.pageSizeMarked = marked(ppd, "PageSize") || marked(ppd, "Media") || marked(ppd, "PageRegion");

    if (const char* res = marked(ppd, "DrvResolution"))
        o.dpi = std::strcmp(res, "600dpi") == 0 ? 600 : 1200;

    if (const char* t = marked(ppd, "TonerMode"))
        o.tonerMode = std::strcmp(t, "3") == 0 ? 3 : std::strcmp(t, "2") == 0 ? 2
                    : std::strcmp(t, "1") == 0 ? 1 : 0;
    o.barcodeMode = markedIs(ppd, "BarcodeMode", "true");
    o.imageEnh = markedIs(ppd, "ImageEnh", "true");
    o.collate = markedIs(ppd, "Collate", "True");
    o.skipBlankPages = markedIs(ppd, "TSSaveBlankSheet", "true");
    o.encryption = markedIs(ppd, "TSEncryptionMode", "true");
    o.printTrace = markedIs(ppd, "TSPrintTrace", "true");
    o.imageRotation = markedIs(ppd, "ImageRotation", "true");
    o.mediaCovers = markedIs(ppd, "MediaType", "Covers");
    o.grayGuarantee = markedIs(ppd, "GrayGuarantee", "ON");
    o.complementary = markedIs(ppd, "IAM", "Complementary");

    static const char* const kMmsi[] = {"Off", "All", "A4LTR", "FW"};
    for (int i = 0; i < 4; ++i)
        if (markedIs(ppd, "MMSI", kMmsi[i]))
            o.mmsi = i + 1;

    o.brightness = brightnessValue(marked(ppd, "StpBrightness"));
    static const char* const kContrast[] = {"Contrastbackground", "Contrastimage",
                                            "Contrastgraphic", "Contrasttext"};
    static const char* const kChroma[] = {"Chromabackground", "Chromaimage", "Chromagraphic",
                                          "Chromatext"};
    for (int i = 0; i < 4; ++i) {
        o.contrast[i] = adjustmentValue(marked(ppd, kContrast[i]));
        o.chroma[i] = adjustmentValue(marked(ppd, kChroma[i]));
    }

    static const char* const kLevels[] = {"High", "Mid", "Low"};
    struct { const char* colour; int* codes; } balances[] = {
        {"Black", o.balanceK}, {"Cyan", o.balanceC}, {"Magenta", o.balanceM}, {"Yellow", o.balanceY},
    };
    for (auto& b : balances)
        for (int i = 0; i < 3; ++i) {
            std::string key = std::string("TSColorDensity") + b.colour + kLevels[i];
            b.codes[i] = balanceCode(marked(ppd, key.c_str()));
        }

    static const char* const kImageTypes[] = {"TextPhoto", "Photo", "WebPages", "Graphics", "POP"};
    for (int i = 0; i < 5; ++i)
        if (markedIs(ppd, "ImageType", kImageTypes[i]))
            o.imageType = i;

    if (markedIs(ppd, "Screen", "Gradation"))
        o.screen = 0x300;
    else if (markedIs(ppd, "Screen", "Fineness"))
        o.screen = 0x200;
    for (int i = 0; i < ppd->num_sizes; ++i) {
        o.maxMediaWidthPt = std::max(o.maxMediaWidthPt, unsigned(std::max(0.0f, ppd->sizes[i].width) + 0.5f));
        o.maxMediaLengthPt = std::max(o.maxMediaLengthPt, unsigned(std::max(0.0f, ppd->sizes[i].length) + 0.5f));
    }
    if (ppd->variable_sizes) {
        o.maxMediaWidthPt = std::max(o.maxMediaWidthPt, unsigned(std::max(0.0f, ppd->custom_max[0]) + 0.5f));
        o.maxMediaLengthPt = std::max(o.maxMediaLengthPt, unsigned(std::max(0.0f, ppd->custom_max[1]) + 0.5f));
    }
    return o;
}

bool readDuplex(ppd_file_t* ppd, JobOptions& o)
{
    o.duplexMode = 0;
    const char* d = marked(ppd, "Duplex");
    if (!d)
        return true;
    if (strcasecmp(d, "DuplexNoTumble") == 0)
        o.duplexMode = 1;
    else if (strcasecmp(d, "DuplexTumble") == 0)
        o.duplexMode = 2;
    else
        return true;
    std::string choice = d;
    return ppdMarkOption(ppd, "Duplex", choice.c_str()) == 0;
}

}  // namespace zeltrak::filter
