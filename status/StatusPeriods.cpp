// Status thread paces; test builds may shorten them so a test need not wait real seconds.
#include "status/StatusPeriods.h"

#include "common/SystemPaths.h"

namespace zeltrak::status {

unsigned poll_period_ms()
{
    return paths::testPeriodMs("ZELTRAK_STATUS_POLL_MS", 6000);
}

unsigned tick_ms()
{
    return paths::testPeriodMs("ZELTRAK_STATUS_TICK_MS", 1000);
}

}  // namespace zeltrak::status
