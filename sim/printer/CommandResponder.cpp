// Building the simulated printer's command replies.
#include "CommandResponder.h"

#include <cstdint>

namespace zeltrak::sim {

namespace {

const char kMagic[4] = {0x4D, 0x3C, 0x2B, 0x1A};
constexpr size_t kBareHeader = 8;   // magic, command, length
constexpr size_t kFullHeader = 11;  // plus marker, version, sub-code
constexpr size_t kStatusOffset = 10;

}  // namespace

bool CommandResponder::take(const std::string& bytes)
{
    if (bytes.size() < kBareHeader || bytes.compare(0, 4, kMagic, 4) != 0)
        return false;
    const unsigned command = static_cast<unsigned char>(bytes[4]) | static_cast<unsigned char>(bytes[5]) << 8;
    const size_t header = command > 1 && bytes.size() >= kFullHeader ? kFullHeader : kBareHeader;
    m_header = bytes.substr(0, header);
    if (header == kFullHeader)
        m_header[kStatusOffset] = 0;
    m_pending = true;
    return true;
}

std::string CommandResponder::reply(size_t wanted)
{
    if (!m_pending)
        return "";
    m_pending = false;
    std::string out = m_header;
    if (out.size() < wanted)
        out.resize(wanted, '\0');
    else
        out.resize(wanted);
    // The length field counts what follows it.
    if (wanted >= kBareHeader && m_header.size() == kFullHeader) {
        const uint16_t length = static_cast<uint16_t>(wanted - kBareHeader);
        out[6] = static_cast<char>(length & 0xFF);
        out[7] = static_cast<char>(length >> 8);
    }
    return out;
}

}  // namespace zeltrak::sim
