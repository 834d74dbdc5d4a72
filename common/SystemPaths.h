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

// Returns the path the process should use for one of the paths above. An
// installed build uses the path unchanged; a build configured with
// ZELTRAK_TEST_ROOT puts it under $ZELTRAK_ROOT when that is set, so tests
// can run against a private tree.
std::string resolve(const std::string& path);

// A tuning value that only test builds take from the environment (for
// example a shorter keep-alive period); null in an installed build.
const char* testSetting(const char* name);

}  // namespace zeltrak::paths
