// Sanity checks on a raster page header before any buffer is sized from it.
#pragma once

#include <cups/raster.h>

#include <cstring>
#include <string>

namespace zeltrak::filter {

// The largest page the filter accepts, in lines; about 2.9 m at 1200 dpi.
inline constexpr unsigned kMaxPageLines = 1u << 17;
// CUPS's own default limit on copies.
inline constexpr unsigned kMaxCopies = 9999;

// The value of an enumerated header field as it came from the stream, which
// may be none of the enumerators.
template <typename Enum>
unsigned rawValue(const Enum& field)
{
    static_assert(sizeof(Enum) == sizeof(unsigned));
    unsigned v;
    std::memcpy(&v, &field, sizeof v);
    return v;
}

// Returns an empty string when a page with this header fits the filter's
// buffers (lineWidth pixels per line), else what is wrong with it.
std::string checkRasterHeader(const cups_page_header2_t& header, int lineWidth);

}  // namespace zeltrak::filter
