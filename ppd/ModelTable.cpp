// The printer models and their options.
#include "ModelTable.h"

#include <cstring>

namespace zeltrak::models {

namespace {

// Groups are "Keyword/Text"; options of one group are pushed next to each other within each
// family, because the PPD writer opens a new Group each time the group string changes.
const char* const kGeneral = "General";
const char* const kQuality = "Quality/Print Quality";
const char* const kColorAdjust = "ColorAdjust/Color Adjustment";
const char* const kSecurity = "Security/Security";

// Choices "false" then "true" with no PostScript; defaultChoice stays 0, so Off is the default and
// the family is All.
Option boolean(const char* keyword, const char* text, const char* group, int order, const char* ippName)
{
    Option o;
    o.keyword = keyword;
    o.text = text;
    o.group = group;
    o.boolean = true;
    o.order = order;
    o.choices = {{"false", "Off", ""}, {"true", "On", ""}};
    o.ippName = ippName;
    return o;
}

// Fills an Option field by field; family defaults to All, so only mono-only or colour-only options
// pass it.
Option pickOne(const char* keyword, const char* text, const char* group, int order, std::vector<Choice> choices,
               int defaultChoice, const char* ippName, Family family = Family::All)
{
    Option o;
    o.keyword = keyword;
    o.text = text;
    o.group = group;
    o.order = order;
    o.family = family;
    o.choices = std::move(choices);
    o.defaultChoice = defaultChoice;
    o.ippName = ippName;
    return o;
}

// A colour balance level of one tone range: -3 .. +3.
Option density(const std::string& colour, const char* level, const char* range, Family family)
{
    // Seven levels; default index 3 is "0". For "Cyan", "Mid": keyword "TSColorDensityCyanMid",
    // text "Cyan Density (Midtones)", IPP name "density-cyan-midtones".
    std::vector<Choice> choices;
    for (const char* v : {"-3", "-2", "-1", "0", "+1", "+2", "+3"})
        choices.push_back({v, v, ""});
    std::string keyword = "TSColorDensity" + colour + level;
    std::string text = colour + " Density (" + range + ")";
    std::string ipp = "density-";
    for (char c : colour)
        ipp += char(std::tolower(static_cast<unsigned char>(c)));
    // High maps to shadows, Mid to midtones and any other level to highlights.
    ipp += std::string("-") + (std::strcmp(level, "High") == 0 ? "shadows" : std::strcmp(level, "Mid") == 0 ? "midtones" : "highlights");
    return pickOne(keyword.c_str(), text.c_str(), kColorAdjust, 40, choices, 3, ipp.c_str(), family);
}

// A contrast or saturation step of one kind of content: -100 .. +100.
// Named steps cannot be choice keywords (a keyword has no spaces), so the
// keywords are the numbers the filter also accepts and the names are texts.
Option adjustment(const char* prefix, const char* what, const char* kind, const char* ippPrefix, Family family)
{
    // Nine steps; default index 4 is "0". All keywords are numbers, so over IPP the option is an
    // Integer range -100..100.
    std::vector<Choice> choices = {
        {"-100", "Weakest (-100)", ""}, {"-75", "Weaker (-75)", ""}, {"-50", "Weaker (-50)", ""},
        {"-25", "Weak (-25)", ""},      {"0", "0", ""},              {"+25", "Strong (+25)", ""},
        {"+50", "Stronger (+50)", ""},  {"+75", "Stronger (+75)", ""}, {"+100", "Strongest (+100)", ""},
    };
    std::string lower = kind;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    std::string keyword = std::string(prefix) + lower;
    // Any kind other than background, image or graphic gets the text "Text".
    std::string text = std::string(what) + " (" + (lower == "background" ? "Background" : lower == "image" ? "Images"
                                                  : lower == "graphic" ? "Graphics" : "Text") + ")";
    // For ("Chroma", "Saturation", "image", "saturation"): keyword "Chromaimage", text "Saturation
    // (Images)", IPP name "saturation-image".
    std::string ipp = std::string(ippPrefix) + "-" + lower;
    return pickOne(keyword.c_str(), text.c_str(), kColorAdjust, 40, choices, 4, ipp.c_str(), family);
}

// Vector order is the PPD's listing order: All-family options first, then the Mono and Colour
// entries; writeOptions walks it once per family.
std::vector<Option> buildOptions()
{
    std::vector<Option> all;
    // Each choice carries the HWResolution code that sets the raster resolution; default index 0
    // is 600 dpi.
    all.push_back(pickOne("DrvResolution", "Resolution", kGeneral, 20,
                          {{"600dpi", "600 dpi", "<</HWResolution[600 600]>>setpagedevice"},
                           {"1200dpi", "1200 dpi", "<</HWResolution[1200 1200]>>setpagedevice"}},
                          0, ""));
    {
        Option collate = boolean("Collate", "Collate Copies", kGeneral, 30, "");
        // Respells the choices "False"/"True" after boolean() set them in lower case; the default
        // stays index 0, Off, and the empty IPP name keeps it out of the IPP attributes.
        collate.choices = {{"False", "Off", ""}, {"True", "On", ""}};
        all.push_back(collate);
    }

    // Numeric keywords make this an Integer option over IPP, range 0..3, default 0.
    all.push_back(pickOne("TonerMode", "Toner Saving", kQuality, 30,
                          {{"0", "Off", ""}, {"1", "Light Saving", ""}, {"2", "Medium Saving", ""},
                           {"3", "Maximum Saving", ""}},
                          0, "toner-saving"));
    {
        // Mixed keywords make this a Keyword option, offered as "auto", "standard", "gradation"
        // and "fineness".
        Option screen = pickOne("Screen", "Halftone Screen", kQuality, 30,
                                {{"Auto", "Automatic", ""}, {"Standard", "Standard", ""},
                                 {"Gradation", "Smooth Gradation", ""}, {"Fineness", "Fine Detail", ""}},
                                0, "halftone-screen");
        // At 600 dpi the engine record cannot tell "Fine Detail" from "Smooth
        // Gradation" (both codes read as 0x301): offered at 1200 dpi only.
        screen.constraints = {"*DrvResolution 600dpi *Screen Fineness"};
        all.push_back(screen);
    }
    // Not built with boolean(), so its IPP form is the keywords "off" and "on" rather than a
    // boolean.
    all.push_back(pickOne("GrayGuarantee", "Pure Black for Gray", kQuality, 30, {{"OFF", "Off", ""}, {"ON", "On", ""}},
                          0, "pure-black-gray"));
    // Image enhancement, barcode mode and mixed sizes change nothing the
    // printer receives: the Printer Application leaves them out.
    all.push_back(boolean("ImageEnh", "Image Enhancement", kQuality, 30, ""));
    // With an IPP name, this boolean is offered as rotate-180.
    all.push_back(boolean("ImageRotation", "Rotate 180 Degrees", kQuality, 30, "rotate-180"));
    all.push_back(boolean("BarcodeMode", "Barcode Mode", kQuality, 30, ""));
    all.push_back(pickOne("MMSI", "Mixed Media Sizes", kQuality, 30,
                          {{"Off", "Off", ""}, {"All", "All Sizes", ""}, {"A4LTR", "A4 and Letter", ""},
                           {"FW", "Same Width", ""}},
                          0, ""));
    {
        // The filter takes the brightness minus 200, so 200 leaves the page as is.
        std::vector<Choice> steps = {{"100", "-100", ""}, {"200", "Normal", ""}};
        // Adds "300".."1000" in steps of 100 with texts "+100".."+800": ten choices in all,
        // default index 1 ("200"), IPP range 100..1000.
        for (int v = 300; v <= 1000; v += 100)
            steps.push_back({std::to_string(v), "+" + std::to_string(v - 200), ""});
        all.push_back(pickOne("StpBrightness", "Brightness", kQuality, 30, steps, 1, "brightness"));
    }

    // Three black density options for every model, in High, Mid, Low order.
    for (const char* level : {"High", "Mid", "Low"})
        all.push_back(density("Black", level,
                              std::strcmp(level, "High") == 0 ? "Shadows" : std::strcmp(level, "Mid") == 0 ? "Midtones" : "Highlights",
                              Family::All));
    for (const char* kind : {"background", "image", "graphic", "text"})
        all.push_back(adjustment("Contrast", "Contrast", kind, "contrast", Family::All));

    {
        // Security options get order 50; each is a boolean with its own IPP name.
        Option o = boolean("TSSaveBlankSheet", "Skip Blank Pages", kSecurity, 50, "skip-blank-pages");
        all.push_back(o);
        all.push_back(boolean("TSEncryptionMode", "Encrypt Print Data", kSecurity, 50, "encrypt-print-data"));
        all.push_back(boolean("TSPrintTrace", "Print Trace Mark", kSecurity, 50, "print-trace-mark"));
    }

    // Monochrome models: series 17 and 21.
    const char* grayCode = "<</cupsColorSpace 0/cupsColorOrder 0/cupsBitsPerColor 8/cupsCompression 0>>setpagedevice";
    // The two colour codes differ only in cupsColorSpace.
    const char* rgbCode = "<</cupsColorSpace 1/cupsColorOrder 0/cupsBitsPerColor 8/cupsCompression 0>>setpagedevice";
    // Mono and colour models both carry a ColorModel keyword; offers() lets each model see exactly
    // one of the two entries, so findOption returns the right one.
    all.push_back(pickOne("ColorModel", "Color Mode", kGeneral, 10, {{"Gray", "Grayscale", grayCode}}, 0, "",
                          Family::Mono));

    // Colour models: series 22.
    all.push_back(pickOne("ColorModel", "Color Mode", kGeneral, 10,
                          {{"Gray", "Grayscale", grayCode}, {"RGB", "Color", rgbCode}}, 1, "", Family::Colour));
    all.push_back(pickOne("ImageType", "Image Type", kQuality, 30,
                          {{"TextPhoto", "Text and Photo", ""}, {"Photo", "Photo", ""}, {"WebPages", "Web Pages", ""},
                           {"Graphics", "Graphics", ""}, {"POP", "Posters (POP)", ""}},
                          0, "image-type", Family::Colour));
    all.push_back(pickOne("IAM", "Complementary Color Rendering", kQuality, 30,
                          {{"Off", "Off", ""}, {"Complementary", "Complementary", ""}}, 0, "complementary-color",
                          Family::Colour));
    // Nine options: each of three colours at three levels, colour models only.
    for (const char* colour : {"Cyan", "Magenta", "Yellow"})
        for (const char* level : {"High", "Mid", "Low"})
            all.push_back(density(colour, level,
                                  std::strcmp(level, "High") == 0 ? "Shadows"
                                  : std::strcmp(level, "Mid") == 0 ? "Midtones" : "Highlights",
                                  Family::Colour));
    for (const char* kind : {"background", "image", "graphic", "text"})
        all.push_back(adjustment("Chroma", "Saturation", kind, "saturation", Family::Colour));
    return all;
}

}  // namespace

const std::vector<Model>& models()
{
    // Built once on first call; the returned reference and pointers into it stay valid for the
    // rest of the program. Fields: name, file name, product, device ID, colour, duplex unit; only
    // the PA1100N lacks a duplex unit, and the PC410DN and PC520DN are the colour models.
    static const std::vector<Model> kModels = {
        {"Vireo PA1100N", "tessaly-vireo-pa1100n.ppd", "(Tessaly Vireo PA1100N)",
         "MFG:Tessaly;MDL:Tessaly Vireo PA1100N;CMD:LHPL,PJL;", false, false},
        {"Vireo PA1200DN", "tessaly-vireo-pa1200dn.ppd", "(Tessaly Vireo PA1200DN)",
         "MFG:Tessaly;MDL:Tessaly Vireo PA1200DN;CMD:LHPL,PJL;", false, true},
        {"Vireo PB41DN", "tessaly-vireo-pb41dn.ppd", "(Tessaly Vireo PB41DN)",
         "MFG:Tessaly;MDL:Tessaly Vireo PB41DN;CMD:LHPL,PJL;", false, true},
        {"Vireo PB52DN", "tessaly-vireo-pb52dn.ppd", "(Tessaly Vireo PB52DN)",
         "MFG:Tessaly;MDL:Tessaly Vireo PB52DN;CMD:LHPL,PJL;", false, true},
        {"Vireo PC410DN", "tessaly-vireo-pc410dn.ppd", "(Tessaly Vireo PC410DN)",
         "MFG:Tessaly;MDL:Tessaly Vireo PC410DN;CMD:LHPL,PJL;", true, true},
        {"Vireo PC520DN", "tessaly-vireo-pc520dn.ppd", "(Tessaly Vireo PC520DN)",
         "MFG:Tessaly;MDL:Tessaly Vireo PC520DN;CMD:LHPL,PJL;", true, true},
    };
    return kModels;
}

const Model* findModel(const std::string& name)
{
    // Exact, case-sensitive match against the bare name or "Tessaly " + name; the first hit wins.
    for (const Model& m : models())
        if (name == m.name || name == m.makeAndModel())
            return &m;
    return nullptr;
}

// ownSize marks the three sizes the PPD source must define with #media; index 3 (A4) is what
// defaultMediaSize returns.
const std::vector<MediaSize>& mediaSizes()
{
    // Sizes of the printer's paper table. The long-edge fed sizes are A5 and
    // JIS B6 turned sideways; 16K is 185 x 260 mm.
    static const std::vector<MediaSize> kSizes = {
        {"Letter", "US Letter", "na_letter_8.5x11in", 612, 792, false},
        {"Legal", "US Legal", "na_legal_8.5x14in", 612, 1008, false},
        {"Executive", "Executive", "na_executive_7.25x10.5in", 522, 756, false},
        {"A4", "A4", "iso_a4_210x297mm", 595, 842, false},
        {"A5", "A5", "iso_a5_148x210mm", 420, 595, false},
        {"A6", "A6", "iso_a6_105x148mm", 297, 420, false},
        {"B5", "JIS B5", "jis_b5_182x257mm", 516, 729, false},
        {"B6", "JIS B6", "jis_b6_128x182mm", 363, 516, false},
        {"16K", "16K (185 x 260 mm)", "om_16k_185x260mm", 524, 737, true},
        {"A5LEF", "A5 Long Edge Feed", "om_a5-lef_210x148mm", 595, 420, true},
        {"B6LEF", "JIS B6 Long Edge Feed", "om_b6-lef_182x128mm", 516, 363, true},
    };
    return kSizes;
}

int defaultMediaSize()
{
    // Index into kSizes, so reordering that table must move this number along with A4.
    return 3;  // A4
}

const MediaSize* findMediaByPwg(const std::string& pwgName)
{
    // Exact comparison with the IPP keyword: "iso_a4_210x297mm" finds A4; anything else gives
    // null.
    for (const MediaSize& m : mediaSizes())
        if (pwgName == m.pwgName)
            return &m;
    return nullptr;
}

// The entry with cupsMediaType 0 is the one the PPD marks as default.
const std::vector<MediaType>& mediaTypes()
{
    // cupsMediaType 0 is plain paper, 1..4 the printer's other media codes.
    static const std::vector<MediaType> kTypes = {
        {0, "Plain", "Plain Paper", "stationery"},
        {1, "Thick", "Thick Paper", "stationery-heavyweight"},
        {2, "Covers", "Covers", "cardstock"},
        {3, "Thin", "Thin Paper", "stationery-lightweight"},
        {4, "Labels", "Labels", "labels"},
    };
    return kTypes;
}

const std::vector<Option>& options()
{
    // buildOptions runs once, so pointers from findOption stay valid for the program's life.
    static const std::vector<Option> kOptions = buildOptions();
    return kOptions;
}

const Option* findOption(const Model& model, const std::string& keyword)
{
    // First option with the keyword that the model carries: "ColorModel" gives the Mono entry for
    // a mono model and the Colour entry for a colour one.
    for (const Option& o : options())
        if (o.keyword == keyword && offers(model, o))
            return &o;
    return nullptr;
}

bool offers(const Model& model, const Option& option)
{
    switch (option.family) {
    case Family::All: return true;
    case Family::Mono: return !model.colour;
    case Family::Colour: return model.colour;
    }
    // Reached only by a Family value outside the three named ones.
    return false;
}

}  // namespace zeltrak::models
