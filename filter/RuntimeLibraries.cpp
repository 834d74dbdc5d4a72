// The libraries the filter loads at start-up: QR encoder, filter hook and
// colour engine.
#include "RuntimeLibraries.h"

#include "common/SafeText.h"

#include <cstdio>
#include <dlfcn.h>

namespace zeltrak::filter {

// A missing QR encoder or hook is only reported and leaves its pointers null; the colour engine
// alone decides the result. One error string is reused by each load, so it holds only the latest
// failure's text.
bool RuntimeLibraries::InitDllInterface(bool withHook)
{
    std::string error;
    qrLibrary = openSystemLibrary("libzeltrakqrencode.so", error);
    if (!qrLibrary) {
        std::fprintf(stderr, "ERROR: m_hQrcodelib open fail:%s\n", safe_text(error).c_str());
        std::fprintf(stderr, "initQrcodelib callstatus1 error\n");
    } else {
        QRcode_encodeString = reinterpret_cast<QRcode_encodeString_fn>(dlsym(qrLibrary, "QRcode_encodeString"));
        QRcode_free = reinterpret_cast<QRcode_free_fn>(dlsym(qrLibrary, "QRcode_free"));
        if (!QRcode_encodeString)
            std::fprintf(stderr, "initQrcodelib pfQRcode_encodeString is null\n");
        if (!QRcode_free)
            std::fprintf(stderr, "initQrcodelib pfQRcode_free is null\n");
        // Nulling only the encoder makes it stand for the pair: QRcode_free may keep its address
        // while the encoder is null.
        if (!QRcode_encodeString || !QRcode_free)
            QRcode_encodeString = nullptr;  // no trace without both
    }

    if (withHook)
        loadHook();
    if (!engine.load(error)) {
        std::fprintf(stderr, "ERROR: kolrismac open fail:%s\n", safe_text(error).c_str());
        return false;
    }
    return true;
}

// Tries the development link name first, then the soname; the second attempt overwrites the first
// one's error text. A missing filterlib_sidechannel_request is not reported: while it is null,
// queryDeviceStatus asks CUPS over the side channel directly.
void RuntimeLibraries::loadHook()
{
    std::string error;
    hookLibrary = openSystemLibrary("libzeltrak.so", error);
    // Distribution packages keep the link libzeltrak.so with the headers
    // (the -dev package); a system with the library alone has the name of
    // its soname.
    if (!hookLibrary)
        hookLibrary = openSystemLibrary("libzeltrak.so.1", error);
    if (!hookLibrary) {
        std::fprintf(stderr, "InitFinger callstatus1 error\n");
    } else {
        filterlib = reinterpret_cast<filterlib_fn>(dlsym(hookLibrary, "filterlib"));
        filterlib_abort = reinterpret_cast<filterlib_abort_fn>(dlsym(hookLibrary, "filterlib_abort"));
        filterlib_exit = reinterpret_cast<filterlib_exit_fn>(dlsym(hookLibrary, "filterlib_exit"));
        sideChannelRequest = reinterpret_cast<filterlib_sidechannel_request_fn>(
            dlsym(hookLibrary, "filterlib_sidechannel_request"));
        if (!filterlib)
            std::fprintf(stderr, "InitFinger callstatus is null\n");
        if (!filterlib_abort)
            std::fprintf(stderr, "InitFinger pfFilterlib_abort is null\n");
        if (!filterlib_exit)
            std::fprintf(stderr, "InitFinger pfFilterlib_exit is null\n");
    }
}

void RuntimeLibraries::unloadHook()
{
    // After dlclose every hook entry point is nulled, so none points into an unmapped library and
    // a second call does nothing more.
    if (hookLibrary)
        dlclose(hookLibrary);
    hookLibrary = nullptr;
    filterlib = nullptr;
    filterlib_abort = nullptr;
    filterlib_exit = nullptr;
    sideChannelRequest = nullptr;
}

void RuntimeLibraries::unloadAll()
{
    // The hook goes first, then the QR encoder, then the colour engine; each pointer is reset
    // after its library is closed.
    unloadHook();
    if (qrLibrary)
        dlclose(qrLibrary);
    qrLibrary = nullptr;
    QRcode_encodeString = nullptr;
    QRcode_free = nullptr;
    engine.unload();
}

}  // namespace zeltrak::filter
