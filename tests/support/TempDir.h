// Temporary directories of the tests under /tmp.
#pragma once

#include <string>

namespace testsupport {

// A fresh directory under /tmp (mode 0755, so lp can look inside), removed
// with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// A fresh directory /tmp/zeltrak-TAG.XXXXXX that stays after the test, as
// evidence of what the programs under test left; "" on failure.
std::string make_temp_dir(const std::string& tag);

}  // namespace testsupport
