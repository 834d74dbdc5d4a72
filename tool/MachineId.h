// ReadDeviceID: this computer's identity text, the first line of the host identity file.
#pragma once

#include <QString>

// The first line (at most 63 bytes) without its line end; empty when the
// file cannot be read.
QString ReadDeviceID();
// ReadDeviceID, or "0123456789ABCD" when it is empty.
QString machine_id();
