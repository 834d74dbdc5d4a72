// Texts of the wire records that hold nothing but blanks.
#include "RecordText.h"

#include <cctype>

namespace zeltrak::sim::devicecmd {

bool blank(const std::string& text)
{
    for (char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

}  // namespace zeltrak::sim::devicecmd
