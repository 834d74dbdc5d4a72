// Relocation of the fixed paths under a test root.
#include "SystemPaths.h"

#include <cstdlib>

namespace zeltrak::paths {

std::string resolve(const std::string& path)
{
#ifdef ZELTRAK_TEST_ROOT
    const char* root = std::getenv("ZELTRAK_ROOT");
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

}  // namespace zeltrak::paths
