// The cache file of a scan.
#include "scan/ScanCache.h"

#include "common/SafeFile.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// The cache file as a stream, opened without following a link.
std::FILE* open_stream(const std::string& path, int flags, const char* mode)
{
    // O_CLOEXEC keeps the descriptor out of any child process the program starts.
    const int fd = zeltrak::open_regular_nofollow(path.c_str(), flags | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    std::FILE* stream = fdopen(fd, mode);
    // Without a stream, nothing owns the descriptor, so it is closed here.
    if (!stream)
        ::close(fd);
    return stream;
}

}  // namespace

ScanCache::~ScanCache()
{
    remove();
}

int ScanCache::prepare(const char* cachePath)
{
    // A second prepare removes the previous folder and file first.
    remove();
    std::string base;
    if (cachePath && *cachePath) {
        base = cachePath;
    } else {
        const char* tmp = std::getenv("TMPDIR");
        // With TMPDIR unset or empty, the folder becomes /tmp/zeltrakscan followed by a random
        // suffix.
        base = std::string(tmp && *tmp ? tmp : "/tmp") + "/zeltrakscan";
    }
    // mkdtemp needs a writable, terminated buffer that it fills in place.
    std::vector<char> name(base.begin(), base.end());
    for (char c : std::string(".XXXXXX"))
        name.push_back(c);
    name.push_back('\0');
    if (!mkdtemp(name.data()))
        return -1;
    m_dir = name.data();
    m_file = m_dir + "/cache";
    return 0;
}

int ScanCache::write_cache_init(int kind)
{
    // Writing needs a prepared folder; otherwise m_file is empty.
    if ((kind != KIND_RAW && kind != KIND_JPEG) || m_file.empty())
        return -1;
    // A stream left open is closed before the file is reopened and truncated.
    if (m_stream) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
    m_stream = open_stream(m_file, O_RDWR | O_CREAT | O_TRUNC, "wb+");
    return m_stream ? 0 : -1;
}

int ScanCache::write_cache_write(const char* data, int len)
{
    if (!m_stream || len < 0)
        return -1;
    return std::fwrite(data, 1, size_t(len), m_stream) == size_t(len) ? 0 : -1;
}

int ScanCache::write_cache_exit()
{
    if (!m_stream)
        return -1;
    // Buffered data is flushed and checked before closing, so a late write failure still returns
    // -1.
    const bool ok = std::fflush(m_stream) == 0 && !std::ferror(m_stream);
    const bool closed = std::fclose(m_stream) == 0;
    m_stream = nullptr;
    return ok && closed ? 0 : -1;
}

int ScanCache::read_cache_init(int kind, int width, int height, int components)
{
    // An open stream, for example a write never ended with write_cache_exit, refuses reading.
    if ((kind != KIND_RAW && kind != KIND_JPEG) || m_file.empty() || m_stream)
        return -1;
    m_stream = open_stream(m_file, O_RDONLY, "rb");
    if (!m_stream)
        return -1;
    if (kind == KIND_RAW)
        return 0;
    // On a mismatch, everything opened here is closed, so a later read_cache_init can start over.
    if (m_jpeg.open(m_stream) != 0 || m_jpeg.width() != width || m_jpeg.height() != height ||
        m_jpeg.components() != components) {
        m_jpeg.close();
        std::fclose(m_stream);
        m_stream = nullptr;
        return -1;
    }
    return 0;
}

int ScanCache::read_cache_read(int kind, char* buffer, int len, int lines)
{
    if (!m_stream || len <= 0 || lines < 0)
        return -1;
    if (kind == KIND_JPEG)
        return m_jpeg.read_lines(reinterpret_cast<unsigned char*>(buffer), lines);
    if (kind != KIND_RAW)
        return -1;
    // Only whole lines are counted. For example, len 7650 with 4 lines asked and 20000 bytes left
    // gives 2.
    const size_t got = std::fread(buffer, size_t(len), size_t(lines), m_stream);
    // The end of the file gives a short count, not -1.
    return std::ferror(m_stream) ? -1 : int(got);
}

int ScanCache::read_cache_exit(int kind)
{
    int result = 0;
    // Trans_jpg's close reports whether the JPEG turned out corrupt while it was read.
    if (kind == KIND_JPEG)
        result = m_jpeg.close();
    if (m_stream) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
    return result;
}

void ScanCache::remove()
{
    // The file is unlinked before rmdir, which removes only an empty folder.
    m_jpeg.close();
    if (m_stream) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
    if (!m_file.empty())
        ::unlink(m_file.c_str());
    if (!m_dir.empty())
        ::rmdir(m_dir.c_str());
    m_file.clear();
    m_dir.clear();
}
