// The model a simulated printer plays, from the driver's table of supported models.
#pragma once

#include "device/SupportedModels.h"

#include <string>

namespace zeltrak::sim {

inline constexpr const char* kDefaultModelWord = "PC520DN";

// The table row whose model text or model word equals name; the default
// model for an empty name; null for anything else.
const SupportedModel* find_model(const std::string& name);

// The maker's name as the device ID's MFG field gives it: the model text's first word.
std::string maker_of(const SupportedModel& model);

}  // namespace zeltrak::sim
