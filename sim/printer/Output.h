// The printer's report lines on stdout and complaints on stderr, whole lines from any thread.
#pragma once

#include <string>

namespace zeltrak::sim {

// One line on stdout, flushed at once so a test can wait for it.
void report(const std::string& line);

// "zeltrak-printersim: " and the text, one line on stderr.
void complain(const std::string& text);

}  // namespace zeltrak::sim
