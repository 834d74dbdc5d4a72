// The whole-page 1-bit planes of one page, filled by the lanes.
#include "PagePlanes.h"

#include <new>
#include <sys/mman.h>

namespace zeltrak::filter {

PagePlanes::PagePlanes(int w, int h, bool isColour) : width(w), lines(h), colour(isColour)
{
    const size_t bytes = planeBytes();
    if (bytes == 0)
        return;
    for (Plane p : {C, M, Y, K}) {
        if (!colour && p != K)
            continue;
        // Anonymous pages read as zero (white) and are backed only once
        // written.
        void* at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (at == MAP_FAILED) {
            release();
            throw std::bad_alloc();
        }
        plane[p] = {static_cast<uint8_t*>(at), bytes};
    }
}

PagePlanes::~PagePlanes()
{
    release();
}

void PagePlanes::release()
{
    for (auto& p : plane) {
        if (!p.empty())
            ::munmap(p.data(), p.size());
        p = {};
    }
}

}  // namespace zeltrak::filter
