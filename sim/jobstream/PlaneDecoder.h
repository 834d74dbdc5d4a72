// Decoding a page's JBIG plane streams into whole-page bit planes.
#pragma once

#include "JobStream.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace zeltrak::sim {

// One decoded plane: width / 8 bytes per line, first pixel in the most
// significant bit, 1 = toner.
struct DecodedPlane {
    char name = 'K';
    uint32_t width = 0;
    uint32_t lines = 0;
    std::vector<uint8_t> bits;

    // Encoder settings found in the stream's header, so callers can check
    // them against what the filter is meant to use.
    uint32_t stripe_lines = 0;  // L0
    uint8_t order = 0;
    uint8_t options = 0;

    size_t stride() const { return width / 8; }
    uint64_t toner_pixels() const;
    // Toner pixels as a percentage of all pixels.
    double coverage() const;
};

// Turns the padded ciphertext of an encrypted page's K data back into
// plaintext of the same length. Returns 0, or -1 when it cannot.
using PlaneDecryptor = std::function<int(std::span<const uint8_t> cipher, std::vector<uint8_t>& plain)>;

struct DecodeOptions {
    // Planes larger than this are refused before the decoder allocates them.
    size_t max_plane_bytes = size_t(256) << 20;
    // Without one, encrypted pages are left undecoded.
    PlaneDecryptor decrypt;
};

// decode_page results besides 0 and -1.
inline constexpr int kPageNotDecoded = 1;  // encrypted without a decryptor, or no data

// Decodes one JBIG stream that must hold exactly a width x lines bi-level
// image. Returns 0 or -1 with err (offset relative to the start of jbig).
int decode_plane(std::span<const uint8_t> jbig, uint32_t width, uint32_t lines, size_t max_plane_bytes,
                 DecodedPlane& out, JobStreamError& err);

// Called with each decoded plane; the plane is freed when it returns (a
// caller that keeps it moves its bits out).
using PlaneUse = std::function<void(DecodedPlane& plane)>;

// Decodes the planes of a page of job one at a time, in stream order (Y, M,
// C, K or K), and hands each to use before the next is decoded: at most one
// whole plane is held at a time. Returns 0, kPageNotDecoded, or -1 with err
// (offset in the stream); the planes before a failing one were handed over.
int decode_page_planes(const JobStream& job, const JobPage& page, const DecodeOptions& options,
                       const PlaneUse& use, JobStreamError& err);

// Decodes every plane of a page of job and keeps them all, in stream order.
// Returns as decode_page_planes; planes is empty unless it returns 0.
int decode_page(const JobStream& job, const JobPage& page, const DecodeOptions& options,
                std::vector<DecodedPlane>& planes, JobStreamError& err);

// The plane with that name, or nullptr.
const DecodedPlane* find_plane(const std::vector<DecodedPlane>& planes, char name);

}  // namespace zeltrak::sim
