// Look-ups into a job stream's PJL header.
#include "JobStream.h"

namespace zeltrak::sim {

namespace {

const std::string* find_last(const std::vector<KeyValue>& pairs, std::string_view name)
{
    // A later line overrides an earlier one, as on the printer.
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
        if (it->first == name)
            return &it->second;
    return nullptr;
}

}  // namespace

const std::string* JobStream::setting(std::string_view name) const
{
    return find_last(settings, name);
}

const std::string* JobStream::job_attr(std::string_view key) const
{
    return find_last(job_attrs, key);
}

bool JobStream::encryption_on() const
{
    const std::string* v = setting("GDIEM");
    return v && *v == "1";
}

}  // namespace zeltrak::sim
