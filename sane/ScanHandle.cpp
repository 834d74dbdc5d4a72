// One scanner: options, the session, the frame.
#include "sane/ScanHandle.h"

#include "common/Log.h"
#include "common/Variant.h"
#include "device/DeviceManager.h"
#include "sane/StatusMap.h"
#include "scan/ScanResult.h"
#include "scan/ScanSettings.h"
#include "scan/ScannerApp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace zeltrak::sane {

namespace {

// A private folder for the page image: mode 0700, in $TMPDIR or /tmp.
std::string make_private_dir()
{
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR is treated the same as an unset one.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zeltrak-sane-XXXXXX";
    // mkdtemp replaces the XXXXXX inside the string's own buffer and creates the folder. On
    // failure the empty string tells start to stop.
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

}  // namespace

// m_manager is declared before m_app, so the manager already exists when the app receives its raw
// pointer.
ScanHandle::ScanHandle(const ScanDevice& device)
    : m_device(device),
      m_manager(std::make_unique<DeviceManager>(Variant::Library)),
      m_app(std::make_unique<ScannerApp>(m_manager.get()))
{
    // Port 0 is used for USB devices and for network devices on the standard port.
    m_app->set_network_port(device.port);
}

ScanHandle::~ScanHandle()
{
    // Closes any frame still open before the session objects are destroyed.
    end_frame();
    // The app is destroyed before the manager whose pointer it holds.
    m_app.reset();
    m_manager.reset();
}

SANE_Status ScanHandle::control(SANE_Int option, SANE_Action action, void* value, SANE_Int* info)
{
    // While a frame is open only reading values is allowed, so the plan the frame uses cannot
    // change underneath it.
    if (m_inFrame && action != SANE_ACTION_GET_VALUE)
        return SANE_STATUS_DEVICE_BUSY;
    return m_options.control(option, action, value, info);
}

SANE_Status ScanHandle::get_parameters(SANE_Parameters* params) const
{
    if (!params)
        return SANE_STATUS_INVAL;
    // During a frame this reports the plan of the running scan. Otherwise the plan is computed
    // again from the current options, and an unsupported resolution gives INVAL.
    FramePlan plan = m_plan;
    if (!m_inFrame && !plan_frame(m_options.frame_choice(), plan))
        return SANE_STATUS_INVAL;
    params->format = plan.channels == 3 ? SANE_FRAME_RGB : SANE_FRAME_GRAY;
    params->last_frame = SANE_TRUE;
    params->bytes_per_line = plan.bytesPerLine;
    params->pixels_per_line = plan.width;
    params->lines = plan.lines;
    params->depth = plan.depth;
    return SANE_STATUS_GOOD;
}

SANE_Status ScanHandle::start()
{
    // A new start drops any frame that was left unread.
    end_frame();
    // Clears the handle's flag from an earlier cancel.
    m_cancel.store(false);
    const FrameChoice choice = m_options.frame_choice();
    if (!plan_frame(choice, m_plan))
        return SANE_STATUS_INVAL;
    const std::string dir = make_private_dir();
    if (dir.empty()) {
        pklog("sane: no private folder for the page in the temporary folder");
        return SANE_STATUS_IO_ERROR;
    }
    const std::string page = dir + "/page.bmp";

    ScanSettings s;
    // Zeroed so that every field not set below is 0.
    std::memset(&s, 0, sizeof s);
    std::snprintf(s.outputPath, sizeof s.outputPath, "%s", page.c_str());
    s.resolution = m_plan.resolution;
    s.colorMode = choice.mode;
    s.paperSize = m_plan.paperSize;
    // raw is 1 when the compression option is "None".
    s.raw = m_options.jpeg_transfer() ? 0 : 1;
    s.brightness = m_options.brightness();
    s.contrast = m_options.contrast();
    // Blocks on the caller's thread until the session ends.
    int result = m_app->scan(&m_device.printer, &s);
    // A cancel during the session replaces the session's own result, so the frontend sees a
    // cancellation.
    if (m_cancel.load())
        result = SCAN_CANCELLED;
    SANE_Status status = status_of_scan(result, m_app->last_lock_status());
    // Only a good scan is opened. A reader failure becomes an I/O error, with the reader's message
    // logged.
    if (status == SANE_STATUS_GOOD && m_reader.open(page, m_plan) != 0) {
        pklog("sane: %s", m_reader.error().c_str());
        status = SANE_STATUS_IO_ERROR;
    }
    // The open image stays readable; nothing is left on disk.
    unlink(page.c_str());
    // The page file and its folder are removed on every outcome, success or failure.
    rmdir(dir.c_str());
    if (status != SANE_STATUS_GOOD) {
        pklog("sane: scan on %s ended with %d", m_device.name.c_str(), result);
        return status;
    }
    // Only from this point does read hand out data and control refuse changes.
    m_inFrame = true;
    return SANE_STATUS_GOOD;
}

SANE_Status ScanHandle::read(SANE_Byte* data, SANE_Int max, SANE_Int* length)
{
    // Set to zero first so that every error return reports no bytes.
    if (length)
        *length = 0;
    if (!data || !length || max < 0)
        return SANE_STATUS_INVAL;
    // A cancel ends the frame at this read. Later reads then find no frame and return EOF.
    if (m_cancel.load()) {
        end_frame();
        return SANE_STATUS_CANCELLED;
    }
    if (!m_inFrame)
        return SANE_STATUS_EOF;
    if (max == 0)
        return SANE_STATUS_GOOD;  // no room: nothing read, the frame goes on
    // A negative count is an error, 0 is the end of the frame, anything else is the number of
    // bytes copied.
    const int n = m_reader.read(data, max);
    if (n < 0) {
        pklog("sane: %s", m_reader.error().c_str());
        end_frame();
        return SANE_STATUS_IO_ERROR;
    }
    if (n == 0) {
        end_frame();
        return SANE_STATUS_EOF;
    }
    *length = n;
    return SANE_STATUS_GOOD;
}

void ScanHandle::cancel()
{
    // Only flags are set here: the app's flag stops a running session, and the handle's flag ends
    // the frame at the next read.
    m_cancel.store(true);
    m_app->set_cancel(true);
}

void ScanHandle::end_frame()
{
    m_reader.close();
    m_inFrame = false;
}

}  // namespace zeltrak::sane
