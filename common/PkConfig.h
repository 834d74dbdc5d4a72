// PkConfig and SMConfig: the empty polymorphic bases of the configuration classes.
#pragma once

#include "common/Export.h"

// A configuration object is used through a pointer to its base, so the base
// has a virtual destructor and nothing else.
class ZELTRAK_EXPORT PkConfig {
public:
    virtual ~PkConfig();
};

// The base of the management tool's printer knowledge (its UIConfig derives
// from QObject and SMConfig); it adds nothing of its own.
class ZELTRAK_EXPORT SMConfig : public PkConfig {
public:
    ~SMConfig() override;
};
