// The private root ($ZELTRAK_ROOT) under which test builds relocate the fixed system paths.
#pragma once

#include <string>

namespace testsupport {

// Sets ZELTRAK_ROOT (or removes it for "") for the lifetime of the object.
class ScopedRoot {
public:
    explicit ScopedRoot(const std::string& root);
    ~ScopedRoot();
    ScopedRoot(const ScopedRoot&) = delete;
    ScopedRoot& operator=(const ScopedRoot&) = delete;

private:
    std::string m_old;
    bool m_had = false;
};

// True in builds that relocate the fixed system paths under $ZELTRAK_ROOT.
bool relocation_built_in();

}  // namespace testsupport
