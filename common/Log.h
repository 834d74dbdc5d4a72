// The diagnostic log: its process-wide settings, log_init and pklog.
#pragma once

#include "common/Export.h"
#include "common/Variant.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

// Process-wide log settings. An application may point them at its own texts
// before log_init; they are read on every call, never copied.
//   log_file      library: "/tmp/zeltrakservice.log"; tool: "/dev/stderr",
//                 which the tool's log_init replaces by a generated name
//   log_app_name  library: ""; tool: "statusmonitor"
//   app_version   library: ""; tool: "1.0.0.1"
ZELTRAK_EXPORT extern const char* log_file;
ZELTRAK_EXPORT extern const char* log_app_name;
ZELTRAK_EXPORT extern const char* app_version;

// Library: creates or empties log_file and makes it writable for everybody
// (other users' processes append to it); returns the result of that mode
// change (0 or -1). Tool: opens the per-run log and keeps it open (0 or -1).
ZELTRAK_EXPORT int log_init();

// printf-style diagnostics. Library: one line
// "YYYYmmddHHMMSS---<pid>---:<message>\n" (UTC) appended to log_file, which
// is opened and closed by every call. Tool: the message exactly as given,
// into the stream log_init opened. Returns the message's character count, or
// -1 when nothing could be written. Never affects the caller's operation.
ZELTRAK_EXPORT int pklog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The logger behind log_init and pklog. The library variant keeps no state
// between calls; the tool variant holds the stream opened by init.
class ZELTRAK_EXPORT PkLog {
public:
    constexpr explicit PkLog(zeltrak::Variant variant) : m_variant(variant) {}
    ~PkLog();
    PkLog(const PkLog&) = delete;
    PkLog& operator=(const PkLog&) = delete;

    int init();
    int log(const char* format, va_list args);
    zeltrak::Variant variant() const { return m_variant; }
    // Closes a held stream and switches the variant.
    void reset(zeltrak::Variant variant);

private:
    int initLibrary();
    int initTool();
    int logLibrary(const char* format, va_list args);
    int logTool(const char* format, va_list args);

    zeltrak::Variant m_variant;
    std::FILE* m_file = nullptr;
    // The tool's mutex_write_log_file: one writer of the held stream at a time.
    std::mutex m_writeMutex;
};

// The process's logger, used by log_init and pklog.
ZELTRAK_EXPORT extern PkLog gPkLog;

// Sets the three log settings to the defaults of a variant and switches
// gPkLog to it (closing a held stream). set_variant calls this.
ZELTRAK_EXPORT void log_reset_settings(zeltrak::Variant v);
