// Reading a password without it ever standing on the command line: a terminal prompt without echo, a descriptor, or a private file.
#pragma once

#include <QString>

// Where a secret comes from: fd >= 0 a descriptor, else file when not
// empty, else the terminal.
struct SecretSource {
    int fd = -1;
    QString file;
};

// Reads one line (without its line end, at most 256 bytes) from the source.
// A file must be a regular file of the caller's, readable by nobody else
// (no group or other bits, so 0600 or 0400), reached without a symbolic
// link. The terminal prompt turns echo off while the line is typed. 0, or
// -1 with error set to the one-line reason.
int read_secret(const SecretSource& source, const QString& prompt, QString& secret, QString& error);
