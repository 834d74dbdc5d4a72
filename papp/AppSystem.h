// The Printer Application's system: where it keeps its state, where it
// listens and who may administer it, from the server's -o options.
#pragma once

#include <pappl/pappl.h>

namespace zeltrak::papp {

inline constexpr const char* kAppName = "zeltrak-printer-app";

pappl_system_t* createSystem(int numOptions, cups_option_t* options, void* data);

}  // namespace zeltrak::papp
