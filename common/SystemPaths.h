// Every fixed file-system path of the package, defined once.
#pragma once

#include <string>

namespace zeltrak::paths {

// Filter.
inline constexpr const char* kFilterSettingsLog = "/tmp/TSLog.txt";
inline constexpr const char* kSystemLibDir = "/usr/lib";
inline constexpr const char* kSystemLib64Dir = "/usr/lib64";
inline constexpr const char* kHostIdentityFile = "/usr/share/zeltrak/info.ini";
inline constexpr const char* kEncryptDumpOriginal = "/tmp/Tessaly_KEPA_original.raw";
inline constexpr const char* kEncryptDumpEncrypted = "/tmp/Tessaly_KEPA_encrypted.raw";

// Common services and device access (logging, settings, locks)
// Diagnostic log of the library, and the name pattern of the tool's per-run
// log (application name, then UTC year, month, day, hour, minute, second).
inline constexpr const char* kLibraryLog = "/tmp/zeltrakservice.log";
inline constexpr const char* kToolLogPattern = "/tmp/%s_%04d%02d%02d%02d%02d%02d.log";
// Application settings files (INI text whatever the extension).
inline constexpr const char* kLibrarySettingsFile = "/usr/share/zeltrak/config/app.conf";
inline constexpr const char* kToolSettingsFile = "/usr/share/zelmorva/config/zelmorva.xml";
// The tool captures shell output through "<prefix><milliseconds>".
inline constexpr const char* kToolShellOutputPrefix = "/tmp/zeltmp_";
// USB access lock and the files shared with the outside scanner driver; the
// names are fixed because that driver opens the same files.
inline constexpr const char* kUsbAccessLock = "/tmp/.stm_lock";
inline constexpr const char* kDeviceInUseMarker = "/tmp/.scanner_info";
inline constexpr const char* kScannerLock = "/tmp/.zeltrakscan_lock";
inline constexpr const char* kScannerInfo = "/tmp/.zeltrakscan_used";
// The tool's older names for the scanner lock and its info file.
inline constexpr const char* kToolScannerLock = "/tmp/.scanner_lock";
inline constexpr const char* kToolScannerInfo = "/tmp/.scanner_info_lock";

// Printer status store and inter-process transports
// The status store every reader shares and the lock file guarding it.
inline constexpr const char* kStatusStore = "/tmp/.zeltrakstatus";
inline constexpr const char* kStatusStoreLock = "/tmp/.zeltrakstatus_lock";
// The names the management tool declares for the same store (it has no store code).
inline constexpr const char* kToolStatusStore = "/tmp/.status";
inline constexpr const char* kToolStatusStoreLock = "/tmp/.lockstatus";
// The local job service's socket, which the filter hook reports to.
inline constexpr const char* kJobServiceSocket = "/var/spool/cups/tmp/zeltraktransrw";
// The filter hook's own diagnostic log.
inline constexpr const char* kFilterHookLog = "/tmp/zeltrakfilterlib.log";
// Default names for owners of the message-queue and file mechanisms: the
// files the queue keys are made from, and the exchange file (whose lock is
// the same name with "_locker" appended).
inline constexpr const char* kMsgQueueKeyFile = "/tmp/.zeltrakmsg";
inline constexpr const char* kMemQueueKeyFile = "/tmp/.zeltrakmem";
inline constexpr const char* kFileExchange = "/tmp/.zeltrakexchange";

// Scanning through SANE: the folder of the backends' configuration files
// ("zeltrak.conf"), searched when SANE_CONFIG_DIR does not say otherwise.
inline constexpr const char* kSaneConfigDir = "/etc/sane.d";

// Returns the path the process should use for one of the paths above. An
// installed build uses the path unchanged; a build configured with
// ZELTRAK_TEST_ROOT puts it under $ZELTRAK_ROOT when that is set, so tests
// can run against a private tree.
std::string resolve(const std::string& path);

// A tuning value that only test builds take from the environment (for
// example a shorter keep-alive period); null in an installed build.
const char* testSetting(const char* name);
// A period in milliseconds that test builds may take from the environment
// (a positive number); defaultMs otherwise.
unsigned testPeriodMs(const char* name, unsigned defaultMs);

}  // namespace zeltrak::paths
