// The printer models and what each offers: paper sizes, margins,
// resolutions, colour modes and the options the filter reads. The PPDs are
// written from this table, and the Printer Application builds its drivers
// from it, so both front ends offer the same choices under the same words.
#pragma once

#include <string>
#include <vector>

namespace zeltrak::models {

// Which models carry an entry.
enum class Family { All, Mono, Colour };

struct MediaSize {
    const char* name;        // PageSize choice keyword
    const char* text;        // its text, as the PPD shows it
    const char* pwgName;     // the IPP media keyword
    int widthPt;             // paper size in points, as the PPD gives it
    int lengthPt;
    bool ownSize;            // not one CUPS names: the PPD source defines it
};

struct Choice {
    std::string keyword;     // the word the filter compares
    std::string text;
    std::string code;        // PostScript of the choice (most have none)
};

struct Option {
    std::string keyword;     // PPD keyword and filter option key
    std::string text;
    std::string group;       // "Keyword/Text" of the PPD group
    bool boolean = false;    // Boolean, else PickOne
    int order = 30;
    Family family = Family::All;
    std::vector<Choice> choices;
    int defaultChoice = 0;   // index into choices
    // Choice pairs that cannot go together, each "*Keyword choice *Keyword
    // choice" (the PPD's UIConstraints, listed after this option).
    std::vector<std::string> constraints;
    // The IPP attribute of the Printer Application, "" when it has none
    // (the option is set through a standard attribute or not at all).
    std::string ippName;

    const Choice& defaultValue() const { return choices[size_t(defaultChoice)]; }
};

struct Model {
    const char* name;        // "Vireo PC410DN"
    const char* fileName;    // PCFileName
    const char* product;     // Product attribute (with parentheses)
    const char* deviceId;    // IEEE 1284 device ID the printer reports
    bool colour;
    bool duplexUnit;         // prints both sides itself; else the user turns the stack

    std::string makeAndModel() const { return std::string("Tessaly ") + name; }
};

inline constexpr const char* kManufacturer = "Tessaly";

// The print head images the paper width less 99 pixels at 600 dpi on each
// side and the full paper length.
inline constexpr double kSideMarginPt = 11.88;
// Custom sizes: 3 x 5 in up to 8.5 x 14 in.
inline constexpr int kMinCustomWidthPt = 216, kMinCustomLengthPt = 360;
inline constexpr int kMaxCustomWidthPt = 612, kMaxCustomLengthPt = 1008;
inline constexpr int kPagesPerMinute = 30;

const std::vector<Model>& models();
// The model of a make-and-model or model name ("Tessaly Vireo PB41DN" or
// "Vireo PB41DN"), null when unknown.
const Model* findModel(const std::string& name);

const std::vector<MediaSize>& mediaSizes();
int defaultMediaSize();                  // index into mediaSizes()
const MediaSize* findMediaByPwg(const std::string& pwgName);

// Media types: cupsMediaType of the raster (the printer's media code).
struct MediaType {
    int cupsMediaType;
    const char* keyword;     // PPD choice
    const char* text;
    const char* pwgName;     // IPP media-type keyword
};
const std::vector<MediaType>& mediaTypes();

inline constexpr int kResolutions[] = {600, 1200};

// Every option, in the order the PPD lists them within their groups.
const std::vector<Option>& options();
// The model's option of this keyword, null when it has none.
const Option* findOption(const Model& model, const std::string& keyword);
// Whether a model carries the option.
bool offers(const Model& model, const Option& option);

}  // namespace zeltrak::models
