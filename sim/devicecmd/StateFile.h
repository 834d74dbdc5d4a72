// The simulated printer's state file: accounts, whitelists, switches, logs and settings across restarts.
#pragma once

#include "SecurityState.h"
#include "SettingsStore.h"

#include <string>

namespace zeltrak::sim::devicecmd {

// A text file of one item per line, every text field in hex so that any
// byte survives:
//   zeltrak-printer-state 1
//   super HEXPASSWORD
//   account ROLE HEXNAME HEXPASSWORD TIME
//   machine HEXPCID HEXCPUID TIME
//   user HEXNAME TIME
//   switch FUNCTION STATE
//   printlog TIME HEXUSER HEXHOST HEXDOC PAPER KIND PORT RESULT PAGES
//   loginlog TIME HEXUSER ROLE
//   functionlog TIME HEXUSER FUNCTION STATE ROLE
//   setting KEY HEXDATA
// Empty texts are written as "-".

// Reads the file into state and settings (which keep their values for what
// the file lacks). 0 when read, 1 when there is no file yet, -1 when it is
// not a state file or cannot be read (error set; nothing is changed then).
int load_state(const std::string& path, SecurityState& state, SettingsStore& settings, std::string& error);

// Writes the file anew through a temporary file and a rename, so that a
// printer killed while writing leaves the old state or the new one. 0, or -1
// with error set.
int save_state(const std::string& path, const SecurityState& state, const SettingsStore& settings, std::string& error);

}  // namespace zeltrak::sim::devicecmd
