// The process-wide choice between the library and the tool behaviours.
#include "common/Variant.h"

#include "common/Log.h"

#include <atomic>

namespace zeltrak {

namespace {
std::atomic<Variant> gVariant{Variant::Library};
}

Variant variant()
{
    return gVariant.load(std::memory_order_relaxed);
}

void set_variant(Variant v)
{
    gVariant.store(v, std::memory_order_relaxed);
    log_reset_settings(v);
}

}  // namespace zeltrak
