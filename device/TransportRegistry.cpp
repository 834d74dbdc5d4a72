// The factory table of transport kinds, filled with the built-in ones on first use.
#include "device/TransportRegistry.h"

#include "device/BuiltinTransports.h"
#include "device/DeviceIO.h"

#include <mutex>

namespace {

// A handful of kinds at most; a plain array keeps library-internal templates
// out of the exported symbol table.
struct Entry {
    int type;
    DeviceIOFactory factory;
};
constexpr int kMaxKinds = 8;
Entry gEntries[kMaxKinds];
int gCount = 0;
std::mutex gMutex;

Entry* find(int type)
{
    for (int i = 0; i < gCount; ++i) {
        if (gEntries[i].type == type)
            return &gEntries[i];
    }
    return nullptr;
}

DeviceIOFactory exchange(int type, DeviceIOFactory factory)
{
    std::lock_guard<std::mutex> guard(gMutex);
    Entry* entry = find(type);
    DeviceIOFactory previous = entry ? entry->factory : nullptr;
    if (entry && factory) {
        entry->factory = factory;
    } else if (entry) {
        *entry = gEntries[--gCount];
    } else if (factory && gCount < kMaxKinds) {
        gEntries[gCount++] = Entry{type, factory};
    }
    return previous;
}

// The built-in kinds go in before anything else touches the table.
void ensure_builtins()
{
    static std::once_flag once;
    std::call_once(once, [] { zeltrak::register_builtin_transports(&exchange); });
}

}  // namespace

DeviceIOFactory register_transport(int type, DeviceIOFactory factory)
{
    ensure_builtins();
    return exchange(type, factory);
}

DeviceIO* create_transport(int type, zeltrak::Variant variant)
{
    ensure_builtins();
    DeviceIOFactory factory = nullptr;
    {
        std::lock_guard<std::mutex> guard(gMutex);
        if (Entry* entry = find(type))
            factory = entry->factory;
    }
    return factory ? factory(variant) : nullptr;
}
