// The libraries the filter loads at start-up: QR encoder, filter hook and
// colour engine.
#pragma once

#include "ColorEngine.h"
#include "ipc/filterlib_struct.h"

namespace zeltrak::filter {

// The part of the QR encoder's interface the print trace uses.
struct QRcode {
    int version;
    int width;
    unsigned char* data;
};
typedef QRcode* (*QRcode_encodeString_fn)(const char*, int, int, int, int);
typedef void (*QRcode_free_fn)(QRcode*);

struct RuntimeLibraries {
    void* qrLibrary = nullptr;
    QRcode_encodeString_fn QRcode_encodeString = nullptr;
    QRcode_free_fn QRcode_free = nullptr;

    void* hookLibrary = nullptr;
    filterlib_fn filterlib = nullptr;
    filterlib_abort_fn filterlib_abort = nullptr;
    filterlib_exit_fn filterlib_exit = nullptr;
    // The hook's device-ID thread shares the side channel with the status
    // query; the hook serialises the requests of both (null without it).
    filterlib_sidechannel_request_fn sideChannelRequest = nullptr;

    ColorEngine engine;

    // Loads the three libraries in order, writing the messages for what is
    // missing to stderr. Returns false when the colour engine cannot be
    // loaded (the job cannot run without it). Without `withHook` the filter
    // hook is left out (a front end that is not a CUPS filter).
    bool InitDllInterface(bool withHook = true);
    void loadHook();
    // Unloads the hook and QR libraries (the engine is unloaded on its own).
    void unloadHook();
    void unloadAll();
};

}  // namespace zeltrak::filter
