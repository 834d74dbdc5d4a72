// cups_usb_getDeviceID: the device ID through the CUPS side channel of a filter.
#pragma once

#include "common/Export.h"

// Only inside a CUPS filter: asks the backend for the printer's IEEE 1284
// device ID (1.0 s time-out) and copies it, zero-terminated, into out when it
// fits into len bytes; 0. -1 when the backend does not answer OK, answers
// nothing, or the ID does not fit. The library logs the exchange; the tool
// variant reads straight into out and clears its first byte on failure.
ZELTRAK_EXPORT int cups_usb_getDeviceID(char* out, int len);

extern "C" {
// cupsSideChannelDoRequest for a process whose side channel has more than one
// user (the filter's status query and the hook's device-ID thread): the
// channel has no request ids, so each request and its answer go through
// alone. Returns the cups_sc_status_t of the request.
ZELTRAK_EXPORT int filterlib_sidechannel_request(int command, char* data, int* datalen, double timeout);
}
