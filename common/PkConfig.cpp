// The configuration bases' destructors, out of line so their type information lives in one place.
#include "common/PkConfig.h"

PkConfig::~PkConfig() = default;

SMConfig::~SMConfig() = default;
