// A simulated printer with its scanner on a free port, and scans against it read back by ImageMagick.
#pragma once

#include "PrinterSim.h"
#include "TempDir.h"
#include "TestRoot.h"
#include "UsbBench.h"

#include "device/DeviceManager.h"
#include "device/Printer_struct.h"
#include "scan/ScanSettings.h"
#include "scan/ScannerApp.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace scantest {

enum Mode { kLineart = 1, kGray = 2, kColour = 3 };

// One scan's choices.
struct Choice {
    int resolution;
    int mode;
    int paper;
    bool raw;
};

// What a scan gave: its result and every progress value the callback saw.
struct ScanRun {
    int result = -1;
    std::vector<int> progress;
    std::string output;  // the output path asked for
};

enum class Transport { Tcp, Usb };

// The transport this test program scans over: its tests run once over TCP
// and once over the USB emulation, as two programs.
#ifdef ZELTRAK_SCAN_OVER_USB
inline constexpr Transport kTransport = Transport::Usb;
#else
inline constexpr Transport kTransport = Transport::Tcp;
#endif

class ScanBench {
public:
    // Starts the printer with its scanner; check ok(). Over TCP points the
    // library at the scanner's port; over USB plugs the printer into the
    // emulated bus. Shortens the warm-up wait.
    explicit ScanBench(Transport transport = kTransport);
    ~ScanBench();

    bool ok() const { return m_sim && m_sim->ok(); }
    std::string error() const { return m_sim ? m_sim->error() : "not started"; }
    testsupport::PrinterSim& sim() { return *m_sim; }
    const std::string& dir() const { return m_path; }
    std::string libraryLog() const;
    // Over USB: whether the emulation saw a call with every fragment.
    bool usb_call(const std::vector<std::string>& fragments) const
    {
        return m_usb && m_usb->findCall(fragments) >= 0;
    }

    // Replaces the fault switches (empty: none).
    void faults(const std::string& text);

    // Runs one scan into dir/NAME.bmp. onProgress runs in the callback.
    ScanRun scan(const Choice& choice, const std::string& name,
                 const std::function<void(ScannerApp&, int)>& onProgress = {});
    ScannerApp& app() { return *m_app; }

    // Folders left in the cache's parent by scans (the private cache folders
    // must all be gone).
    std::vector<std::string> cache_leftovers() const;

private:
    std::string path(const std::string& name) const { return m_path + "/" + name; }

    testsupport::TempDir m_dir;
    std::unique_ptr<testsupport::ScopedRoot> m_root;  // TCP
    std::unique_ptr<testsupport::PrinterSim> m_ownSim;  // TCP
    std::unique_ptr<testsupport::UsbBench> m_usb;       // USB: its root and printer
    testsupport::PrinterSim* m_sim = nullptr;
    std::string m_path;
    std::unique_ptr<DeviceManager> m_manager;
    std::unique_ptr<ScannerApp> m_app;
    Printer_struct m_printer {};
};

// The output image as ImageMagick reads it: 8-bit samples, 1 (gray) or 3
// (RGB) per pixel. ok false when it cannot read the file.
struct Decoded {
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> samples;
    std::string error;
};
Decoded decode_bmp(const std::string& path, int channels);

// How far a decoded page lies from the simulated scanner's test image at
// the given output resolution: mean and largest sample difference, and
// for line art the share of pixels on the wrong side away from the
// threshold.
struct Difference {
    double mean = 0;
    int worst = 0;
    double wrongShare = 0;
};
// Columns from `columns` on (beyond the paper) are not compared. The image
// may be a part of the page starting at column x0 and line y0.
Difference compare_with_test_image(const Decoded& image, int dpi, int mode, int columns, int x0 = 0, int y0 = 0);

}  // namespace scantest
