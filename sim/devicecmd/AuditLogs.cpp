// The three audit logs: append, then drop the oldest beyond the limit.
#include "AuditLogs.h"

namespace zeltrak::sim::devicecmd {

namespace {

template <typename Entry>
void append(std::vector<Entry>& log, const Entry& entry)
{
    log.push_back(entry);
    if (log.size() > kMaxLogEntries)
        log.erase(log.begin(), log.begin() + static_cast<long>(log.size() - kMaxLogEntries));
}

}  // namespace

void log_print(SecurityState& state, const PrintLogEntry& entry)
{
    append(state.printLog, entry);
}

void log_login(SecurityState& state, const LoginLogEntry& entry)
{
    append(state.loginLog, entry);
}

void log_function(SecurityState& state, const FunctionLogEntry& entry)
{
    append(state.functionLog, entry);
}

}  // namespace zeltrak::sim::devicecmd
