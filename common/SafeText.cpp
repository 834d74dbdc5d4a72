// Text from outside made safe for one line of stderr or a log.
#include "common/SafeText.h"

namespace zeltrak {

namespace {

bool continuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

}  // namespace

std::string safe_text(std::string_view text, size_t maxBytes)
{
    size_t end = text.size();
    if (end > maxBytes) {
        end = maxBytes;
        // Back off to the start of a sequence so the cut leaves no half character.
        while (end > 0 && continuation(static_cast<unsigned char>(text[end])))
            --end;
    }
    std::string out;
    out.reserve(end);
    for (size_t i = 0; i < end; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            out.push_back('?');
        } else if (c == 0xC2 && i + 1 < end && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            out.push_back('?');
            ++i;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

std::string safe_text(const char* text, size_t maxBytes)
{
    return text ? safe_text(std::string_view(text), maxBytes) : std::string();
}

}  // namespace zeltrak
