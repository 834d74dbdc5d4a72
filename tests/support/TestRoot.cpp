// Setting and restoring $ZELTRAK_ROOT.
#include "TestRoot.h"

#include <cstdlib>

namespace testsupport {

ScopedRoot::ScopedRoot(const std::string& root)
{
    // Whether the variable existed is kept apart from its value, so a variable that was unset is
    // unset again rather than set to an empty string.
    if (const char* old = std::getenv("ZELTRAK_ROOT")) {
        m_had = true;
        m_old = old;
    }
    if (root.empty())
        unsetenv("ZELTRAK_ROOT");
    else
        setenv("ZELTRAK_ROOT", root.c_str(), 1);
}

ScopedRoot::~ScopedRoot()
{
    if (m_had)
        setenv("ZELTRAK_ROOT", m_old.c_str(), 1);
    else
        unsetenv("ZELTRAK_ROOT");
}

// Decided at compile time by whether ZELTRAK_TEST_ROOT is defined; its value is not used.
bool relocation_built_in()
{
#ifdef ZELTRAK_TEST_ROOT
    return true;
#else
    return false;
#endif
}

}  // namespace testsupport
