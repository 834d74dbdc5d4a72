// The simulated printer's device settings: the data area every get answers, changed by its set.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace zeltrak::sim::devicecmd {

// Keyed by command and the sub-code of the get that reads the setting; each
// value is the full data area of that get. Starts with plausible values.
class SettingsStore {
public:
    explicit SettingsStore(const std::string& modelName = "");

    static uint32_t key(uint16_t command, uint8_t getSubCode) { return static_cast<uint32_t>(command) << 8 | getSubCode; }

    // The data area a get answers with; empty for a pair the store has none for.
    std::vector<uint8_t> get(uint16_t command, uint8_t getSubCode) const;

    // Stores a set's data under the get that reads it; false when no get
    // reads what this set writes.
    bool store(uint16_t command, uint8_t setSubCode, std::span<const uint8_t> data);

    // Replaces one stored data area (state file); ignored for pairs without one.
    void put(uint32_t key, std::vector<uint8_t> value);
    const std::map<uint32_t, std::vector<uint8_t>>& all() const { return m_values; }

    // What printing and maintenance change.
    void count_printed_pages(unsigned pages);
    void count_copies(unsigned copies);
    void reset_toner();
    void reset_drum();

private:
    std::map<uint32_t, std::vector<uint8_t>> m_values;
};

}  // namespace zeltrak::sim::devicecmd
