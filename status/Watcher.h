// Watcher: the management tool's printer-list watcher, whose per-tick job does nothing.
#pragma once

#include "common/Export.h"
#include "status/StatusWatcher.h"

class ZELTRAK_EXPORT Watcher : public StatusWatcher {
    Q_OBJECT
public:
    explicit Watcher(QObject* parent = nullptr, zeltrak::Variant variant = zeltrak::Variant::Tool)
        : StatusWatcher(parent, variant)
    {
    }
    ~Watcher() override { stop(); }

protected:
    void watcher_job() override {}
};
