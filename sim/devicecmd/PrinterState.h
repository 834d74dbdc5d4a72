// Everything one simulated printer holds while it answers commands.
#pragma once

#include "ListAnswers.h"
#include "LoginSessions.h"
#include "SecurityState.h"
#include "SettingsStore.h"

#include <string>

namespace zeltrak::sim::devicecmd {

struct PrinterState {
    explicit PrinterState(const std::string& modelName = "") : settings(modelName) {}

    SecurityState security;  // kept in the state file
    SettingsStore settings;  // kept in the state file
    LoginSessions sessions;  // lost on a restart or reboot
    ReadRequest read;        // the read request the next list answer belongs to
};

}  // namespace zeltrak::sim::devicecmd
