// What a job stream carries, as the printer sees it after reading it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zeltrak::sim {

// A problem found in the stream, at the byte offset where it shows.
struct JobStreamError {
    size_t offset = 0;
    std::string message;
};

// How the stream ended.
enum class JobEnd {
    None,      // no job end seen (the stream is broken)
    Eoj,       // "@PJL EOJ"
    EojAbort,  // "@PJL EOJ Abort"
};

// Where the fields of the page start record lie, counted from its first byte.
namespace page_record {
inline constexpr size_t kPaperCode = 6;
inline constexpr size_t kMediaCode = 7;
inline constexpr size_t kWidth = 8;
inline constexpr size_t kLines = 12;
inline constexpr size_t kUncompressed = 16;
inline constexpr size_t kCompressed = 20;
inline constexpr size_t kLengthK = 24;
inline constexpr size_t kLengthC = 28;
inline constexpr size_t kLengthM = 32;
inline constexpr size_t kLengthY = 36;
inline constexpr size_t kPageReserved0 = 40;
inline constexpr size_t kResolution = 42;
inline constexpr size_t kPaperWidth = 44;
inline constexpr size_t kPaperHeight = 46;
inline constexpr size_t kPageReserved1 = 48;
}  // namespace page_record

// The compressed data of one plane inside the stream.
struct PlaneSpan {
    char name = 'K';    // 'Y', 'M', 'C' or 'K'
    size_t offset = 0;  // first byte in the stream
    size_t length = 0;  // bytes in the stream (the padded length when encrypted)
};

// One page: its start record, where its planes lie and how it ended.
struct JobPage {
    size_t record_offset = 0;      // page start record
    size_t end_record_offset = 0;  // page end record

    uint8_t paper_code = 0;
    uint8_t media_code = 0;
    uint32_t width = 0;         // pixels per line, a multiple of 32
    uint32_t lines = 0;
    uint32_t uncompressed = 0;  // plane bytes before compression, all planes
    uint32_t compressed = 0;    // offset 20: K before encryption, or the sum of all planes
    uint32_t length_k = 0;
    uint32_t length_c = 0;
    uint32_t length_m = 0;
    uint32_t length_y = 0;
    uint16_t resolution = 0;       // horizontal dpi
    uint16_t paper_width = 0;      // tenths of a millimetre
    uint16_t paper_height = 0;     // tenths of a millimetre

    bool color = false;
    bool encrypted = false;  // K data is SM4 ciphertext padded to 16 bytes
    bool has_data = true;    // false when the page was cancelled before its data went out
    bool cancelled = false;  // the page end record says so
    bool complete = false;   // read up to and including its page end record

    // Plane data in stream order: Y, M, C, K for colour, K alone for gray.
    // Empty when the page carries no data.
    std::vector<PlaneSpan> planes;

    size_t plane_bytes() const { return static_cast<size_t>(width / 8) * lines; }
};

using KeyValue = std::pair<std::string, std::string>;

// A whole job. The spans refer to the buffer that was read, which must
// outlive this object while plane data is used.
struct JobStream {
    std::span<const uint8_t> data;

    bool usb = false;          // the 512 leading zero bytes were there
    bool has_header = false;   // PJL header and job start record seen
    std::string job_name;                  // @PJL JOB NAME=
    std::vector<KeyValue> job_attrs;       // @PJL SET JOBATTR=KEY:VALUE, in order
    std::vector<KeyValue> settings;        // @PJL SET NAME=VALUE, in order
    bool has_key = false;                  // @PJL SET GDIEK: seen
    std::string key_text;                  // its value (Base64)
    std::vector<std::string> comments;     // @PJL COMMENT texts
    size_t job_start_offset = 0;

    std::vector<JobPage> pages;
    unsigned keepalive_count = 0;
    JobEnd end = JobEnd::None;

    // Oddities that do not break the stream (an unknown PJL line, a page after
    // a cancelled one, ...).
    std::vector<JobStreamError> warnings;

    // The last value of a setting or job attribute, or nullptr.
    const std::string* setting(std::string_view name) const;
    const std::string* job_attr(std::string_view key) const;
    // GDIEM=1: gray pages carry encrypted K data.
    bool encryption_on() const;
};

}  // namespace zeltrak::sim
