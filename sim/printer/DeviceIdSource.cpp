// Composing the device ID, or reading it from the control files a test writes.
#include "DeviceIdSource.h"

#include "PrinterModel.h"
#include "StatusRecord.h"

#include <fstream>
#include <iterator>
#include <utility>

namespace zeltrak::sim {

namespace {

// A device ID larger than this cannot travel in one SNMP reply.
constexpr size_t kMaxFileBytes = 60000;

// Returns false for an empty path or a file that cannot be opened, leaving out untouched;
// otherwise fills out with the file, cut to kMaxFileBytes, so a 70000-byte file yields its first
// 60000 bytes.
bool read_file(const std::string& path, std::string& out)
{
    if (path.empty())
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (out.size() > kMaxFileBytes)
        out.resize(kMaxFileBytes);
    return true;
}

}  // namespace

DeviceIdSource::DeviceIdSource(const SupportedModel& model, std::string deviceIdFile, std::string statusFile)
    : m_maker(maker_of(model)),
      m_modelText(model.modelText),
      m_deviceIdFile(std::move(deviceIdFile)),
      m_statusFile(std::move(statusFile))
{
}

std::string DeviceIdSource::current() const
{
    std::string text;
    if (read_file(m_deviceIdFile, text)) {
        // Drops every trailing CR and LF, so a file holding "ID;\r\n" gives "ID;".
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    }
    // Live state: printing while any job is arriving, together with the pages counted so far.
    StatusRecord record = make_status_record(m_nArriving > 0 ? kStatePrinting : kStateReady, m_nPages);
    std::string raw;
    if (read_file(m_statusFile, raw)) {
        // The status file replaces the record entirely: it is zeroed first, so a short file leaves
        // a zero tail, and bytes past record.size() are ignored.
        record.fill(0);
        for (size_t i = 0; i < raw.size() && i < record.size(); ++i)
            record[i] = static_cast<uint8_t>(raw[i]);
    }
    return "MFG:" + m_maker + ";MDL:" + m_modelText + ";CMD:LHPL,PJL;STS:" +
           base64_encode(record.data(), record.size()) + ";";
}

}  // namespace zeltrak::sim
