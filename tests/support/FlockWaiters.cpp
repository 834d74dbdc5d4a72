// Finding blocked flock waiters of a file in /proc/locks.
#include "FlockWaiters.h"

#include "Files.h"

#include <sstream>
#include <sys/stat.h>

namespace testsupport {

// Matches by inode number. Each blocked entry in /proc/locks carries "->", and its device:inode
// field ends in ":" plus the number, as "08:02:1234" for inode 1234. A path that cannot be stat'ed
// gives false.
bool has_blocked_flock_waiter(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return false;
    const std::string inode = ":" + std::to_string(st.st_ino);
    std::istringstream locks(read_file("/proc/locks"));
    std::string line;
    while (std::getline(locks, line)) {
        if (line.find("->") == std::string::npos || line.find("FLOCK") == std::string::npos)
            continue;
        std::istringstream fields(line);
        std::string field;
        while (fields >> field) {
            // The field must be longer than the suffix, so a field holding only ":1234" does not
            // match.
            if (field.size() > inode.size() && field.compare(field.size() - inode.size(), inode.size(), inode) == 0)
                return true;
        }
    }
    return false;
}

}  // namespace testsupport
