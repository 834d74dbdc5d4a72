// Resolving device URIs through the CUPS client.
#include "device/CupsUri.h"

#include <cups/cups.h>

#include <cstddef>
#include <dlfcn.h>

namespace {

// libcups exports its URI resolver (the one its backends use for "dnssd://"
// URIs) without declaring it in the public headers, so it is looked up at run
// time: a libcups without it makes resolution fail instead of the load.
using ResolveFn = const char* (*)(const char* uri, char* out, size_t size, int options,
                                  int (*cancel)(void* context), void* context);

ResolveFn find_resolver()
{
    // Asked of the very libcups this library is linked with, which need not
    // be in the global scope when a program loads us with RTLD_LOCAL.
    Dl_info info {};
    if (dladdr(reinterpret_cast<void*>(&cupsServer), &info) && info.dli_fname) {
        if (void* cups = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD)) {
            void* fn = dlsym(cups, "_httpResolveURI");
            dlclose(cups);
            if (fn)
                return reinterpret_cast<ResolveFn>(fn);
        }
    }
    return reinterpret_cast<ResolveFn>(dlsym(RTLD_DEFAULT, "_httpResolveURI"));
}

ResolveFn resolver()
{
    static ResolveFn fn = find_resolver();
    return fn;
}

}  // namespace

int cups_resolve_uri(const char* uri, char* out, int size)
{
    if (!uri || !out || size <= 0)
        return -1;
    ResolveFn fn = resolver();
    if (!fn)
        return -1;
    return fn(uri, out, static_cast<size_t>(size), 0, nullptr, nullptr) ? 0 : -1;
}
