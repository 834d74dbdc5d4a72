// Making and checking time texts.
#include "TimeText.h"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace zeltrak::sim::devicecmd {

std::string time_text_now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    // localtime_r fills the fields in the local time zone, where tm_year counts from 1900 and
    // tm_mon from 0. That is why the format adds 1900 and 1.
    localtime_r(&now, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

bool is_time_text(const std::string& text)
{
    if (text.size() != 14)
        return false;
    // Only the digits are checked, not the ranges, so "99999999999999" passes. The cast to
    // unsigned char keeps isdigit defined for bytes above 127.
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

std::string time_or_now(const std::string& text)
{
    return is_time_text(text) ? text : time_text_now();
}

}  // namespace zeltrak::sim::devicecmd
