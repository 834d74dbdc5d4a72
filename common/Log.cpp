// The library and tool loggers behind log_init and pklog.
#include "common/Log.h"

#include "common/LogLine.h"
#include "common/SafeFile.h"
#include "common/SystemPaths.h"

#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// These defaults match the library variant. log_reset_settings swaps all three for a variant's
// defaults.
const char* log_file = zeltrak::paths::kLibraryLog;
const char* log_app_name = "";
const char* app_version = "";

// The logger starts in the library variant and holds no stream until a tool init.
PkLog gPkLog(zeltrak::Variant::Library);

namespace {

constexpr mode_t kSharedMode = 0666;
constexpr const char* kToolDefaultLog = "/dev/stderr";

// The tool's generated log name; log_file points here after the tool's init.
char gToolLogName[1024];

std::string current_log_path()
{
    // A null log_file is treated as an empty name rather than dereferenced.
    return zeltrak::paths::resolve(log_file ? log_file : "");
}

struct tm utc_now()
{
    time_t now = time(nullptr);
    struct tm parts {};
    // gmtime_r fills the caller's struct, unlike gmtime's shared one, so concurrent loggers do not
    // overwrite each other's time.
    gmtime_r(&now, &parts);
    return parts;
}

// vsnprintf into a string, growing once when the first try is too small.
int format_message(std::string& out, const char* format, va_list args)
{
    char small[512];
    va_list again;
    // The first vsnprintf consumes args, so the second pass needs this copy. A 600-character
    // message gives n = 600, which is at least 512, so it is formatted again into 601 bytes.
    va_copy(again, args);
    int n = vsnprintf(small, sizeof small, format, args);
    if (n < 0) {
        va_end(again);
        return -1;
    }
    // n excludes the terminator, so n < 512 means the whole message fit.
    if (static_cast<size_t>(n) < sizeof small) {
        out.assign(small, static_cast<size_t>(n));
    } else {
        std::vector<char> big(static_cast<size_t>(n) + 1);
        vsnprintf(big.data(), big.size(), format, again);
        out.assign(big.data(), static_cast<size_t>(n));
    }
    va_end(again);
    return n;
}

}  // namespace

PkLog::~PkLog()
{
    if (m_file)
        std::fclose(m_file);
}

void PkLog::reset(zeltrak::Variant variant)
{
    // Holding the mutex keeps a tool writer from using the stream while it is closed here.
    std::lock_guard<std::mutex> guard(m_writeMutex);
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_variant = variant;
}

int PkLog::init()
{
    return m_variant == zeltrak::Variant::Tool ? initTool() : initLibrary();
}

int PkLog::log(const char* format, va_list args)
{
    return m_variant == zeltrak::Variant::Tool ? logTool(format, args) : logLibrary(format, args);
}

int PkLog::initLibrary()
{
    // Opened without following links: the name sits in a world-writable
    // directory and this may run as root.
    int fd = zeltrak::open_regular_nofollow(current_log_path().c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                            kSharedMode);
    if (fd < 0)
        return -1;
    // The creation mode is cut by the umask, so fchmod through the open descriptor widens it
    // again. Its result is what init returns.
    int result = fchmod(fd, kSharedMode);
    close(fd);
    return result;
}

int PkLog::logLibrary(const char* format, va_list args)
{
    if (!format)
        return -1;
    int fd = zeltrak::open_regular_nofollow(current_log_path().c_str(), O_WRONLY | O_APPEND | O_CREAT,
                                            kSharedMode);
    if (fd < 0)
        return -1;
    std::string message;
    int count = format_message(message, format, args);
    if (count < 0) {
        close(fd);
        return -1;
    }
    struct tm t = utc_now();
    char head[64];
    // The header is the UTC timestamp followed by the pid: pid 1234 gives "...---1234---:".
    int headLen = snprintf(head, sizeof head, "%04d%02d%02d%02d%02d%02d---%d---:", t.tm_year + 1900, t.tm_mon + 1,
                           t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, static_cast<int>(getpid()));
    // One write per line: O_APPEND keeps concurrent writers' lines whole.
    std::string line;
    line.reserve(static_cast<size_t>(headLen) + message.size() + 1);
    line.append(head, static_cast<size_t>(headLen)).append(message).push_back('\n');
    ssize_t written = write(fd, line.data(), line.size());
    close(fd);
    // A successful write returns the message's character count, without the header or the newline.
    return written < 0 ? -1 : count;
}

int PkLog::initTool()
{
    std::lock_guard<std::mutex> guard(m_writeMutex);
    // Only the default "/dev/stderr" is replaced by a name built from kToolLogPattern and the
    // current UTC time. A name the application set is used as given.
    if (log_file && std::strcmp(log_file, kToolDefaultLog) == 0) {
        struct tm t = utc_now();
        snprintf(gToolLogName, sizeof gToolLogName, zeltrak::paths::kToolLogPattern, log_app_name ? log_app_name : "",
                 t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
        log_file = gToolLogName;
    }
    // A repeated init closes the old stream; O_TRUNC then empties the file.
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    int fd = zeltrak::open_regular_nofollow(current_log_path().c_str(), O_RDWR | O_CREAT | O_TRUNC, kSharedMode);
    if (fd < 0)
        return -1;
    fchmod(fd, kSharedMode);
    m_file = fdopen(fd, "w+");
    // When fdopen fails, no stream owns fd, so it is closed here.
    if (!m_file) {
        close(fd);
        return -1;
    }
    return 0;
}

int PkLog::logTool(const char* format, va_list args)
{
    std::lock_guard<std::mutex> guard(m_writeMutex);
    if (!m_file || !format)
        return -1;
    // The message is written exactly as given, with no header or line end. Flushing after every
    // message keeps the file current if the process dies.
    int count = vfprintf(m_file, format, args);
    std::fflush(m_file);
    return count;
}

int log_init()
{
    return gPkLog.init();
}

int pklog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int count = gPkLog.log(format, args);
    va_end(args);
    return count;
}

void log_reset_settings(zeltrak::Variant v)
{
    gPkLog.reset(v);
    // The tool gets the "/dev/stderr" placeholder so that its log_init generates a per-run name.
    if (v == zeltrak::Variant::Tool) {
        log_file = kToolDefaultLog;
        log_app_name = "statusmonitor";
        app_version = "1.0.0.1";
    } else {
        log_file = zeltrak::paths::kLibraryLog;
        log_app_name = "";
        app_version = "";
    }
}

namespace zeltrak {

int log_line(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int count = gPkLog.log(format, args);
    va_end(args);
    // logTool adds no line end, so the tool gets a separate "\n". The library's lines already end
    // in one.
    if (gPkLog.variant() == Variant::Tool)
        pklog("\n");
    return count;
}

}  // namespace zeltrak
