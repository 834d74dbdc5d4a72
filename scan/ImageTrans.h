// ImageTrans: scanned lines through the colour engine into the BMP output file.
#pragma once

#include "scan/KolrisApi.h"
#include "scan/RawToBmp.h"

#include <cstdio>
#include <string>
#include <vector>

struct ScanSettings;

// The image is written under a temporary name beside the output path and
// renamed to it only when every line declared in its header has been
// written, so a failed conversion never leaves a file that looks complete.
// The engine's line may be wider or narrower than the image's: each line is
// cut or padded with white to the image width, and the image gets exactly
// the declared number of lines (the last line repeated when the engine's
// rounding gave one or two fewer).
class ImageTrans {
public:
    ImageTrans() = default;
    ~ImageTrans();
    ImageTrans(const ImageTrans&) = delete;
    ImageTrans& operator=(const ImageTrans&) = delete;

    // Opens the temporary output file, sets the engine up and writes the
    // header (output format 1 = BMP). 0 or -1.
    int init(const ScanSettings& settings);
    // Converts a chunk of lines scanned lines starting at image line
    // lineIndex and writes the output lines. 0 or -1.
    int process(const unsigned char* chunk, int lines, int lineIndex);
    // Completes the image and moves it to the output path. 0 or -1 (then
    // nothing is left at the output path by this conversion).
    int finish();
    // Drops the temporary file.
    void abandon();

private:
    int write_line(const unsigned char* engineLine);

    KolrisApi m_engine;
    ImageInfo m_info {};
    std::string m_target;
    std::string m_temp;
    std::FILE* m_file = nullptr;
    std::vector<unsigned char> m_engineOut;
    std::vector<char> m_row;
    int m_written = 0;
};
