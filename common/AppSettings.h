// appSettings: one key of the application's persistent settings file.
#pragma once

#include "common/Export.h"

#include <QString>
#include <QVariant>

// Reads (write = false) or stores (write = true) one key of the settings file
// (library: /usr/share/zeltrak/config/app.conf, tool:
// /usr/share/zelmorva/config/zelmorva.xml; INI text in both). A read yields
// the stored value or defaultValue; a write stores value, syncs the file and
// reads it back into nothing but the log. The library logs each access, the
// tool does not. A file that cannot be written keeps its old contents; the
// result is always true.
ZELTRAK_EXPORT bool appSettings(const QString& key, QVariant& value, const QVariant& defaultValue, bool write);
