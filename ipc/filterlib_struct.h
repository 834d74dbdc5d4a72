// The job record the raster filter hands to the filter hook.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

#pragma pack(push, 1)
struct filterlib_struct {
    int32_t jobid;          // 0
    int32_t status;         // 4: outcome code reported with the job's result
    int32_t authorize;      // 8: 0 = the job needs no authorisation
    char username[256];     // 12
    char filename[256];     // 268
    char printername[256];  // 524
};
#pragma pack(pop)
static_assert(sizeof(filterlib_struct) == 780);
static_assert(offsetof(filterlib_struct, status) == 4);
static_assert(offsetof(filterlib_struct, authorize) == 8);
static_assert(offsetof(filterlib_struct, username) == 12);
static_assert(offsetof(filterlib_struct, filename) == 268);
static_assert(offsetof(filterlib_struct, printername) == 524);

typedef int (*filterlib_fn)(filterlib_struct*);
typedef int (*filterlib_abort_fn)(void);
typedef int (*filterlib_exit_fn)(void);
// cupsSideChannelDoRequest (command, data, datalen, timeout) → cups_sc_status_t,
// one request at a time for the whole process.
typedef int (*filterlib_sidechannel_request_fn)(int, char*, int*, double);

}  // extern "C"
