// Compressing the test image with libjpeg.
#include "JpegPage.h"

#include "TestImage.h"
#include "scan/JpegError.h"

#include <cstdlib>

namespace zeltrak::sim {

namespace {

// Everything between setjmp and a longjmp back to it is plain data.
bool compress(const ScanPage& page, uint8_t* row, unsigned char** data, unsigned long* size, JpegError& error)
{
    // The struct starts zeroed. A longjmp to error.jump comes back here with a nonzero value, so
    // the struct is destroyed and false is returned.
    jpeg_compress_struct info {};
    info.err = jpeg_error_init(error);
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    // jpeg_mem_dest writes the address and length of its output buffer through data and size.
    // encode_jpeg_page frees that buffer with free on both the success and the failure path.
    jpeg_mem_dest(&info, data, size);
    info.image_width = JDIMENSION(page.width);
    info.image_height = JDIMENSION(page.lines);
    // 8 bits give one component in grayscale and 24 bits give three in RGB.
    info.input_components = page.bits / 8;
    info.in_color_space = page.bits == 24 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    // Lines are generated one at a time into the caller's row buffer, so only one line of the
    // image is ever held.
    for (int y = 0; y < page.lines; ++y) {
        test_image_line(page.xResolution, page.yResolution, page.width, page.bits / 8, y, row);
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

bool encode_jpeg_page(const ScanPage& page, std::vector<uint8_t>& out, std::string& error)
{
    // The row holds one line, width times bytes per pixel. For example, 2528 pixels at 24 bits
    // take 7584 bytes.
    std::vector<uint8_t> row(size_t(page.width) * size_t(page.bits / 8));
    unsigned char* data = nullptr;
    unsigned long size = 0;
    JpegError jpegError;
    const bool ok = compress(page, row.data(), &data, &size, jpegError);
    if (ok)
        out.assign(data, data + size);
    else
        error = jpegError.message;
    // Freed whether or not compression succeeded, because the output buffer may exist after a
    // failure too.
    std::free(data);
    return ok;
}

void corrupt_jpeg(std::vector<uint8_t>& jpeg)
{
    // Headers take the first few hundred bytes; the middle third is image data.
    const size_t from = jpeg.size() / 3, to = jpeg.size() * 2 / 3;
    // For a 9000-byte JPEG, bytes 3000 to 5999 are overwritten. The mask keeps every written byte
    // at or below 0x7f, so none of them is 0xFF.
    for (size_t i = from; i < to; ++i)
        jpeg[i] = uint8_t((i * 37) & 0x7f);
}

}  // namespace zeltrak::sim
