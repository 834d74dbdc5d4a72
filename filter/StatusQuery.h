// The status query: the printer's status asked from the CUPS backend for colour pages.
#pragma once

#include "ipc/filterlib_struct.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

namespace zeltrak::filter {

inline constexpr size_t kStatusBlockSize = 108;
inline constexpr size_t kDeviceIdSize = 2048;

// Decodes the Base64 text after the first "STS:" of a device ID into at most
// 108 bytes of `block`, with the library's status-field decoder. Returns 1
// when exactly 108 bytes were decoded, else 0.
int DecodStatusFromDeviceID(const char* deviceId, unsigned char* block);

// How the printer's status is asked for a device URI (given the CUPS
// version in `software`):
//  - None: not at all;
//  - EveryColourPage: backends that answer the device-ID request themselves
//    (USB, Bonjour) are asked before every colour page, and once on the
//    first page of any other job;
//  - OncePerJob: the socket backend asks the printer over SNMP, which a
//    printer may never answer: asked once per job, in the background, so no
//    page waits for the side channel's time-out.
enum class StatusQueryKind { None, EveryColourPage, OncePerJob };
StatusQueryKind statusQueryKind(const char* deviceUri, const char* software);

// Whether the backend of this device URI is asked for the device ID at all.
inline bool statusQueryApplies(const char* deviceUri, const char* software)
{
    return statusQueryKind(deviceUri, software) != StatusQueryKind::None;
}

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

// queryDeviceStatus on a thread of its own, while the pages go on. The
// owner starts it once and takes its answer; the destructor joins it (the
// side channel's time-out bounds the wait).
class BackgroundStatusQuery {
public:
    BackgroundStatusQuery() = default;
    ~BackgroundStatusQuery();
    BackgroundStatusQuery(const BackgroundStatusQuery&) = delete;
    BackgroundStatusQuery& operator=(const BackgroundStatusQuery&) = delete;

    // request: as for queryDeviceStatus.
    void start(filterlib_sidechannel_request_fn request);
    bool started() const { return m_started; }

    // The answer, once: false while it has not come (with `wait`, it waits
    // for it), when the query was never started, or when it was taken.
    // Else `deviceId` and `block` as queryDeviceStatus leaves them, and its
    // result in `decoded`.
    bool take(bool wait, char* deviceId, unsigned char* block, bool& decoded);

private:
    std::thread m_thread;
    bool m_started = false;
    bool m_taken = false;
    std::atomic<bool> m_done{false};
    // Written by the thread before m_done is set, read by the owner after.
    char m_deviceId[kDeviceIdSize] = "";
    unsigned char m_block[kStatusBlockSize] = {};
    int m_decoded = 0;
};

}  // namespace zeltrak::filter
