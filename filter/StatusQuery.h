// The status query: the printer's status asked from the CUPS backend for colour pages.
#pragma once

#include "ipc/filterlib_struct.h"

#include <cstddef>
#include <cstdint>

namespace zeltrak::filter {

inline constexpr size_t kStatusBlockSize = 108;
inline constexpr size_t kDeviceIdSize = 2048;

// Decodes the Base64 text after the first "STS:" of a device ID into at most
// 108 bytes of `block`, with the library's status-field decoder. Returns 1
// when exactly 108 bytes were decoded, else 0.
int DecodStatusFromDeviceID(const char* deviceId, unsigned char* block);

// Whether the backend of this device URI can be asked for the device ID
// (given the CUPS version in `software`).
bool statusQueryApplies(const char* deviceUri, const char* software);

// Whether descriptor 4 is the CUPS side channel (a socket).
bool sideChannelPresent();

// Asks the backend over the side channel for the device ID and decodes its
// status into `block`. `deviceId` (kDeviceIdSize bytes) receives the text,
// emptied when the backend gives no answer or there is no side channel.
// Returns 1 when a status block was decoded. `request` is the loaded hook's
// side-channel entry, which also carries the requests of the hook's own
// thread one at a time; without a hook the filter is the channel's only user
// and asks CUPS directly.
int queryDeviceStatus(char* deviceId, unsigned char* block, filterlib_sidechannel_request_fn request = nullptr);

}  // namespace zeltrak::filter
