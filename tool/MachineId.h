// ReadDeviceID: this computer's identity text, the first line of the host identity file.
#pragma once

#include <QString>

// The first line (at most 63 bytes) without its line end; empty when the
// file cannot be read.
QString ReadDeviceID();
// ReadDeviceID, or "0123456789ABCD" when it is empty.
QString machine_id();
// This computer as a machine whitelist entry names it: the host name as PC
// ID, and ReadDeviceID (or "0123456789ABCDEF" when empty) as CPU ID.
QString this_computer_pc_id();
QString this_computer_cpu_id();
