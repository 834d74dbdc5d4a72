// libjpeg error manager that returns instead of exiting.
#include "scan/JpegError.h"

#include <cstring>

namespace {

void on_error(j_common_ptr info)
{
    JpegError* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

void on_message(j_common_ptr info, int level)
{
    // Level -1 is a warning, which libjpeg gives for corrupt data it can
    // decode around; higher levels are trace messages.
    if (level < 0) {
        JpegError* error = reinterpret_cast<JpegError*>(info->err);
        if (error->warnings++ == 0)
            (*info->err->format_message)(info, error->message);
    }
}

}  // namespace

jpeg_error_mgr* jpeg_error_init(JpegError& error)
{
    std::memset(&error.manager, 0, sizeof error.manager);
    jpeg_std_error(&error.manager);
    error.manager.error_exit = on_error;
    error.manager.emit_message = on_message;
    error.warnings = 0;
    error.message[0] = '\0';
    return &error.manager;
}
