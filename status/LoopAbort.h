// LoopAbort: the stop request of a polling thread, with sleeps that end as soon as it is set.
#pragma once

#include "common/Export.h"

#include <condition_variable>
#include <mutex>

// The owner sets it; the loop sees it between steps and within its sleeps,
// and clears it on leaving as its acknowledgement.
class ZELTRAK_EXPORT LoopAbort {
public:
    void set();
    bool isSet() const;
    void clear();
    // Sleeps ms milliseconds, or less when the request comes meanwhile;
    // whether it is set.
    bool sleep_ms(unsigned ms);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_set = false;
};
