// The PPD compiler source of every model, written from the model table.
#pragma once

#include <string>

namespace zeltrak::models {

std::string drvSource();

}  // namespace zeltrak::models
