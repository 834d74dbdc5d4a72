// ScanHandle: one opened scanner of the backend, over the library's scan session.
#pragma once

#include "sane/FrameReader.h"
#include "sane/SaneDevices.h"
#include "sane/ScanOptions.h"

#include <sane/sane.h>

#include <atomic>
#include <memory>

class DeviceManager;
class ScannerApp;

namespace zeltrak::sane {

// sane_start runs the whole session (the page into a private folder, then
// converted) on the caller's thread; sane_read then hands out the frame.
// cancel() only sets flags, so a frontend may call it from a signal handler
// or another thread: a running session stops at its next step, a frame
// being read ends with SANE_STATUS_CANCELLED at the next read.
class ScanHandle {
public:
    explicit ScanHandle(const ScanDevice& device);
    ~ScanHandle();
    ScanHandle(const ScanHandle&) = delete;
    ScanHandle& operator=(const ScanHandle&) = delete;

    const SANE_Option_Descriptor* descriptor(SANE_Int option) const { return m_options.descriptor(option); }
    SANE_Status control(SANE_Int option, SANE_Action action, void* value, SANE_Int* info);
    SANE_Status get_parameters(SANE_Parameters* params) const;
    SANE_Status start();
    SANE_Status read(SANE_Byte* data, SANE_Int max, SANE_Int* length);
    void cancel();

private:
    void end_frame();

    ScanDevice m_device;
    ScanOptions m_options;
    std::unique_ptr<DeviceManager> m_manager;
    std::unique_ptr<ScannerApp> m_app;
    FramePlan m_plan;
    FrameReader m_reader;
    bool m_inFrame = false;  // between a good start and the frame's end
    std::atomic<bool> m_cancel {false};
};

}  // namespace zeltrak::sane
