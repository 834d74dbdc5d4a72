// Binding of the colour engine library and the records handed to it.
#pragma once

#include "JobOptions.h"
#include "engine/kolris.h"

#include <string>

namespace zeltrak::filter {

// The engine's entry points, bound with dlopen/dlsym.
struct ColorEngine {
    void* library = nullptr;
    long (*InitKOLRIS)(const KolrisParam*) = nullptr;
    int (*StartAdjustJob)(long, const int*) = nullptr;
    int (*CreateKOLRIS)(long) = nullptr;
    int (*UpdateScreenThread)(long, int, int) = nullptr;
    int (*UpdateScreenTonerTRC)(long, int, int) = nullptr;
    int (*KOLRIS)(long, const unsigned char*, unsigned char*, int, int) = nullptr;
    int (*EndKOLRIS)(long) = nullptr;
    int (*StartColorAdjust)(long, const int*) = nullptr;  // looked up, not called
    int (*UpdateScreenTRC)(long, int, int) = nullptr;     // looked up, not called

    // Loads "libzeltrakcl.so" from the system library directories. On failure
    // returns false with the text for the error message in `error`.
    bool load(std::string& error);
    void unload();
};

// dlopen of a library name in the system library directory, then in the
// 64-bit one (both relocatable under a test root). Null with the loader's
// error text in `error` when neither loads.
void* openSystemLibrary(const char* name, std::string& error);

// The per-lane parameter record for one page.
KolrisParam makeEngineRecord(const JobOptions& opt, bool colour, int lineWidth, int hwResolution,
                             KolrisLockFn lock, KolrisCommitFn commit);

// The per-lane adjustment record for one page.
void makeAdjustRecord(const JobOptions& opt, bool colour, int adjust[KOLRIS_ADJUST_INTS]);

}  // namespace zeltrak::filter
