// The Printer Application's system.
#include "AppSystem.h"

#include "ModelDriver.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zeltrak::papp {

namespace {

// The -o log-level text must match exactly, case included; null or unknown text, such as "Debug"
// or "verbose", gives WARN.
pappl_loglevel_t logLevel(const char* value)
{
    if (!value)
        return PAPPL_LOGLEVEL_WARN;
    static const struct { const char* name; pappl_loglevel_t level; } kLevels[] = {
        {"fatal", PAPPL_LOGLEVEL_FATAL}, {"error", PAPPL_LOGLEVEL_ERROR}, {"warn", PAPPL_LOGLEVEL_WARN},
        {"info", PAPPL_LOGLEVEL_INFO},   {"debug", PAPPL_LOGLEVEL_DEBUG},
    };
    for (const auto& l : kLevels)
        if (std::strcmp(value, l.name) == 0)
            return l.level;
    return PAPPL_LOGLEVEL_WARN;
}

bool isLoopback(const std::string& host)
{
    return host == "localhost" || host.rfind("127.", 0) == 0 || host == "::1" || host == "[::1]" ||
           host.rfind("/", 0) == 0;  // a domain socket
}

// The spool folder: the -o spool-directory, else one per user.
std::string spoolDirectory(const char* given)
{
    if (given && *given)
        return given;
    // Without a given folder, the first match wins: a snap's common folder, then /var/spool for
    // root, then the user's ~/.config, then the temporary folder.
    if (const char* snap = std::getenv("SNAP_COMMON"))
        return std::string(snap) + "/" + kAppName + ".d";
    if (getuid() == 0)
        return std::string("/var/spool/") + kAppName;
    if (const char* home = std::getenv("HOME")) {
        std::string config = std::string(home) + "/.config";
        // The result is ignored: an existing ~/.config is fine, and any other failure shows up
        // when createSystem creates the spool folder inside it.
        mkdir(config.c_str(), 0700);
        return config + "/" + kAppName + ".d";
    }
    // The user id keeps users apart: uid 1000 gives <temp>/kAppName1000.d.
    return std::string(papplGetTempDir()) + "/" + kAppName + std::to_string(getuid()) + ".d";
}

// createSystem sets this before it registers saveState; saveState takes the path from here, not
// from its data argument.
std::string gStateFile;

bool saveState(pappl_system_t* system, void* data)
{
    (void)data;
    return papplSystemSaveState(system, gStateFile.c_str());
}

}  // namespace

pappl_system_t* createSystem(int numOptions, cups_option_t* options, void* data)
{
    (void)data;
    const std::string spool = spoolDirectory(cupsGetOption("spool-directory", numOptions, options));
    // An existing folder (EEXIST) is reused; mkdir makes only the last level, so its parent must
    // already exist.
    if (mkdir(spool.c_str(), 0700) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "%s: Unable to create the spool directory \"%s\": %s\n", kAppName, spool.c_str(),
                     std::strerror(errno));
        return nullptr;
    }

    int port = 0;
    if (const char* value = cupsGetOption("server-port", numOptions, options)) {
        char* end = nullptr;
        long p = std::strtol(value, &end, 10);
        // The whole text must be a number in 0..65535: "8000" gives 8000, while "80x" or "70000"
        // stop start-up.
        if (!end || *end || p < 0 || p > 65535) {
            std::fprintf(stderr, "%s: Bad 'server-port' value.\n", kAppName);
            return nullptr;
        }
        port = int(p);
    }

    // Only the local machine reaches the server unless a listen address is
    // given; a server that others can reach must ask who administers it.
    const char* listen = cupsGetOption("listen-hostname", numOptions, options);
    const std::string listenHost = listen ? listen : "localhost";
    const char* authService = cupsGetOption("auth-service", numOptions, options);
    const char* passwordHash = cupsGetOption("admin-password-hash", numOptions, options);
    // A host counts as remote unless isLoopback accepts it; serving remotely needs PAM or a
    // password hash, or start-up stops.
    const bool remote = !isLoopback(listenHost);
    if (remote && !authService && !passwordHash) {
        std::fprintf(stderr,
                     "%s: Listening on \"%s\" needs -o auth-service=SERVICE (PAM) or an administrator "
                     "password (-o admin-password-hash=HASH).\n",
                     kAppName, listenHost.c_str());
        return nullptr;
    }

    pappl_soptions_t soptions = PAPPL_SOPTIONS_MULTI_QUEUE | PAPPL_SOPTIONS_WEB_INTERFACE |
                                PAPPL_SOPTIONS_WEB_SECURITY | PAPPL_SOPTIONS_NO_TLS;
    // Remote web access is switched on only for a non-loopback listen host.
    if (remote)
        soptions |= PAPPL_SOPTIONS_WEB_REMOTE;
    const char* logFile = cupsGetOption("log-file", numOptions, options);
    const std::string defaultLog = spool + "/" + kAppName + ".log";
    pappl_system_t* system = papplSystemCreate(
        soptions, kAppName, port, "_print,_universal", spool.c_str(), logFile ? logFile : defaultLog.c_str(),
        logLevel(cupsGetOption("log-level", numOptions, options)), authService, /*tls_only=*/false);
    if (!system)
        return nullptr;
    if (const char* group = cupsGetOption("admin-group", numOptions, options))
        papplSystemSetAdminGroup(system, group);
    if (passwordHash)
        papplSystemSetPassword(system, passwordHash);
    if (const char* name = cupsGetOption("server-hostname", numOptions, options))
        papplSystemSetHostName(system, name);
    // Only the presence of private-server counts; with any value at all, no listeners are added.
    if (!cupsGetOption("private-server", numOptions, options) && !papplSystemAddListeners(system, listenHost.c_str())) {
        std::fprintf(stderr, "%s: Unable to listen on \"%s\".\n", kAppName, listenHost.c_str());
        // The half-made system is deleted, so the caller gets nullptr with nothing left to free.
        papplSystemDelete(system);
        return nullptr;
    }

    int count = 0;
    pappl_pr_driver_t* list = drivers(count);
    papplSystemSetPrinterDrivers(system, count, list, autoAddCallback, /*create_cb=*/nullptr, driverCallback,
                                 nullptr);

    // Printers and settings survive a restart in the spool folder.
    gStateFile = spool + "/" + kAppName + ".state";
    // The result is not checked, so a first start without a state file goes on.
    papplSystemLoadState(system, gStateFile.c_str());
    // The callback writes to the same file that was just loaded.
    papplSystemSetSaveCallback(system, saveState, nullptr);
    return system;
}

}  // namespace zeltrak::papp
