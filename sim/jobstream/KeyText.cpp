// The job key as the PJL header carries it: 16 bytes in Base64.
#include "KeyText.h"

#include "common/Base64Alphabet.h"

namespace zeltrak::sim {

namespace {

// Decodes Base64 four characters at a time into three bytes, one fewer per trailing '=' in the
// last group. Each character is mapped through the shared alphabet table, where a negative value
// rejects it. decode_key_text then accepts only text that yields exactly 16 bytes.
int sextet(char c)
{
    return zeltrak::base64_value(static_cast<unsigned char>(c));
}

}  // namespace

int base64_decode(std::string_view text, std::vector<uint8_t>& out)
{
    out.clear();
    if (text.size() % 4 != 0)
        return -1;
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Only the last group counts padding: "xx==" gives 2, "xxx=" gives 1; an '=' anywhere else
        // goes through sextet.
        const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
        uint32_t group = 0;
        for (size_t j = 0; j < 4; ++j) {
            int v = j >= 4 - size_t(pad) ? 0 : sextet(text[i + j]);
            if (v < 0)
                return -1;
            group = group << 6 | uint32_t(v);
        }
        out.push_back(uint8_t(group >> 16));
        if (pad < 2)
            out.push_back(uint8_t(group >> 8));
        if (pad < 1)
            out.push_back(uint8_t(group));
    }
    return int(out.size());
}

int decode_key_text(std::string_view text, std::vector<uint8_t>& key)
{
    // 24 characters ending in "==" give 5 * 3 + 1 = 16 bytes; on failure key may hold partly
    // decoded bytes.
    if (base64_decode(text, key) != int(kJobKeyBytes))
        return -1;
    return 0;
}

}  // namespace zeltrak::sim
