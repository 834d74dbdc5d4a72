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

const char* marked(const ChoiceSource& source, const char* keyword)
{
    return source.marked(keyword);
}

// The match ignores case, and an unmarked keyword never matches.
bool markedIs(const ChoiceSource& source, const char* keyword, const char* value)
{
    const char* v = source.marked(keyword);
    return v && strcasecmp(v, value) == 0;
}

// The marked choices of a PPD.
class PpdChoices : public ChoiceSource {
public:
    PpdChoices(ppd_file_t* ppd, int numOptions, cups_option_t* options)
        : m_ppd(ppd), m_numOptions(numOptions), m_options(options) {}

    // The name is qualified so that it calls the ppd_file_t overload rather than this member
    // itself.
    const char* marked(const char* keyword) const override { return zeltrak::filter::marked(m_ppd, keyword); }
    const char* jobOption(const char* name) const override { return cupsGetOption(name, m_numOptions, m_options); }
    const char* product() const override
    {
        ppd_attr_t* attr = ppdFindAttr(m_ppd, "Product", nullptr);
        return attr ? attr->value : nullptr;
    }
    bool colourDevice() const override { return m_ppd && m_ppd->color_device != 0; }
    // The result is the largest width and length in points over all PPD sizes, plus the custom
    // maximum when variable sizes are allowed. Negatives count as 0, and 595.3 rounds to 595.
    void largestMedia(unsigned& w, unsigned& l) const override
    {
        w = l = 0;
        for (int i = 0; i < m_ppd->num_sizes; ++i) {
            w = std::max(w, unsigned(std::max(0.0f, m_ppd->sizes[i].width) + 0.5f));
            l = std::max(l, unsigned(std::max(0.0f, m_ppd->sizes[i].length) + 0.5f));
        }
        if (m_ppd->variable_sizes) {
            w = std::max(w, unsigned(std::max(0.0f, m_ppd->custom_max[0]) + 0.5f));
            l = std::max(l, unsigned(std::max(0.0f, m_ppd->custom_max[1]) + 0.5f));
        }
    }

private:
    ppd_file_t* m_ppd;
    int m_numOptions;
    cups_option_t* m_options;
};

bool parseInt(const char* s, long& out)
{
    // Null, empty or trailing text such as "12a" fails; only a whole decimal number parses.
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
    // Minus levels -3, -2 and -1 give 1, 2 and 3, and plus levels with or without the sign give 4,
    // 5 and 6. "0" and anything unknown give 0.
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
    // Each level takes one nibble, High first: codes {4, 0, 1} give 0x401, which holds while each
    // code stays below 16.
    return codes[0] * 256 + codes[1] * 16 + codes[2];
}

int adjustmentValue(const char* choice)
{
    if (!choice)
        return 0;
    long v;
    // A number from -100 to 100 is taken as it is and any other number gives 0. Only non-numeric
    // choices are looked up by name.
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
    // Values from 100 to 1000 shift down by 200, so "100" gives -100 and "1000" gives 800.
    // Anything else, null included, gives 0.
    if (parseInt(choice, v) && v >= 100 && v <= 1000)
        return int(v) - 200;
    return 0;
}

JobOptions readJobOptions(ppd_file_t* ppd, int numOptions, cups_option_t* options)
{
    return readJobOptions(PpdChoices(ppd, numOptions, options));
}

JobOptions readJobOptions(const ChoiceSource& ppd)
{
    JobOptions o;
    o.colourDevice = ppd.colourDevice();

    const char* product = ppd.product();
    if (product) {
        static const char* const kAutoDuplex[] = {
            "(Tessaly Vireo PA1200DN)", "(Tessaly Vireo PC410DN)", "(Tessaly Vireo PC520DN)",
            "(Tessaly Vireo PB41DN)",   "(Tessaly Vireo PB52DN)",
        };
        // The product string must match exactly, parentheses included.
        for (const char* p : kAutoDuplex)
            if (std::strcmp(product, p) == 0)
                o.autoDuplex = true;
    }

    // A marked PageSize is looked up first, then the job's own PageSize. An unknown name falls
    // back to row 0, and when neither is present the custom row is used.
    if (const char* size = marked(ppd, "PageSize")) {
        int row = paperRowByName(size, false);
        o.pageRow = row < 0 ? 0 : row;
    } else if (const char* size = ppd.jobOption("PageSize")) {
        int row = paperRowByName(size, true);
        o.pageRow = row < 0 ? 0 : row;
    } else {
        o.pageRow = kCustomRow;
    }
    o.pageSizeMarked = marked(ppd, "PageSize") || marked(ppd, "Media") || marked(ppd, "PageRegion");

    // Any DrvResolution other than "600dpi" counts as 1200, and an unmarked one keeps the default.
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
    // Off through FW give 1 to 4, and no match keeps the default.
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
    // The pointers lead into o's balance arrays, so the loop fills them. Keys read like
    // TSColorDensityCyanMid, with High at index 0.
    struct { const char* colour; int* codes; } balances[] = {
        {"Black", o.balanceK}, {"Cyan", o.balanceC}, {"Magenta", o.balanceM}, {"Yellow", o.balanceY},
    };
    for (auto& b : balances)
        for (int i = 0; i < 3; ++i) {
            std::string key = std::string("TSColorDensity") + b.colour + kLevels[i];
            b.codes[i] = balanceCode(marked(ppd, key.c_str()));
        }

    static const char* const kImageTypes[] = {"TextPhoto", "Photo", "WebPages", "Graphics", "POP"};
    // ImageType takes an index from 0 to 4 in the order listed, and no match keeps the default.
    for (int i = 0; i < 5; ++i)
        if (markedIs(ppd, "ImageType", kImageTypes[i]))
            o.imageType = i;

    // Gradation gives 0x300 and Fineness 0x200; any other Screen keeps the default.
    if (markedIs(ppd, "Screen", "Gradation"))
        o.screen = 0x300;
    else if (markedIs(ppd, "Screen", "Fineness"))
        o.screen = 0x200;
    ppd.largestMedia(o.maxMediaWidthPt, o.maxMediaLengthPt);
    return o;
}

const char* screenAtResolution(const char* screen, const char* resolution)
{
    // Only Fineness at 600dpi changes. Every other pair, or a null, comes back as the screen
    // given.
    if (screen && resolution && std::strcmp(screen, "Fineness") == 0 && std::strcmp(resolution, "600dpi") == 0)
        return "Gradation";
    return screen;
}

int duplexMode(const char* d)
{
    // A null or any other choice gives 0, duplex off.
    if (d && strcasecmp(d, "DuplexNoTumble") == 0)
        return 1;
    if (d && strcasecmp(d, "DuplexTumble") == 0)
        return 2;
    return 0;
}

bool readDuplex(ppd_file_t* ppd, JobOptions& o)
{
    const char* d = marked(ppd, "Duplex");
    o.duplexMode = duplexMode(d);
    if (o.duplexMode == 0)
        return true;
    // The choice is copied so that the text handed to ppdMarkOption is not the PPD's own choice
    // storage. The result is true only when marking leaves no conflict.
    std::string choice = d;
    return ppdMarkOption(ppd, "Duplex", choice.c_str()) == 0;
}

}  // namespace zeltrak::filter
