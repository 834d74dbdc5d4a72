// A scanned page compressed as the scanner sends it in JPEG mode.
#pragma once

#include "ScanPage.h"

#include <string>
#include <vector>

namespace zeltrak::sim {

// The whole test image of the page as one baseline JPEG (quality 90).
// Returns true, or false with error set.
bool encode_jpeg_page(const ScanPage& page, std::vector<uint8_t>& out, std::string& error);

// Spoils the entropy-coded data of a JPEG (a stretch in its middle is
// overwritten) while its headers stay readable.
void corrupt_jpeg(std::vector<uint8_t>& jpeg);

}  // namespace zeltrak::sim
