// filterlib, filterlib_abort and filterlib_exit.
#include "ipc/FilterHook.h"

#include "common/Log.h"
#include "common/SafeText.h"
#include "common/SystemPaths.h"
#include "device/CupsQueues.h"
#include "ipc/DeviceIdReporter.h"

#include <cstring>
#include <string>

namespace {

constexpr const char* kHookName = "zeltrakfilterlib";
constexpr const char* kHookVersion = "1.0.25";
constexpr size_t kUriSize = 256;

}  // namespace

// Sets the log file, name and version before log_init, so even a null job logs under the hook's
// name; the result is that of cups_get_device_uri, or 0 without a job.
extern "C" int filterlib(filterlib_struct* job)
{
    log_file = zeltrak::paths::kFilterHookLog;
    log_app_name = kHookName;
    app_version = kHookVersion;
    log_init();
    pklog("--------%s v%s-------", log_app_name, app_version);
    if (!job)
        return 0;

    // The record's texts may fill their arrays; work on terminated copies.
    std::string printer(job->printername, strnlen(job->printername, sizeof job->printername));
    char uri[kUriSize] = "";
    int result = cups_get_device_uri(printer.c_str(), uri);
    pklog("filterlib: enter:deviceuri %s", zeltrak::safe_text(uri, kUriSize).c_str());
    if (std::strstr(uri, "usb://")) {
        pklog("filterlib: now create thread");
        if (!zeltrak::deviceid::start(printer.c_str()))
            pklog("filterlib: can not create thread");
    }
    pklog("filterlib: create thread ok");
    return result;
}

extern "C" int filterlib_abort(void)
{
    pklog("filterlib: abort");
    return 0;
}

extern "C" int filterlib_exit(void)
{
    // Stops the reporting thread first, waiting for it within its bound, so none of its code runs
    // once the library is unloaded.
    zeltrak::deviceid::stop();
    pklog("filterlib: exit");
    return 0;
}
