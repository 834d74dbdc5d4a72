// Copying text into the fixed-size, zero-terminated fields of the records.
#pragma once

#include <cstddef>
#include <cstring>

namespace zeltrak {

// Copies src (null counts as empty) into dst, cut to fit, always terminated.
template <size_t N>
void copy_text(char (&dst)[N], const char* src)
{
    static_assert(N > 0);
    size_t n = src ? std::strlen(src) : 0;
    if (n > N - 1)
        n = N - 1;
    if (n)
        std::memcpy(dst, src, n);
    dst[n] = '\0';
}

}  // namespace zeltrak
