// The printer's time texts: fourteen digits, year to second.
#pragma once

#include <string>

namespace zeltrak::sim::devicecmd {

// The local time now as "%04d%02d%02d%02d%02d%02d".
std::string time_text_now();

// True for exactly fourteen digits.
bool is_time_text(const std::string& text);

// The text when it is a time text, else the time now: what the printer keeps
// as the time of an entry the host dated.
std::string time_or_now(const std::string& text);

}  // namespace zeltrak::sim::devicecmd
