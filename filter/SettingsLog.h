// The filter's settings log, kept for support staff.
#pragma once

#include <cups/ppd.h>

#include <string>

namespace zeltrak::filter {

// Writes the job's settings to a fresh log. The file is created without
// following a link planted in its place and is not world-writable; a log
// that cannot be opened is skipped.
void writeSettingsLog(const std::string& path, ppd_file_t* ppd, int numOptions,
                      cups_option_t* options, const char* jobId, const char* title,
                      const char* optionText);

// Appends one line to the log.
void appendSettingsLog(const std::string& path, const std::string& line);

}  // namespace zeltrak::filter
