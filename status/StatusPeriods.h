// The paces of the status threads: device polls and list refreshes, and the readers' tick.
#pragma once

namespace zeltrak::status {

// Between two device polls of the current printer: 6 s.
unsigned poll_period_ms();
// One tick of a watcher or reader: 1 s; every sixth tick refreshes the list.
unsigned tick_ms();
// The tick counter runs 0..60 and wraps to 0.
constexpr int kLastTick = 60;
constexpr int kTicksPerRefresh = 6;

}  // namespace zeltrak::status
