// The printer's toner levels and problems told to CUPS: marker attributes and
// printer-state-reasons made from the status block of the device ID.
#pragma once

#include <string>
#include <vector>

namespace zeltrak::filter {

// CUPS's "marker-levels" value for a level the printer does not know.
inline constexpr int kMarkerLevelUnknown = -2;

// A toner byte of the status block as a "marker-levels" value: 0-100 (the
// printer's 101-127 are read as full), kMarkerLevelUnknown when bit 7 is set.
int markerLevel(unsigned char toner);

// The toner levels of the status block as markerLevel() values: cyan,
// magenta, yellow and black for a colour model, black only for a mono one.
std::vector<int> tonerLevels(const unsigned char* block, bool colourModel);

// The "ATTR:" line with marker-colors, marker-levels, marker-names and
// marker-types of the status block (kStatusBlockSize bytes): cyan, magenta,
// yellow and black toner for a colour model, black only for a mono one.
std::string markerAttributesLine(const unsigned char* block, bool colourModel);

// The printer-state-reasons (with their -warning/-error suffix) the printer
// state code of the block stands for; the reasons this report manages are
// kept in the order of supplyReasons().
std::vector<std::string> activeReasons(const unsigned char* block);

// Every printer-state-reason this report sets or clears.
const std::vector<std::string>& supplyReasons();

// What one job has told CUPS so far: the first block gives the marker line
// and a "STATE: +reason" or "STATE: -reason" line for every managed reason
// (clearing what an earlier job left); later blocks give only what changed.
class SupplyReport {
public:
    explicit SupplyReport(bool colourModel) : m_colour(colourModel) {}

    // The stderr lines (without line breaks) for a decoded status block.
    std::vector<std::string> update(const unsigned char* block);

private:
    bool m_colour;
    bool m_reported = false;
    std::string m_lastAttributes;
    std::vector<std::string> m_lastReasons;
};

}  // namespace zeltrak::filter
