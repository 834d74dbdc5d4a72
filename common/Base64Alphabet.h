// The Base64 alphabet (RFC 4648): the value of one letter, shared by every decoder of the package.
#pragma once

namespace zeltrak {

// 0-63 for a letter of the alphabet, -1 for anything else ("=" included);
// each decoder decides what a non-letter means to it.
constexpr int base64_value(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

static_assert(base64_value('A') == 0 && base64_value('z') == 51 && base64_value('/') == 63 && base64_value('=') == -1);

}  // namespace zeltrak
