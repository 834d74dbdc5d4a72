// The colour engine instances of a page's four lanes.
#include "LaneEngines.h"

namespace zeltrak::filter {

bool LaneEngines::open(const JobOptions& opt, bool colour, int lineWidth, int hwResolution)
{
    const ColorEngine& e = m_engine;
    m_open = true;
    for (int k = 0; k < kLanes; ++k) {
        // Each lane gets its own record with its own lock and commit callbacks; the instance keeps
        // using it, so it stays in m_record until close().
        m_record[k] = makeEngineRecord(opt, colour, lineWidth, hwResolution, laneLockCallback(k),
                                       laneCommitCallback(k, opt.duplexMode != 0));
        makeAdjustRecord(opt, colour, m_adjust[k]);
        m_handles[k] = e.InitKOLRIS(&m_record[k]);
        // Stops at the first failure with m_open already set, so close() ends the instances opened
        // so far; lanes not reached keep handle -1.
        if (m_handles[k] < 0)
            return false;
    }
    for (int k = 0; k < kLanes; ++k)
        e.StartAdjustJob(m_handles[k], m_adjust[k]);
    for (int k = 0; k < kLanes; ++k)
        e.CreateKOLRIS(m_handles[k]);
    // UpdateScreenThread may be absent from the engine, in which case this step is skipped;
    // otherwise each lane is told its index among kLanes.
    if (e.UpdateScreenThread)
        for (int k = 0; k < kLanes; ++k)
            if (e.UpdateScreenThread(m_handles[k], kLanes, k) < 0)
                return false;
    for (int k = 0; k < kLanes; ++k)
        e.UpdateScreenTonerTRC(m_handles[k], opt.tonerMode, 0);
    return true;
}

void LaneEngines::close()
{
    if (!m_open)
        return;
    for (long& h : m_handles) {
        if (h >= 0 && m_engine.EndKOLRIS)
            m_engine.EndKOLRIS(h);
        // With every handle reset to -1 and m_open cleared, a second close() from the destructor
        // ends nothing twice.
        h = -1;
    }
    m_open = false;
}

}  // namespace zeltrak::filter
