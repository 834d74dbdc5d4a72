// The whole-page 1-bit planes of one page, filled by the lanes.
#include "PagePlanes.h"

namespace zeltrak::filter {

PagePlanes::PagePlanes(int w, int h, bool isColour) : width(w), lines(h), colour(isColour)
{
    plane[K].assign(planeBytes(), 0);
    if (colour)
        for (Plane p : {C, M, Y})
            plane[p].assign(planeBytes(), 0);
}

}  // namespace zeltrak::filter
