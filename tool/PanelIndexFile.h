// The one-byte file in which a selection window keeps its last panel.
#pragma once

#include <QString>

// The stored index read as an unsigned byte and clamped to highest; 0 when
// the file is missing, empty or path is empty.
int read_panel_index(const QString& path, int highest);
// Writes the index as one raw byte; nothing happens when it cannot.
void write_panel_index(const QString& path, int index);
