// The filter's settings log, kept for support staff.
#include "SettingsLog.h"

#include "common/SafeFile.h"
#include "common/SafeText.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace zeltrak::filter {

namespace {

// Writable by the owner and readable by everyone, which is why the passcode is masked below.
constexpr mode_t kLogMode = 0644;

// Loops because write may take only part of the text; it gives up silently at the first failed or
// zero-byte write, leaving the log cut short.
void writeAll(int fd, const std::string& s)
{
    size_t done = 0;
    while (done < s.size()) {
        ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n <= 0)
            return;
        done += size_t(n);
    }
}

}  // namespace

// O_TRUNC drops the previous job's log. The whole text is built in memory first and written with
// one writeAll, then the descriptor is closed; nothing is reported when opening or writing fails.
void writeSettingsLog(const std::string& path, ppd_file_t* ppd, int numOptions,
                      cups_option_t* options, const char* jobId, const char* title,
                      const char* optionText)
{
    int fd = open_regular_nofollow(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, kLogMode);
    if (fd < 0)
        return;
    std::string s;
    auto line = [&](const char* fmt, const char* value) {
        // Each formatted line is cut to 1023 characters.
        char buf[1024];
        // Titles, options and PPD choices come from outside: one line each.
        std::snprintf(buf, sizeof buf, fmt, safe_text(value).c_str());
        s += buf;
    };
    s += "INFO: [Job name]\n";
    line("INFO: %s\n", title);
    s += "INFO: [Job ID]\n";
    line("INFO: %s\n", jobId);
    s += "INFO: [Driver recived argument vector]\n";
    line("INFO: %s\n", optionText);
    s += "INFO: -----------------------------------\n";
    s += "INFO: [Driver final settings]\n";

    // Table order is log order. Both DrvResolution and Resolution print under the label
    // Resolution. The entry with a null keyword is read from the job options instead of the marked
    // PPD choices.
    static const struct { const char* keyword; const char* format; } kMarked[] = {
        {"PageSize", "INFO: PageSize : %s\n"},
        {"DrvResolution", "INFO: Resolution : %s\n"},
        {"PageRegion", "INFO: PageRegion : %s\n"},
        {"ImageableArea", "INFO: ImageableArea : %s\n"},
        {"PaperDimension", "INFO: PaperDimension : %s\n"},
        {"Resolution", "INFO: Resolution : %s\n"},
        {"ColorModel", "INFO: ColorModel : %s\n"},
        {"ImageRotation", "INFO: ImageRotation : %s\n"},
        {"TonerMode", "INFO: Toner Saving Mode : %s\n"},
        {"GrayGuarantee", "INFO: Gray Guarantee : %s\n"},
        {"ImageEnh", "INFO: ImageEnh : %s\n"},
        {"TSColorDensityBlackLow", "INFO: TSColorDensityBlackLow : %s\n"},
        {"TSColorDensityBlackMid", "INFO: TSColorDensityBlackMid : %s\n"},
        {"TSColorDensityBlackHigh", "INFO: TSColorDensityBlackHigh : %s\n"},
        {"TSColorDensityMagentaLow", "INFO: TSColorDensityMagentaLow : %s\n"},
        {"TSColorDensityMagentaMid", "INFO: TSColorDensityMagentaMid : %s\n"},
        {"TSColorDensityMagentaHigh", "INFO: TSColorDensityMagentaHigh : %s\n"},
        {"TSColorDensityYellowLow", "INFO: TSColorDensityYellowLow : %s\n"},
        {"TSColorDensityYellowMid", "INFO: TSColorDensityYellowMid : %s\n"},
        {"TSColorDensityYellowHigh", "INFO: TSColorDensityYellowHigh : %s\n"},
        {"Collate", "INFO: Collate : %s\n"},
        {"MediaType", "INFO: MediaType : %s\n"},
        {"TSSaveBlankSheet", "INFO: TSSaveBlankSheet  : %s\n"},
        {"Duplex", "INFO: Duplex  : %s\n"},
        {nullptr, "INFO: nDuplex  : %s\n"},
        {"MMSI", "INFO: MMSI  : %s\n"},
        {"StpBrightness", "INFO: ppdBrightness  : %s\n"},
        {"JobType", "INFO: Job Type  : %s\n"},
        {"JobNameMode", "INFO: Job Name Mode  : %s\n"},
        {"JobUserID", "INFO: UserID  : %s\n"},
        {"JobPasscode", "INFO: Passcode  : %s\n"},
        {"JobName", "INFO: New Job Name  : %s\n"},
    };
    // An entry whose keyword has no marked choice, or whose option is absent, writes no line at
    // all.
    for (const auto& m : kMarked) {
        const char* value = nullptr;
        if (m.keyword) {
            if (ppd_choice_t* c = ppdFindMarkedChoice(ppd, m.keyword))
                value = c->choice;
        } else {
            // Read from the options passed in, so it appears only when the job carries that exact
            // option name.
            value = cupsGetOption("com.apple.print.PrintSettings.PMDuplexing..n.", numOptions, options);
        }
        // The log is readable by others: a job passcode is recorded as set,
        // never in clear.
        if (value && m.keyword && std::string(m.keyword) == "JobPasscode")
            value = "****";
        if (value)
            line(m.format, value);
    }
    // A single writeAll of the finished text; if it stops early the log holds only its head.
    writeAll(fd, s);
    ::close(fd);
}

// Opened without O_CREAT, so it only extends a log that writeSettingsLog has already made; when
// the file is absent or cannot be opened the line is dropped. The caller supplies any line break,
// since the text is written as given.
void appendSettingsLog(const std::string& path, const std::string& line)
{
    int fd = open_regular_nofollow(path.c_str(), O_WRONLY | O_APPEND, 0);
    if (fd < 0)
        return;
    writeAll(fd, line);
    ::close(fd);
}

}  // namespace zeltrak::filter
