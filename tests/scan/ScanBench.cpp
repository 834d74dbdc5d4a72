// The scan bench: printer process, library pipeline, independent reader.
#include "ScanBench.h"

#include "Files.h"
#include "ProgramRun.h"

#include "TestImage.h"
#include "common/Variant.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dirent.h>

namespace scantest {

// Over USB the emulated bus supplies both the root folder and the printer; over TCP the bench
// starts its own simulator. Either way the scanner takes port 0, so a free port is chosen and
// written to scan.port. The simulator reads its fault switches from the file named by
// --scan-faults.
ScanBench::ScanBench(Transport transport)
{
    zeltrak::set_variant(zeltrak::Variant::Library);
    setenv("ZELTRAK_SCAN_WARMUP_MS", "5", 1);
    const std::vector<std::string> scanner = {"--scan-port", "0", "--scan-port-file", m_dir / "scan.port",
                                              "--scan-faults", m_dir / "faults"};
    if (transport == Transport::Usb) {
        m_usb = std::make_unique<testsupport::UsbBench>();
        m_path = m_usb->root();
        m_usb->plugInPrinter({}, scanner);
        m_sim = &m_usb->printer();
        std::strcpy(m_printer.deviceUri, testsupport::kUri);
    } else {
        m_path = m_dir.path();
        // libraryLog reads root/tmp/zeltrakservice.log over TCP, so root/tmp must exist before the
        // library runs.
        m_root = std::make_unique<testsupport::ScopedRoot>(path("root"));
        testsupport::make_dirs(path("root/tmp"));
        const std::string rawPort = path("raw.port");
        std::vector<std::string> args{"--port", "0", "--port-file", rawPort, "--dir", path("jobs")};
        args.insert(args.end(), scanner.begin(), scanner.end());
        // The second argument lists the simulator's two port files: the raw print port's and the
        // scanner's.
        m_ownSim = std::make_unique<testsupport::PrinterSim>(
            args, std::vector<std::string>{rawPort, m_dir / "scan.port"}, m_path);
        m_sim = m_ownSim.get();
        std::strcpy(m_printer.deviceUri, "socket://127.0.0.1:9100");
        // The port is read from scan.port only once the simulator is up; sane_frame_test builds
        // its net: device name from this variable.
        if (m_sim->ok())
            setenv("ZELTRAK_SCAN_PORT", std::to_string(testsupport::PrinterSim::port(m_dir / "scan.port")).c_str(), 1);
    }
    // On failure the manager and app stay null: ok() is false, and app() or scan() must not be
    // called.
    if (!m_sim->ok())
        return;
    // The cache folder must exist because scan() points each scan's cachePath at cache/scan.
    testsupport::make_dirs(path("cache"));
    std::strcpy(m_printer.name, "sim");
    m_manager = std::make_unique<DeviceManager>(zeltrak::Variant::Library);
    m_app = std::make_unique<ScannerApp>(m_manager.get());
}

ScanBench::~ScanBench()
{
    // The app and manager are dropped before the simulator stops. Unsetting both variables keeps a
    // later bench in the same process from seeing this one's port.
    m_app.reset();
    m_manager.reset();
    if (m_sim)
        m_sim->stop();
    unsetenv("ZELTRAK_SCAN_PORT");
    unsetenv("ZELTRAK_SCAN_WARMUP_MS");
}

std::string ScanBench::libraryLog() const
{
    return m_usb ? m_usb->libraryLog() : testsupport::read_file(path("root/tmp/zeltrakservice.log"));
}

void ScanBench::faults(const std::string& text)
{
    // For example, "busy 3\n" makes the scanner report busy; an empty text clears every fault.
    testsupport::replace_file(m_dir / "faults", text);
}

ScanRun ScanBench::scan(const Choice& c, const std::string& name,
                        const std::function<void(ScannerApp&, int)>& onProgress)
{
    ScanRun run;
    run.output = path(name + ".bmp");
    ScanSettings s;
    // Zeroing first leaves every field not set below at zero. It also keeps the two path buffers
    // terminated; snprintf cuts an overlong path short.
    std::memset(&s, 0, sizeof s);
    std::snprintf(s.outputPath, sizeof s.outputPath, "%s", run.output.c_str());
    std::snprintf(s.cachePath, sizeof s.cachePath, "%s", path("cache/scan").c_str());
    s.resolution = c.resolution;
    s.colorMode = c.mode;
    s.paperSize = c.paper;
    s.raw = c.raw ? 1 : 0;
    s.brightness = 50;
    s.contrast = 50;
    // The callback is a lambda with no captures, so it can serve as a plain function pointer. The
    // run, the hook and the app reach it through callbackData, and they live on this stack until
    // scan returns.
    struct Context {
        ScanRun* run;
        const std::function<void(ScannerApp&, int)>* hook;
        ScannerApp* app;
    } context {&run, &onProgress, m_app.get()};
    s.callbackData = &context;
    s.callback = [](ScanSettings* settings) {
        auto* ctx = static_cast<Context*>(settings->callbackData);
        ctx->run->progress.push_back(settings->progress);
        // An empty std::function (the default) is skipped, so only the progress values are
        // recorded.
        if (*ctx->hook)
            (*ctx->hook)(*ctx->app, settings->progress);
    };
    run.result = m_app->scan(&m_printer, &s);
    return run;
}

std::vector<std::string> ScanBench::cache_leftovers() const
{
    std::vector<std::string> names;
    DIR* d = opendir(path("cache").c_str());
    if (!d)
        return names;
    // Only the "." and ".." entries are skipped. A missing cache folder gives an empty list.
    while (dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.push_back(e->d_name);
    closedir(d);
    return names;
}

Decoded decode_bmp(const std::string& path, int channels)
{
    Decoded d;
    // ImageMagick is run twice: first "info:" prints "W H", then the pixels are written out as raw
    // 8-bit samples to a sibling file named PATH.rgb or PATH.gray.
    testsupport::RunResult size = testsupport::run({ZELTRAK_CONVERT, path, "-format", "%w %h", "info:"});
    if (size.status != 0 || std::sscanf(size.out.c_str(), "%d %d", &d.width, &d.height) != 2) {
        d.error = "convert cannot read " + path + ": " + size.err;
        return d;
    }
    const std::string raw = path + (channels == 3 ? ".rgb" : ".gray");
    testsupport::RunResult pixels = testsupport::run(
        {ZELTRAK_CONVERT, path, "-depth", "8", (channels == 3 ? "rgb:" : "gray:") + raw});
    if (pixels.status != 0) {
        d.error = "convert cannot decode " + path + ": " + pixels.err;
        return d;
    }
    const std::string bytes = testsupport::read_file(raw);
    // The sample count must match exactly. For example, a 400 x 600 gray page needs 240000 bytes.
    if (bytes.size() != size_t(d.width) * size_t(d.height) * size_t(channels)) {
        d.error = "decoded " + std::to_string(bytes.size()) + " bytes";
        return d;
    }
    d.samples.assign(bytes.begin(), bytes.end());
    d.ok = true;
    return d;
}

Difference compare_with_test_image(const Decoded& image, int dpi, int mode, int columns, int x0, int y0)
{
    Difference diff;
    const int channels = mode == kColour ? 3 : 1;
    int64_t sum = 0, wrong = 0, counted = 0, samples = 0;
    for (int y = 0; y < image.height; ++y) {
        // Pixel centres are measured in inches on the page. With y0 39, y 0 and 100 dpi this gives
        // 39.5 / 100 = 0.395 in.
        const double yi = (y0 + y + 0.5) / dpi;
        for (int x = 0; x < image.width && x < columns; ++x) {
            const double xi = (x0 + x + 0.5) / dpi;
            uint8_t want[3];
            if (channels == 3)
                zeltrak::sim::test_image_rgb(xi, yi, want);
            else
                want[0] = zeltrak::sim::test_image_gray(xi, yi);
            const uint8_t* got = image.samples.data() + (size_t(y) * size_t(image.width) + size_t(x)) * channels;
            if (mode == kLineart) {
                // Only where the page is clearly on one side of the threshold.
                if (std::abs(int(want[0]) - 128) < 12)
                    continue;
                ++counted;
                if ((want[0] >= 128) != (got[0] >= 128))
                    ++wrong;
                continue;
            }
            // Every channel adds its absolute difference to the mean and may raise the worst.
            for (int c = 0; c < channels; ++c) {
                const int d = std::abs(int(got[c]) - int(want[c]));
                sum += d;
                ++samples;
                if (d > diff.worst)
                    diff.worst = d;
            }
        }
    }
    // An image with no compared samples gives 0, not a division by zero.
    diff.mean = samples ? double(sum) / double(samples) : 0;
    diff.wrongShare = counted ? double(wrong) / double(counted) : 0;
    return diff;
}

}  // namespace scantest
