// An error manager for libjpeg that returns to the caller instead of ending the process.
#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

// libjpeg's own handler calls exit() on any error. This one jumps back to
// the setjmp of the call that failed, with the message kept; warnings about
// corrupt data are counted, so that a damaged image can be refused.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    int warnings;
    char message[JMSG_LENGTH_MAX];
};

// Prepares error and returns the manager to put into a compress or
// decompress object's err field.
jpeg_error_mgr* jpeg_error_init(JpegError& error);
