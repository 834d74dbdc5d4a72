// Reads and writes that go on when a signal interrupts them (EINTR).
#pragma once

#include <cerrno>
#include <cstddef>
#include <string>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace zeltrak::io {

// Calls call() again while it fails with EINTR and returns its last result.
template <typename Call>
auto retry_eintr(Call call)
{
    decltype(call()) result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

// One read(2) / write(2): the count, 0 at end of file, -1 with errno.
inline ssize_t read_retry(int fd, void* buf, size_t len)
{
    return retry_eintr([&] { return ::read(fd, buf, len); });
}

inline ssize_t write_retry(int fd, const void* buf, size_t len)
{
    return retry_eintr([&] { return ::write(fd, buf, len); });
}

// Hands the bytes to put(data, len, done) (done: how many went before)
// until all of them went. False when a call fails or takes nothing.
template <typename Put>
bool put_all(const void* data, size_t len, Put put)
{
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < len) {
        const ssize_t n = retry_eintr([&] { return put(p + done, len - done, done); });
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

inline bool write_full(int fd, const void* data, size_t len)
{
    return put_all(data, len, [fd](const char* p, size_t n, size_t) { return ::write(fd, p, n); });
}

// Writes at offset at onwards.
inline bool pwrite_full(int fd, const void* data, size_t len, off_t at = 0)
{
    return put_all(data, len, [fd, at](const char* p, size_t n, size_t done) {
        return ::pwrite(fd, p, n, at + static_cast<off_t>(done));
    });
}

// A peer that went away makes this fail instead of raising SIGPIPE.
inline bool send_full(int fd, const void* data, size_t len)
{
    return put_all(data, len, [fd](const char* p, size_t n, size_t) { return ::send(fd, p, n, MSG_NOSIGNAL); });
}

// Reads until len bytes arrived or the end of file came first: the count
// read, -1 at an error.
template <typename Get>
ssize_t get_all(void* data, size_t len, Get get)
{
    char* p = static_cast<char*>(data);
    size_t got = 0;
    while (got < len) {
        const ssize_t n = retry_eintr([&] { return get(p + got, len - got, got); });
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

inline ssize_t read_full(int fd, void* data, size_t len)
{
    return get_all(data, len, [fd](char* p, size_t n, size_t) { return ::read(fd, p, n); });
}

// Reads from offset at onwards.
inline ssize_t pread_full(int fd, void* data, size_t len, off_t at = 0)
{
    return get_all(data, len, [fd, at](char* p, size_t n, size_t got) {
        return ::pread(fd, p, n, at + static_cast<off_t>(got));
    });
}

// Appends what fd holds up to its end, or until more than max bytes came.
// False at a read error.
inline bool read_to_end(int fd, std::string& out, size_t max = static_cast<size_t>(-1))
{
    char buffer[16384];
    size_t got = 0;
    while (got <= max) {
        const ssize_t n = read_retry(fd, buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        out.append(buffer, static_cast<size_t>(n));
        got += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace zeltrak::io
