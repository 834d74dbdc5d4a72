// The colour engine instances of a page's four lanes: opened with the page's
// parameters before the lanes start, closed once they are done.
#pragma once

#include "ColorEngine.h"
#include "JobOptions.h"
#include "PageLanes.h"

namespace zeltrak::filter {

class LaneEngines {
public:
    explicit LaneEngines(const ColorEngine& engine) : m_engine(engine) {}
    ~LaneEngines() { close(); }
    LaneEngines(const LaneEngines&) = delete;
    LaneEngines& operator=(const LaneEngines&) = delete;

    // Opens one instance per lane, starts its adjustment and screen and sets
    // the toner mode. False when an instance fails to open or to start its
    // screen (what was opened is closed by close() or the destructor).
    bool open(const JobOptions& opt, bool colour, int lineWidth, int hwResolution);
    // Ends every open instance; the engine may still hand out lines here.
    void close();

    const long* handles() const { return m_handles; }

private:
    const ColorEngine& m_engine;
    // The records live as long as the instances that were given them.
    KolrisParam m_record[kLanes]{};
    int m_adjust[kLanes][KOLRIS_ADJUST_INTS]{};
    long m_handles[kLanes] = {-1, -1, -1, -1};
    bool m_open = false;
};

}  // namespace zeltrak::filter
