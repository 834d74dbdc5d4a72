// zeltrak-probe scan: one page through the library's scan session into a BMP file.
#include "ProbeResult.h"
#include "QueuePrinter.h"
#include "Subcommand.h"

#include "common/Variant.h"
#include "device/DeviceManager.h"
#include "scan/ScanResult.h"
#include "scan/ScanSettings.h"
#include "scan/ScannerApp.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace probe {

namespace {

// Maps one command-line word to the number that the matching ScanSettings field takes.
struct Word {
    const char* text;
    int value;
};

// The value is the word's index: "300" gives 2, the default set at 435.
const Word kResolutions[] = {{"100", 0}, {"200", 1}, {"300", 2}, {"600", 3}, {"1200", 4}};
const Word kModes[] = {{"lineart", 1}, {"gray", 2}, {"color", 3}};
const Word kPapers[] = {{"a4", 0}, {"a5", 1}, {"b5", 2}, {"letter", 3}, {"4x6", 4}};
// Stored in s.raw: 0 for JPEG transfer, 1 for raw bitmap lines.
const Word kFormats[] = {{"jpeg", 0}, {"bmp", 1}};

// An exact, case-sensitive match. On no match value is left untouched and false sends the option
// on to the error branch.
template <size_t N>
bool choose(const Word (&words)[N], const char* text, int& value)
{
    for (const Word& w : words) {
        if (std::strcmp(w.text, text) == 0) {
            value = w.value;
            return true;
        }
    }
    return false;
}

// Non-null only while app.scan runs, so a SIGINT outside the scan changes nothing.
ScannerApp* gApp = nullptr;

// Installed for SIGINT only around app.scan, and the earlier handler is put back afterwards.
extern "C" void cancel_scan(int)
{
    // An atomic store: safe in a signal handler.
    if (gApp)
        gApp->set_cancel(true);
}

// A bar on standard error while the page comes, when that is a terminal.
void show_progress(ScanSettings* s)
{
    // The "\r" redraw only makes sense on a terminal, so piped or redirected stderr gets no bar.
    if (!isatty(STDERR_FILENO))
        return;
    if (s->progress >= 0) {
        // Twenty cells of 5% each: progress 47 gives 9 '#', 11 spaces and " 47%".
        const int filled = s->progress / 5;
        std::fprintf(stderr, "\rscanning [%.*s%*s] %3d%%", filled, "####################", 20 - filled, "",
                     s->progress);
    } else if (s->progress == -1) {
        std::fprintf(stderr, "\rscanning [%20s]   0%%", "");
    } else {
        // Any negative value other than -1 ends the bar's line.
        std::fprintf(stderr, "\n");
    }
}

}  // namespace

int scan_main(int argc, char** argv)
{
    ScanSettings s;
    std::memset(&s, 0, sizeof s);
    s.resolution = 2;
    s.colorMode = 3;
    s.paperSize = 0;
    s.raw = 0;
    s.brightness = s.contrast = 50;
    const char* output = nullptr;
    // What is left names the printer: "QUEUE" or "--uri URI".
    std::vector<char*> rest {argv[0]};
    // Options may come in any order. Whatever names the printer is gathered into rest for
    // printer_of_arguments.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        int format = 0;
        // An unknown value such as "--resolution 150" fails choose and ends at the error branch,
        // which reports both words.
        if (arg == "--resolution" && hasValue && choose(kResolutions, argv[i + 1], s.resolution)) {
            ++i;
        } else if (arg == "--mode" && hasValue && choose(kModes, argv[i + 1], s.colorMode)) {
            ++i;
        } else if (arg == "--paper" && hasValue && choose(kPapers, argv[i + 1], s.paperSize)) {
            ++i;
        } else if (arg == "--format" && hasValue && choose(kFormats, argv[i + 1], format)) {
            s.raw = format;
            ++i;
        } else if (arg == "-o" && hasValue && !output) {
            output = argv[++i];
        } else if (arg == "--uri" && hasValue) {
            rest.push_back(argv[i]);
            rest.push_back(argv[++i]);
        } else if (arg[0] != '-') {
            rest.push_back(argv[i]);
        } else {
            set_failure_context("not understood: " + arg + (hasValue ? " " + std::string(argv[i + 1]) : ""));
            return kUsageError;
        }
    }
    // -o is required, and the path must leave room for its terminator in outputPath.
    if (!output || std::strlen(output) >= sizeof s.outputPath) {
        set_failure_context(output ? "the output path is too long" : "no output file (-o FILE)");
        return kUsageError;
    }
    std::snprintf(s.outputPath, sizeof s.outputPath, "%s", output);

    Printer_struct printer {};
    // rest starts with argv[0], as printer_of_arguments expects. A second queue word makes its
    // argc wrong and gives kUsageError.
    if (int r = printer_of_arguments(int(rest.size()), rest.data(), printer); r != 0)
        return r;

    DeviceManager manager(zeltrak::Variant::Library);
    ScannerApp app(&manager);
    s.callback = show_progress;
    gApp = &app;
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = cancel_scan;
    // The previous action is kept so that 487 can restore it.
    sigaction(SIGINT, &action, &previous);
    const int result = app.scan(&printer, &s);
    sigaction(SIGINT, &previous, nullptr);
    // Cleared only after the handler is removed, so cancel_scan never sees a pointer to the app
    // once it is gone.
    gApp = nullptr;
    if (result != SCAN_OK) {
        // The scan's code itself is named through the ScanResult rows of ProbeResult.cpp.
        set_failure_context(printer.deviceUri);
        return result;
    }
    std::printf("%s: %d x %d pixels, %d bits, %d dpi\n", output, s.outWidth, s.outLines, s.outBits, s.outXRes);
    return 0;
}

}  // namespace probe
