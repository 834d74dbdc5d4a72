// Free-space check of the file system that holds a path.
#include "common/DiskSpace.h"

#include "common/Log.h"
#include "common/Variant.h"

#include <cstdio>
#include <sys/statfs.h>

namespace {

void report(zeltrak::Variant variant, long megabytes)
{
    if (variant == zeltrak::Variant::Tool)
        std::fprintf(stderr, "device space:%ld M\n", megabytes);
    else
        pklog("device space:%ld M", megabytes);
}

}  // namespace

bool is_disk_no_space(const char* path, unsigned int requiredMb)
{
    const zeltrak::Variant variant = zeltrak::variant();
    struct statfs fs {};
    // A null path or a failed statfs reports requiredMb as if it were free and answers "enough
    // room", so a failed query never blocks the caller.
    if (!path || statfs(path, &fs) != 0) {
        report(variant, static_cast<long>(requiredMb));
        return false;
    }
    // f_bavail counts blocks open to unprivileged users. The product is taken in 64 bits, and >>20
    // rounds down to whole megabytes: 1.9 MiB free counts as 1.
    unsigned long long freeBytes = static_cast<unsigned long long>(fs.f_bavail) * static_cast<unsigned long long>(fs.f_bsize);
    long freeMb = static_cast<long>(freeBytes >> 20);
    report(variant, freeMb);
    // With 1 MB free and requiredMb 2, 1 < 2 gives true.
    return static_cast<unsigned long long>(freeMb) < requiredMb;
}
