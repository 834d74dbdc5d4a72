// JPEG reading through libjpeg.
#include "scan/Trans_jpg.h"

#include <cstring>

Trans_jpg::~Trans_jpg()
{
    close();
}

int Trans_jpg::open(std::FILE* file)
{
    // Any earlier decompression is ended first, so open can be called again on the same object.
    close();
    m_info.err = jpeg_error_init(m_error);
    // A libjpeg error jumps back here. The partial decompressor is destroyed and both flags are
    // cleared.
    if (setjmp(m_error.jump)) {
        jpeg_destroy_decompress(&m_info);
        m_created = m_started = false;
        return -1;
    }
    jpeg_create_decompress(&m_info);
    m_created = true;
    jpeg_stdio_src(&m_info, file);
    jpeg_read_header(&m_info, TRUE);
    // A one-component file is decoded as gray; any other component count is decoded as RGB.
    if (m_info.num_components == 1) {
        m_info.out_color_space = JCS_GRAYSCALE;
    } else {
        m_info.out_color_space = JCS_RGB;
    }
    jpeg_start_decompress(&m_info);
    m_started = true;
    m_width = int(m_info.output_width);
    m_height = int(m_info.output_height);
    m_components = m_info.output_components;
    return 0;
}

int Trans_jpg::read_lines(unsigned char* buffer, int lines)
{
    if (!m_started)
        return -1;
    if (setjmp(m_error.jump)) {
        close();
        return -1;
    }
    const size_t stride = size_t(m_width) * size_t(m_components);
    int done = 0;
    // Stops at the end of the image, so the last call may return fewer lines than asked for, and 0
    // once all lines are read.
    while (done < lines && m_info.output_scanline < m_info.output_height) {
        JSAMPROW row = buffer + size_t(done) * stride;
        done += int(jpeg_read_scanlines(&m_info, &row, 1));
    }
    // Warnings from corrupt data turn even a complete read into -1.
    return m_error.warnings ? -1 : done;
}

int Trans_jpg::close()
{
    if (!m_created)
        return 0;
    // volatile so that the value set before a longjmp survives it.
    volatile int result = m_error.warnings ? -1 : 0;
    if (setjmp(m_error.jump)) {
        result = -1;
    } else if (m_started && m_info.output_scanline >= m_info.output_height) {
        jpeg_finish_decompress(&m_info);
        if (m_error.warnings)
            result = -1;
    }
    jpeg_destroy_decompress(&m_info);
    m_created = m_started = false;
    return result;
}
