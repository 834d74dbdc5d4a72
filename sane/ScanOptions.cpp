// The scanner's options and their checks.
#include "sane/ScanOptions.h"

#include <sane/saneopts.h>

#include <cstring>
#include <initializer_list>

namespace zeltrak::sane {

namespace {

constexpr const char* kColorName = "Color";
constexpr const char* kGrayName = "Gray";
constexpr const char* kLineartName = "Lineart";
constexpr const char* kFlatbed = "Flatbed";
constexpr const char* kJpeg = "JPEG";
constexpr const char* kNone = "None";

// Zero-ended lists, as SANE string-list constraints require. The first entry of each list is the
// default the constructor sets.
const SANE_String_Const kModes[] = {kColorName, kGrayName, kLineartName, nullptr};
const SANE_String_Const kSources[] = {kFlatbed, nullptr};
const SANE_String_Const kCompressions[] = {kJpeg, kNone, nullptr};

constexpr int kDefaultDpi = 300;

SANE_Option_Descriptor group(const char* title)
{
    // Group entries carry only a title; control refuses them.
    SANE_Option_Descriptor d {};
    d.name = "";
    d.title = title;
    d.desc = "";
    d.type = SANE_TYPE_GROUP;
    d.cap = 0;
    d.constraint_type = SANE_CONSTRAINT_NONE;
    return d;
}

SANE_Option_Descriptor option(const char* name, const char* title, const char* desc, SANE_Value_Type type,
                              SANE_Unit unit, SANE_Int size)
{
    SANE_Option_Descriptor d {};
    d.name = name;
    d.title = title;
    d.desc = desc;
    d.type = type;
    d.unit = unit;
    d.size = size;
    // Every option built here can be set and read by software. OPT_NUM_OPTIONS loses SOFT_SELECT
    // afterwards.
    d.cap = SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT;
    d.constraint_type = SANE_CONSTRAINT_NONE;
    return d;
}

SANE_Option_Descriptor string_list(const char* name, const char* title, const char* desc,
                                   const SANE_String_Const* list)
{
    // Size 16 is the buffer size frontends allocate for the value. It matches the 16-byte m_mode,
    // m_source and m_compression buffers, and every listed string is at most 7 characters plus the
    // ending zero.
    SANE_Option_Descriptor d = option(name, title, desc, SANE_TYPE_STRING, SANE_UNIT_NONE, 16);
    d.constraint_type = SANE_CONSTRAINT_STRING_LIST;
    d.constraint.string_list = list;
    return d;
}

bool in_list(const SANE_String_Const* list, const char* value)
{
    // Exact, case-sensitive comparison: "color" does not match "Color".
    for (; *list; ++list)
        if (std::strcmp(*list, value) == 0)
            return true;
    return false;
}

}  // namespace

ScanOptions::ScanOptions()
{
    int n = 0;
    // A SANE word list starts with its count. Resolutions 100, 200, 300, 600 and 1200 become {5,
    // 100, 200, 300, 600, 1200}. At most seven values fit the eight-word array.
    for (const int* r = frame_resolutions(); *r && n < 7; ++r)
        m_resolutionList[++n] = *r;
    m_resolutionList[0] = n;
    // The geometry ranges run from 0 to the largest paper width or height, as SANE_Fixed mm.
    // Quantization 0 allows any value in between.
    m_xRange = {0, SANE_FIX(flatbed_width_mm()), 0};
    m_yRange = {0, SANE_FIX(flatbed_height_mm()), 0};
    // Brightness and contrast are percentages from -100 to 100 in steps of 1, where 0 leaves the
    // image unchanged.
    m_percentRange = {-100, 100, 1};

    m_desc[OPT_NUM_OPTIONS] = option(SANE_NAME_NUM_OPTIONS, SANE_TITLE_NUM_OPTIONS, SANE_DESC_NUM_OPTIONS,
                                     SANE_TYPE_INT, SANE_UNIT_NONE, sizeof(SANE_Word));
    // Read-only: without SOFT_SELECT, control refuses to set it.
    m_desc[OPT_NUM_OPTIONS].cap = SANE_CAP_SOFT_DETECT;
    m_desc[OPT_MODE_GROUP] = group(SANE_TITLE_STANDARD);
    m_desc[OPT_MODE] = string_list(SANE_NAME_SCAN_MODE, SANE_TITLE_SCAN_MODE, SANE_DESC_SCAN_MODE, kModes);
    m_desc[OPT_RESOLUTION] = option(SANE_NAME_SCAN_RESOLUTION, SANE_TITLE_SCAN_RESOLUTION,
                                    SANE_DESC_SCAN_RESOLUTION, SANE_TYPE_INT, SANE_UNIT_DPI, sizeof(SANE_Word));
    m_desc[OPT_RESOLUTION].constraint_type = SANE_CONSTRAINT_WORD_LIST;
    m_desc[OPT_RESOLUTION].constraint.word_list = m_resolutionList;
    m_desc[OPT_SOURCE] = string_list(SANE_NAME_SCAN_SOURCE, SANE_TITLE_SCAN_SOURCE, SANE_DESC_SCAN_SOURCE, kSources);

    m_desc[OPT_GEOMETRY_GROUP] = group(SANE_TITLE_GEOMETRY);
    const char* names[] = {SANE_NAME_SCAN_TL_X, SANE_NAME_SCAN_TL_Y, SANE_NAME_SCAN_BR_X, SANE_NAME_SCAN_BR_Y};
    const char* titles[] = {SANE_TITLE_SCAN_TL_X, SANE_TITLE_SCAN_TL_Y, SANE_TITLE_SCAN_BR_X, SANE_TITLE_SCAN_BR_Y};
    const char* descs[] = {SANE_DESC_SCAN_TL_X, SANE_DESC_SCAN_TL_Y, SANE_DESC_SCAN_BR_X, SANE_DESC_SCAN_BR_Y};
    for (int i = 0; i < 4; ++i) {
        SANE_Option_Descriptor& d = m_desc[OPT_TL_X + i];
        d = option(names[i], titles[i], descs[i], SANE_TYPE_FIXED, SANE_UNIT_MM, sizeof(SANE_Word));
        d.constraint_type = SANE_CONSTRAINT_RANGE;
        // Even indexes (tl-x, br-x) use the width range, and odd indexes use the height range.
        d.constraint.range = i % 2 == 0 ? &m_xRange : &m_yRange;
    }

    m_desc[OPT_ENHANCEMENT_GROUP] = group(SANE_TITLE_ENHANCEMENT);
    m_desc[OPT_BRIGHTNESS] = option(SANE_NAME_BRIGHTNESS, SANE_TITLE_BRIGHTNESS, SANE_DESC_BRIGHTNESS,
                                    SANE_TYPE_INT, SANE_UNIT_PERCENT, sizeof(SANE_Word));
    m_desc[OPT_CONTRAST] = option(SANE_NAME_CONTRAST, SANE_TITLE_CONTRAST, SANE_DESC_CONTRAST, SANE_TYPE_INT,
                                  SANE_UNIT_PERCENT, sizeof(SANE_Word));
    for (int i : {OPT_BRIGHTNESS, OPT_CONTRAST}) {
        m_desc[i].constraint_type = SANE_CONSTRAINT_RANGE;
        m_desc[i].constraint.range = &m_percentRange;
    }
    m_desc[OPT_COMPRESSION] = string_list("compression", "Transfer compression",
                                          "How the page travels from the scanner: JPEG is faster, None exact.",
                                          kCompressions);
    // Marked advanced, so frontends may hide it.
    m_desc[OPT_COMPRESSION].cap |= SANE_CAP_ADVANCED;

    std::strcpy(m_mode, kColorName);
    std::strcpy(m_source, kFlatbed);
    std::strcpy(m_compression, kJpeg);
    m_resolution = kDefaultDpi;
    // A4 from the corner.
    m_geometry[0] = m_geometry[1] = 0;
    // 210 x 297 mm is A4.
    m_geometry[2] = SANE_FIX(210.0);
    m_geometry[3] = SANE_FIX(297.0);
    m_brightness = m_contrast = 0;
}

const SANE_Option_Descriptor* ScanOptions::descriptor(SANE_Int option) const
{
    // Indexes out of range give nullptr.
    return option >= 0 && option < OPT_COUNT ? &m_desc[option] : nullptr;
}

SANE_Status ScanOptions::control(SANE_Int option, SANE_Action action, void* value, SANE_Int* info)
{
    // Zeroed first so that an error return leaves no stale flags.
    if (info)
        *info = 0;
    // Group entries hold no value and are refused for both get and set.
    if (option < 0 || option >= OPT_COUNT || !value || m_desc[option].type == SANE_TYPE_GROUP)
        return SANE_STATUS_INVAL;
    // A string option points to its buffer, and a numeric option to its SANE_Word. Each non-group
    // option other than OPT_NUM_OPTIONS gets exactly one of the two.
    char* modeLike = option == OPT_MODE ? m_mode : option == OPT_SOURCE ? m_source
                                                 : option == OPT_COMPRESSION ? m_compression : nullptr;
    SANE_Word* word = option == OPT_NUM_OPTIONS ? nullptr
                      : option == OPT_RESOLUTION ? &m_resolution
                      : option >= OPT_TL_X && option <= OPT_BR_Y ? &m_geometry[option - OPT_TL_X]
                      : option == OPT_BRIGHTNESS ? &m_brightness
                      : option == OPT_CONTRAST ? &m_contrast : nullptr;

    if (action == SANE_ACTION_GET_VALUE) {
        if (option == OPT_NUM_OPTIONS)
            *static_cast<SANE_Word*>(value) = OPT_COUNT;
        else if (modeLike)
            std::strcpy(static_cast<char*>(value), modeLike);
        else
            *static_cast<SANE_Word*>(value) = *word;
        return SANE_STATUS_GOOD;
    }
    // SANE_ACTION_SET_AUTO and any other action end here with INVAL.
    if (action != SANE_ACTION_SET_VALUE || !(m_desc[option].cap & SANE_CAP_SOFT_SELECT))
        return SANE_STATUS_INVAL;

    SANE_Int changed = 0;
    if (modeLike) {
        const char* text = static_cast<const char*>(value);
        // A string outside the list gives INVAL and leaves the current value unchanged.
        if (!in_list(m_desc[option].constraint.string_list, text))
            return SANE_STATUS_INVAL;
        std::strcpy(modeLike, text);
    } else {
        SANE_Word v = *static_cast<const SANE_Word*>(value);
        const SANE_Option_Descriptor& d = m_desc[option];
        if (d.constraint_type == SANE_CONSTRAINT_WORD_LIST) {
            bool found = false;
            // The value is compared against words 1..count, so 250 dpi gives INVAL.
            for (SANE_Word i = 1; i <= d.constraint.word_list[0]; ++i)
                found = found || d.constraint.word_list[i] == v;
            if (!found)
                return SANE_STATUS_INVAL;
        } else if (d.constraint_type == SANE_CONSTRAINT_RANGE) {
            const SANE_Range* r = d.constraint.range;
            // Example: tl-x set to -5 mm is clamped to 0, written back into value and flagged
            // INEXACT. An integer brightness of 150 is refused instead.
            const SANE_Word clamped = v < r->min ? r->min : v > r->max ? r->max : v;
            if (clamped != v) {
                if (d.type != SANE_TYPE_FIXED)
                    return SANE_STATUS_INVAL;
                v = clamped;
                changed |= SANE_INFO_INEXACT;
                *static_cast<SANE_Word*>(value) = v;
            }
        }
        *word = v;
    }
    // Source and compression do not change the frame, so only the other options ask the frontend
    // to reload its parameters.
    if (option != OPT_SOURCE && option != OPT_COMPRESSION)
        changed |= SANE_INFO_RELOAD_PARAMS;
    if (info)
        *info = changed;
    return SANE_STATUS_GOOD;
}

FrameChoice ScanOptions::frame_choice() const
{
    FrameChoice c;
    c.dpi = m_resolution;
    // Any text other than Gray or Lineart counts as color.
    c.mode = std::strcmp(m_mode, kGrayName) == 0 ? kGray : std::strcmp(m_mode, kLineartName) == 0 ? kLineart : kColor;
    c.tlx = SANE_UNFIX(m_geometry[0]);
    c.tly = SANE_UNFIX(m_geometry[1]);
    c.brx = SANE_UNFIX(m_geometry[2]);
    c.bry = SANE_UNFIX(m_geometry[3]);
    return c;
}

bool ScanOptions::jpeg_transfer() const
{
    return std::strcmp(m_compression, kJpeg) == 0;
}

int ScanOptions::brightness() const
{
    // Maps -100..100 to 0..100 with integer division: -100 gives 0, 0 gives 50, 100 gives 100, and
    // -99 gives 0.
    return (m_brightness + 100) / 2;
}

int ScanOptions::contrast() const
{
    // Same scaling as brightness: -100 gives 0, 0 gives 50.
    return (m_contrast + 100) / 2;
}

}  // namespace zeltrak::sane
