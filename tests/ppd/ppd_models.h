// Printer models whose PPDs the build generates, and a PPD loader for tests.
#pragma once

#include <cups/ppd.h>

#include <memory>
#include <ostream>
#include <string>

namespace zeltrak::test {

struct PpdModel {
  const char* file;   // base name of the generated PPD
  const char* model;  // model text that begins the make-and-model text
  bool colour;
};

inline constexpr PpdModel kPpdModels[] = {
    {"tessaly-vireo-pa1100n", "Tessaly Vireo PA1100N", false},
    {"tessaly-vireo-pa1200dn", "Tessaly Vireo PA1200DN", false},
    {"tessaly-vireo-pb41dn", "Tessaly Vireo PB41DN", false},
    {"tessaly-vireo-pb52dn", "Tessaly Vireo PB52DN", false},
    {"tessaly-vireo-pc410dn", "Tessaly Vireo PC410DN", true},
    {"tessaly-vireo-pc520dn", "Tessaly Vireo PC520DN", true},
};

inline void PrintTo(const PpdModel& m, std::ostream* os) { *os << m.model; }

inline std::string ppdPath(const PpdModel& m) {
  return std::string(ZELTRAK_PPD_DIR) + "/" + m.file + ".ppd";
}

struct PpdCloser {
  void operator()(ppd_file_t* p) const { ppdClose(p); }
};
using PpdPtr = std::unique_ptr<ppd_file_t, PpdCloser>;

inline PpdPtr openPpd(const PpdModel& m) {
  return PpdPtr(ppdOpenFile(ppdPath(m).c_str()));
}

// gtest parameter names: "tessaly-vireo-pa1100n" -> "pa1100n".
inline std::string modelTag(const PpdModel& m) {
  std::string s = m.file;
  return s.substr(s.rfind('-') + 1);
}

}  // namespace zeltrak::test
