// The messages between the USB emulation and the simulated printer: one request, one answer.
#pragma once

// Over a UNIX stream socket, one connection per open device handle. A request
// is an operation byte, a 32-bit little-endian payload length and the
// payload; the answer is a 32-bit little-endian signed status (a byte count,
// or a negative libusb error code), a 32-bit little-endian length and that
// many bytes. Out operations carry the data; in operations carry the wanted
// byte count as a 32-bit little-endian payload and get the data back.

#include "common/RetryIO.h"

#include <cerrno>
#include <cstdint>
#include <string>
#include <unistd.h>

namespace zeltrak::usbwire {

enum Op : char {
    kControlOut = 'C',  // vendor request 0x4D: a command packet for the printer
    kControlIn = 'c',   // vendor request 0x00: the printer's reply
    kBulkOut = 'B',     // bulk-out endpoint of interface 1 (print data, command packets)
    kBulkIn = 'b',      // bulk-in endpoint of interface 1
    kScanBulkOut = 'D', // bulk-out endpoint of interface 0, where the scanner listens
    kScanBulkIn = 'd',  // bulk-in endpoint of interface 0
};

// The bulk operation of an interface's endpoint in one direction.
inline char bulk_op(int interface, bool out)
{
    if (interface == 0)
        return out ? kScanBulkOut : kScanBulkIn;
    return out ? kBulkOut : kBulkIn;
}

// Refuses frames beyond this size: the emulation never sends more than a
// control transfer (64 KiB) or a bulk chunk.
inline constexpr uint32_t kMaxPayload = 16u * 1024 * 1024;

inline bool write_all(int fd, const void* data, size_t size)
{
    return io::write_full(fd, data, size);
}

// False at an error or when the end comes before size bytes.
inline bool read_all(int fd, void* data, size_t size)
{
    return io::read_full(fd, data, size) == static_cast<ssize_t>(size);
}

inline void put_u32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline uint32_t get_u32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

inline bool send_request(int fd, char op, const std::string& payload)
{
    std::string frame(1, op);
    put_u32(frame, static_cast<uint32_t>(payload.size()));
    frame += payload;
    return write_all(fd, frame.data(), frame.size());
}

inline bool receive_request(int fd, char& op, std::string& payload)
{
    unsigned char head[5];
    if (!read_all(fd, head, sizeof head))
        return false;
    op = static_cast<char>(head[0]);
    uint32_t size = get_u32(head + 1);
    if (size > kMaxPayload)
        return false;
    payload.resize(size);
    return size == 0 || read_all(fd, payload.data(), size);
}

inline bool send_answer(int fd, int32_t status, const std::string& data)
{
    std::string frame;
    put_u32(frame, static_cast<uint32_t>(status));
    put_u32(frame, static_cast<uint32_t>(data.size()));
    frame += data;
    return write_all(fd, frame.data(), frame.size());
}

inline bool receive_answer(int fd, int32_t& status, std::string& data)
{
    unsigned char head[8];
    if (!read_all(fd, head, sizeof head))
        return false;
    status = static_cast<int32_t>(get_u32(head));
    uint32_t size = get_u32(head + 4);
    if (size > kMaxPayload)
        return false;
    data.resize(size);
    return size == 0 || read_all(fd, data.data(), size);
}

inline std::string wanted_length(uint32_t length)
{
    std::string payload;
    put_u32(payload, length);
    return payload;
}

}  // namespace zeltrak::usbwire
