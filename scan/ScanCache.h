// ScanCache: the temporary file that holds a page's data between the scan and the conversion.
#pragma once

#include "scan/Trans_jpg.h"

#include <cstdio>
#include <string>

// The file lives in a folder of its own, made with mkdtemp (mode 0700) next
// to the settings' cache path (a folder named after it with a random
// suffix), or in $TMPDIR (else /tmp) when that path is empty. The file is
// created 0600 and never through a symbolic link. remove() takes both away.
//
// Kinds: 0 = raw lines, 2 = a JPEG file read back through Trans_jpg; other
// kinds fail.
class ScanCache {
public:
    enum { KIND_RAW = 0, KIND_JPEG = 2 };

    ScanCache() = default;
    ~ScanCache();
    ScanCache(const ScanCache&) = delete;
    ScanCache& operator=(const ScanCache&) = delete;

    // Makes the private folder. 0 or -1.
    int prepare(const char* cachePath);
    const std::string& path() const { return m_file; }

    // Opens the file for writing, empty (a retried scan starts from nothing).
    int write_cache_init(int kind);
    int write_cache_write(const char* data, int len);
    // Closes the written file; -1 when its data could not all be stored.
    int write_cache_exit();

    // Opens the file for reading. For JPEG the image must have the given
    // width, height and components, else -1.
    int read_cache_init(int kind, int width, int height, int components);
    // Reads up to lines lines of len bytes each: the lines read, or -1.
    int read_cache_read(int kind, char* buffer, int len, int lines);
    // -1 when the JPEG turned out corrupt while it was read.
    int read_cache_exit(int kind);
    const char* jpeg_error() const { return m_jpeg.error(); }

    // Closes what is open and removes the file and its folder.
    void remove();

private:
    std::string m_dir;
    std::string m_file;
    std::FILE* m_stream = nullptr;
    Trans_jpg m_jpeg;
};
