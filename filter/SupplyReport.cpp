// Toner levels as CUPS marker attributes and printer state codes as printer-state-reasons.
#include "SupplyReport.h"

#include "status/PrinterStatus.h"

#include <algorithm>
#include <iterator>

namespace zeltrak::filter {

namespace {

struct Marker {
    size_t offset;      // of the toner byte in the status block
    const char* colour;
    const char* name;
};

// Colour models in the order of their planes; mono models have the last only.
constexpr Marker kMarkers[] = {
    {offsetof(PRINTER_STATUS, TonelStatusLevelC), "#00FFFF", "Cyan Toner"},
    {offsetof(PRINTER_STATUS, TonelStatusLevelM), "#FF00FF", "Magenta Toner"},
    {offsetof(PRINTER_STATUS, TonelStatusLevelY), "#FFFF00", "Yellow Toner"},
    {offsetof(PRINTER_STATUS, TonelStatusLevelK), "#000000", "Black Toner"},
};

// Printer state codes and the reasons they stand for. The suffix follows the
// printer's own class of the state: a printer that still prints ("toner
// end" lets it go on) warns or reports, one that stopped has an error.
struct StateReason {
    unsigned char first, last;  // state codes
    const char* reason;
};

constexpr StateReason kStateReasons[] = {
    {129, 129, "toner-low-report"},
    {127, 128, "toner-empty-warning"},
    {198, 198, "toner-empty-warning"},
    {197, 197, "marker-supply-missing-error"},
    {134, 134, "opc-near-eol-report"},
    {204, 204, "opc-life-over-error"},
    {188, 192, "media-jam-error"},
    {193, 193, "cover-open-error"},
};

}  // namespace

int markerLevel(unsigned char toner)
{
    if (toner & 0x80)
        return kMarkerLevelUnknown;
    return std::min<int>(toner, 100);
}

std::vector<int> tonerLevels(const unsigned char* block, bool colourModel)
{
    const Marker* first = colourModel ? std::begin(kMarkers) : std::end(kMarkers) - 1;
    std::vector<int> levels;
    for (const Marker* m = first; m != std::end(kMarkers); ++m)
        levels.push_back(markerLevel(block[m->offset]));
    return levels;
}

std::string markerAttributesLine(const unsigned char* block, bool colourModel)
{
    const Marker* first = colourModel ? std::begin(kMarkers) : std::end(kMarkers) - 1;
    std::string colours, levels, names, types;
    for (const Marker* m = first; m != std::end(kMarkers); ++m) {
        const char* comma = m == first ? "" : ",";
        colours += comma + std::string(m->colour);
        levels += comma + std::to_string(markerLevel(block[m->offset]));
        // Quoted: the scheduler reads the line as options, and the names hold blanks.
        names += comma + ("\"" + std::string(m->name) + "\"");
        types += comma + std::string("toner");
    }
    return "ATTR: marker-colors=" + colours + " marker-levels=" + levels + " marker-names=" + names +
           " marker-types=" + types;
}

const std::vector<std::string>& supplyReasons()
{
    static const std::vector<std::string> reasons = [] {
        std::vector<std::string> all;
        for (const StateReason& s : kStateReasons)
            if (std::find(all.begin(), all.end(), s.reason) == all.end())
                all.push_back(s.reason);
        return all;
    }();
    return reasons;
}

std::vector<std::string> activeReasons(const unsigned char* block)
{
    const unsigned char state = block[offsetof(PRINTER_STATUS, PrinterStatus)];
    std::vector<std::string> active;
    for (const std::string& reason : supplyReasons())
        for (const StateReason& s : kStateReasons)
            if (reason == s.reason && state >= s.first && state <= s.last) {
                active.push_back(reason);
                break;
            }
    return active;
}

std::vector<std::string> SupplyReport::update(const unsigned char* block)
{
    std::vector<std::string> lines;
    std::string attributes = markerAttributesLine(block, m_colour);
    if (!m_reported || attributes != m_lastAttributes)
        lines.push_back(attributes);
    std::vector<std::string> active = activeReasons(block);
    for (const std::string& reason : supplyReasons()) {
        const bool now = std::find(active.begin(), active.end(), reason) != active.end();
        const bool before = std::find(m_lastReasons.begin(), m_lastReasons.end(), reason) != m_lastReasons.end();
        if (!m_reported || now != before)
            lines.push_back(std::string("STATE: ") + (now ? "+" : "-") + reason);
    }
    m_reported = true;
    m_lastAttributes = std::move(attributes);
    m_lastReasons = std::move(active);
    return lines;
}

}  // namespace zeltrak::filter
