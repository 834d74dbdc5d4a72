// One diagnostic message as one log line, in either variant of the logger.
#pragma once

namespace zeltrak {

// pklog, followed in the tool variant by the separate line end that the
// tool's call sites write after each message. Code shared by the library and
// the tool logs through this so both logs keep one message per line.
int log_line(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace zeltrak
