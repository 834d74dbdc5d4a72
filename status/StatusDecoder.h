// Decoding the "STS:" field of an IEEE 1284 device ID into the raw status record.
#pragma once

#include "common/Export.h"
#include "status/PrinterStatus.h"

// Finds the first "STS:" (case matters) in deviceId and base64-decodes what
// follows into out, at most 108 bytes from offset 0. The value's closing ";"
// and any later fields are skipped like other characters outside the
// alphabet, so an unpadded value runs on into them until the record is full
// or a padded quantum ends it. Decoding stops quietly at a malformed quantum;
// bytes not written keep what the caller put there (start from a cleared or
// 0xFF-filled record).
// 0 when "STS:" was found (whatever its value held); -1 for a null argument
// or when there is no "STS:" (logged "STS: not found").
ZELTRAK_EXPORT int DecodeStatusFromDeviceID(const char* deviceId, PRINTER_STATUS* out);
