// Reading, writing and inspecting files in a test.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);
// Writes content beside path and renames it into place, as a test changes a
// file under a running program that must never see it half written.
bool replace_file(const std::string& path, const std::string& content);
std::vector<std::string> split_lines(const std::string& text);
mode_t file_mode(const std::string& path);  // permission bits, or (mode_t)-1
bool exists(const std::string& path);
void make_dirs(const std::string& path);

}  // namespace testsupport
