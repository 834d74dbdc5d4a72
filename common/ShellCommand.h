// get_string_from_shell_cmd: the output of a shell command as text.
#pragma once

#include "common/Export.h"

#include <QString>

// Runs command through /bin/sh and returns its standard output: everything
// when all is non-zero, otherwise the first line only (library: with its line
// end, at most 511 bytes; tool: without its line end). The exit status is not
// reported: an empty result means the command wrote nothing or could not be
// started (which the library logs as "command <text> error").
// The text reaches a shell: never build it from names that come from outside
// (queue names, URIs); run such programs with an argument vector instead.
ZELTRAK_EXPORT QString get_string_from_shell_cmd(const QString& command, int all = 0);
