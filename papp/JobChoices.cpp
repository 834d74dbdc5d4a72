// A job's settings in the words the filter reads.
#include "JobChoices.h"

#include "VendorOption.h"

#include <algorithm>
#include <sstream>

namespace zeltrak::papp {

// A null name, or a PWG name the media table does not know, falls back to "Custom"; a known name
// maps to the table's own size name.
std::string pageSizeChoice(const char* pwgName)
{
    const models::MediaSize* size = pwgName ? models::findMediaByPwg(pwgName) : nullptr;
    return size ? size->name : "Custom";
}

// Long-edge binding maps to DuplexNoTumble and short-edge to DuplexTumble; one-sided and any other
// sides value read as None.
const char* duplexChoice(pappl_sides_t sides)
{
    switch (sides) {
    case PAPPL_SIDES_TWO_SIDED_LONG_EDGE: return "DuplexNoTumble";
    case PAPPL_SIDES_TWO_SIDED_SHORT_EDGE: return "DuplexTumble";
    default: return "None";
    }
}

// Fills m_marked in two passes: first each option the model offers, from the job's vendor
// attribute named by its ippName (an option with no IPP name passes a null value to choiceFor),
// then the keywords the standard attributes and the raster decide, which overwrite any earlier
// entry of the same keyword.
JobChoices::JobChoices(const models::Model& model, const pappl_pr_options_t& options,
                       const cups_page_header2_t& header, bool collate)
    : m_model(model)
{
    for (const models::Option& o : models::options()) {
        if (!models::offers(model, o))
            continue;
        const char* value = o.ippName.empty() ? nullptr
                            : cupsGetOption(o.ippName.c_str(), options.num_vendor, options.vendor);
        m_marked[o.keyword] = choiceFor(o, value);
    }
    // What the standard attributes and the raster itself decide.
    m_marked["DrvResolution"] = header.HWResolution[0] >= 1200 ? "1200dpi" : "600dpi";
    m_marked["Collate"] = collate ? "True" : "False";
    // An 8-bit-per-pixel header is gray; any other depth, such as 24-bit, is taken as RGB.
    m_marked["ColorModel"] = header.cupsBitsPerPixel == 8 ? "Gray" : "RGB";
    m_marked["PageSize"] = pageSizeChoice(options.media.size_name);
    m_marked["Duplex"] = duplexChoice(options.sides);
    std::string mediaType = "Plain";
    // No break: if several entries share the PWG name the last one wins, and an unknown type stays
    // Plain.
    for (const models::MediaType& t : models::mediaTypes())
        if (std::string(options.media.type) == t.pwgName)
            mediaType = t.keyword;
    m_marked["MediaType"] = mediaType;
    // A screen the resolution cannot carry prints as the filter prints it.
    const auto screen = m_marked.find("Screen");
    // Rewritten only after DrvResolution is set above, so the screen is matched to the final
    // resolution.
    if (screen != m_marked.end())
        screen->second = filter::screenAtResolution(screen->second.c_str(), m_marked["DrvResolution"].c_str());
}

const char* JobChoices::marked(const char* keyword) const
{
    auto it = m_marked.find(keyword);
    return it == m_marked.end() ? nullptr : it->second.c_str();
}

// Each constraint is four whitespace-separated words, such as "*Duplex DuplexTumble *MediaType
// Plain"; the first character of each keyword is dropped before lookup, and a constraint matches
// only when both keywords are marked with exactly the named choices.
std::string JobChoices::conflict() const
{
    for (const models::Option& o : models::options()) {
        if (!models::offers(m_model, o))
            continue;
        for (const std::string& c : o.constraints) {
            std::istringstream words(c);
            std::string k1, c1, k2, c2;
            words >> k1 >> c1 >> k2 >> c2;
            // A keyword of fewer than two characters leaves nothing after the star, so such a
            // constraint is skipped.
            if (k1.size() < 2 || k2.size() < 2)
                continue;
            const char* v1 = marked(k1.c_str() + 1);
            const char* v2 = marked(k2.c_str() + 1);
            if (v1 && v2 && c1 == v1 && c2 == v2)
                return c;
        }
    }
    return {};
}

// Starts from the custom-size maximum and raises each dimension separately to the largest table
// size, so width and length may come from different sizes.
void JobChoices::largestMedia(unsigned& widthPt, unsigned& lengthPt) const
{
    widthPt = unsigned(models::kMaxCustomWidthPt);
    lengthPt = unsigned(models::kMaxCustomLengthPt);
    for (const models::MediaSize& m : models::mediaSizes()) {
        widthPt = std::max(widthPt, unsigned(m.widthPt));
        lengthPt = std::max(lengthPt, unsigned(m.lengthPt));
    }
}

}  // namespace zeltrak::papp
