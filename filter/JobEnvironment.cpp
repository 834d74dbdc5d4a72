// What a job takes from outside, read once at its start.
#include "JobEnvironment.h"

#include "SettingsLog.h"
#include "common/SafeText.h"
#include "common/SystemPaths.h"

#include <cups/cups.h>
#include <cups/ppd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zeltrak::filter {

namespace {

std::string envText(const char* name)
{
    // An unset variable and an empty one both give "", and hasSoftware keeps that difference for
    // SOFTWARE.
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace

bool readProcessEnvironment(int argc, char* argv[], JobEnvironment& env)
{
    // The arguments are the program name, job id, user, title, copies and options, then an
    // optional file name.
    if (argc < 6 || argc > 7)
        return false;
    env.jobId = argv[1];
    env.user = argv[2];
    env.title = argv[3];
    env.copies = argv[4];
    env.optionText = argv[5];
    env.rasterFile = argc == 7 ? argv[6] : "";

    env.ppdPath = envText("PPD");
    env.deviceUri = envText("DEVICE_URI");
    env.printer = envText("PRINTER");
    env.hasSoftware = std::getenv("SOFTWARE") != nullptr;
    env.software = envText("SOFTWARE");
    // A value atoi cannot read gives 0 and is raised to 1 ms, so the period is never zero or
    // negative.
    if (const char* ms = paths::testSetting("ZELTRAK_KEEPALIVE_MS"))
        env.keepAlivePeriod = std::chrono::milliseconds(std::max(1, std::atoi(ms)));
    env.encryptionDump = std::getenv("ZELTRAK_DEBUG_ENCRYPTION_DUMP") != nullptr;
    env.testBuild = paths::testSetting("ZELTRAK_DEBUG_ENCRYPTION_DUMP") != nullptr;
    env.settingsLogPath = paths::resolve(paths::kFilterSettingsLog);
    return true;
}

namespace {

// A Screen choice the marked resolution cannot carry (screenAtResolution)
// is exchanged for the one it prints as. True when that was the conflict and
// nothing else conflicts.
bool fixScreenForResolution(ppd_file_t* ppd)
{
    const ppd_choice_t* screen = ppdFindMarkedChoice(ppd, "Screen");
    const ppd_choice_t* resolution = ppdFindMarkedChoice(ppd, "DrvResolution");
    if (!screen || !resolution)
        return false;
    // Only Fineness at 600dpi maps to another choice. When nothing changes, the conflict lies
    // elsewhere and false is returned.
    const char* wanted = screenAtResolution(screen->choice, resolution->choice);
    if (std::strcmp(wanted, screen->choice) == 0)
        return false;
    // ppdMarkOption returns the number of conflicts left after marking, so 0 means this exchange
    // settled them all.
    return ppdMarkOption(ppd, "Screen", wanted) == 0;
}

}  // namespace

int readPpd(JobEnvironment& env)
{
    cups_option_t* options = nullptr;
    // The options are parsed from argv[5] and, like the PPD, freed at the end on every path.
    int numOptions = cupsParseOptions(env.optionText.c_str(), 0, &options);
    ppd_file_t* ppd = env.ppdPath.empty() ? nullptr : ppdOpenFile(env.ppdPath.c_str());
    int status = 0;
    if (!ppd) {
        std::fprintf(stderr, "ERROR: Unable to open PPD file \"%s\"\n", safe_text(env.ppdPath).c_str());
        status = 1;
    }

    if (status == 0) {
        // A job that names only media gets a PageSize of the same value, so the PPD's page size
        // follows it.
        if (cupsGetOption("media", numOptions, options) && !cupsGetOption("PageSize", numOptions, options))
            numOptions = cupsAddOption("PageSize", cupsGetOption("media", numOptions, options), numOptions,
                                       &options);
        // The defaults are marked first so that the job's options then override them.
        ppdMarkDefaults(ppd);
        if (cupsMarkOptions(ppd, numOptions, options)) {
            std::fprintf(stderr, "INFO: Option conflicts exist. Fixing...\n");
            // When the Screen exchange fails, MediaType Covers is marked, and the job fails only
            // if conflicts still remain after that.
            if (!fixScreenForResolution(ppd) && ppdMarkOption(ppd, "MediaType", "Covers")) {
                std::fprintf(stderr, "ERROR: Option conflicts exist. Unable to fix.\n");
                status = 1;
            } else {
                std::fprintf(stderr, "INFO: Option conflicts exist. Fixing... Done.\n");
            }
        }
    }
    if (status == 0) {
        // The options are read only after marking, so they reflect the marked choices.
        env.options = readJobOptions(ppd, numOptions, options);
        if (!env.settingsLogPath.empty())
            writeSettingsLog(env.settingsLogPath, ppd, numOptions, options, env.jobId.c_str(),
                             env.title.c_str(), env.optionText.c_str());
        std::fprintf(stderr, "INFO: ppdFindMarkedChoice Duplex start\n");
        // readDuplex marks the Duplex choice again and fails the job when that leaves a conflict.
        if (!readDuplex(ppd, env.options)) {
            std::fprintf(stderr, "ERROR: Option conflicts exist\n");
            status = 1;
        }
    }
    if (ppd)
        ppdClose(ppd);
    cupsFreeOptions(numOptions, options);
    return status;
}

}  // namespace zeltrak::filter
