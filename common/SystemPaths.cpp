// Relocation of the fixed paths under a test root.
#include "SystemPaths.h"

#include <cstdlib>

namespace zeltrak::paths {

std::string resolve(const std::string& path)
{
#ifdef ZELTRAK_TEST_ROOT
    const char* root = std::getenv("ZELTRAK_ROOT");
    // Only absolute paths move. With the root "/t", "/tmp/x" becomes "/t/tmp/x". An unset or empty
    // root leaves every path unchanged.
    if (root && *root && !path.empty() && path[0] == '/')
        return std::string(root) + path;
#endif
    return path;
}

const char* testSetting(const char* name)
{
#ifdef ZELTRAK_TEST_ROOT
    return std::getenv(name);
#else
    (void)name;
    return nullptr;
#endif
}

unsigned testPeriodMs(const char* name, unsigned defaultMs)
{
    const char* value = testSetting(name);
    if (!value || !*value)
        return defaultMs;
    long ms = std::strtol(value, nullptr, 10);
    // Accepts 1 ms up to one day. Zero, negatives, unreadable text and larger values give
    // defaultMs.
    return ms > 0 && ms <= 24L * 3600 * 1000 ? static_cast<unsigned>(ms) : defaultMs;
}

}  // namespace zeltrak::paths
