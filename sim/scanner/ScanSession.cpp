// The scanner's side of the 8-byte command protocol.
#include "ScanSession.h"

#include "JpegPage.h"
#include "ScanChannel.h"
#include "ScanPage.h"
#include "ScannerDevice.h"
#include "TestImage.h"

#include "printer/Output.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zeltrak::sim {

namespace {

// The largest data answer in raw mode. The 32-bit length field could say more, which is what the
// oversize fault uses.
constexpr size_t kMaxAnswerData = 64 * 1024;
// The compressor hands out its data in strips of this size.
constexpr size_t kJpegAnswerData = 8 * 1024;
// The size of the oversize answer. It is also the size of send_page's one data buffer, which is
// large enough for every answer size.
constexpr size_t kOversizeAnswer = 70000;

// Each answer is 8 bytes: kind, code, two zero bytes, then the length little-endian. For example,
// length 70000 (0x11170) gives 0x70 0x11 0x01 0x00.
bool answer(ScanChannel& channel, uint8_t kind, uint8_t code, uint32_t length = 0)
{
    uint8_t a[8] = {kind, code, 0, 0, uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16),
                    uint8_t(length >> 24)};
    return channel.write_all(a, sizeof a);
}

// The bytes of a page in order: raw lines made as they are needed, or the
// JPEG made at once.
class PageBytes {
public:
    explicit PageBytes(const ScanPage& page) : m_page(page) {}

    // Raw pages only size a line buffer and compute the total. JPEG pages are compressed whole
    // here, so their total is the compressed size. narrow encodes 32 pixels less while m_page, and
    // the width send_page reports, keep the asked width.
    bool prepare(bool corrupt, bool narrow, std::string& error)
    {
        if (!m_page.jpeg) {
            m_line.resize(size_t(m_page.width) * size_t(m_page.bits / 8));
            m_total = m_page.raw_bytes();
            return true;
        }
        ScanPage made = m_page;
        if (narrow)
            made.width -= 32;
        if (!encode_jpeg_page(made, m_jpeg, error))
            return false;
        if (corrupt)
            corrupt_jpeg(m_jpeg);
        m_total = int64_t(m_jpeg.size());
        return true;
    }

    int64_t total() const { return m_total; }
    int64_t sent() const { return m_sent; }

    // Up to max bytes of what follows; 0 at the end.
    size_t next(uint8_t* out, size_t max)
    {
        size_t done = 0;
        // Fills out across line boundaries until max bytes are copied or the page is exhausted.
        while (done < max && m_sent < m_total) {
            if (m_page.jpeg) {
                const size_t n = std::min(max - done, size_t(m_total - m_sent));
                std::memcpy(out + done, m_jpeg.data() + m_sent, n);
                done += n;
                m_sent += int64_t(n);
                continue;
            }
            const int64_t lineBytes = int64_t(m_line.size());
            const int y = int(m_sent / lineBytes);
            const size_t at = size_t(m_sent % lineBytes);
            if (at == 0)
                test_image_line(m_page.xResolution, m_page.yResolution, m_page.width, m_page.bits / 8, y,
                                m_line.data());
            const size_t n = std::min(max - done, m_line.size() - at);
            std::memcpy(out + done, m_line.data() + at, n);
            done += n;
            m_sent += int64_t(n);
        }
        return done;
    }

private:
    const ScanPage m_page;
    std::vector<uint8_t> m_line;
    std::vector<uint8_t> m_jpeg;
    int64_t m_total = 0;
    int64_t m_sent = 0;
};

// Done also covers a page that could not be made. Cut and Gone end the session, while Aborted lets
// it continue.
enum class PageEnd { Done, Aborted, Cut, Gone };

PageEnd send_page(ScanChannel& channel, ScannerDevice& device, const ScanPage& page, std::string& line)
{
    const std::string what = std::to_string(page.width) + "x" + std::to_string(page.lines) + " " +
                             std::to_string(page.bits) + (page.jpeg ? " jpeg" : " raw");
    PageBytes bytes(page);
    std::string error;
    // A failed JPEG answers 's' 1 at once, with no data answers, and the session goes on.
    if (!bytes.prepare(device.faults().corrupt_jpeg(), device.faults().narrow_jpeg(), error)) {
        line = "scan: " + what + " cannot be made: " + error;
        answer(channel, 's', 1);
        return PageEnd::Done;
    }
    // cut and oversize are read once per page, so a change to the file mid-page only applies from
    // the next page.
    const int cut = device.faults().cut_percent();
    bool oversize = device.faults().take_oversize();
    std::vector<uint8_t> data(kOversizeAnswer);
    for (;;) {
        bool gone = false;
        // Between answers a waiting command is read. Only 'S' 'a' aborts, sending 's' 9 in place
        // of the end answer.
        if (channel.command_waiting(gone)) {
            uint8_t cmd[8];
            if (!channel.read_exact(cmd, sizeof cmd))
                return PageEnd::Gone;
            if (cmd[0] == 'S' && cmd[1] == 'a') {
                answer(channel, 's', 9);
                line = "scan: " + what + ", " + std::to_string(bytes.sent()) + " bytes sent, aborted";
                return PageEnd::Aborted;
            }
            // Anything else while the page runs is ignored.
        }
        if (gone)
            return PageEnd::Gone;
        // Checked before each answer. With cut 50 and a 100000-byte raw page, after 65536 bytes
        // 6553600 >= 5000000 holds, so the page stops without an end answer. Cut 0 stops before
        // any data.
        if (cut >= 0 && bytes.sent() * 100 >= bytes.total() * cut) {
            line = "scan: " + what + ", " + std::to_string(bytes.sent()) + " bytes sent, cut";
            return PageEnd::Cut;
        }
        // The too-long answer follows a good one, as long as the page has
        // that much left.
        const bool tooLong = oversize && bytes.sent() > 0 && bytes.total() - bytes.sent() >= int64_t(kOversizeAnswer);
        // Answer size is 70000 for the oversize answer, 8 KiB strips in JPEG mode, and 64 KiB in
        // raw mode.
        const size_t n = bytes.next(data.data(), tooLong  ? kOversizeAnswer
                                                 : page.jpeg ? kJpegAnswerData
                                                             : kMaxAnswerData);
        if (n == 0)
            break;
        // Cleared after the first oversize answer, so a page carries at most one.
        if (tooLong)
            oversize = false;
        // A failed header or data write means the peer is gone, and no further answers are tried.
        if (!answer(channel, 'd', 0, uint32_t(n)) || !channel.write_all(data.data(), n))
            return PageEnd::Gone;
    }
    if (!answer(channel, 's', 0))
        return PageEnd::Gone;
    line = "scan: " + what + ", " + std::to_string(bytes.sent()) + " bytes sent";
    return PageEnd::Done;
}

}  // namespace

void serve_scan_session(ScanChannel& channel, ScannerDevice& device)
{
    // The channel's address identifies this session to the device lock, so separate channels never
    // share a lock holder.
    const void* self = &channel;
    bool locked = false;
    for (;;) {
        uint8_t cmd[8];
        if (!channel.read_exact(cmd, sizeof cmd))
            break;
        // A command not starting with 'S' is refused with 's' 1, and the session keeps reading.
        if (cmd[0] != 'S') {
            answer(channel, 's', 1);
            continue;
        }
        if (cmd[1] == 'l') {
            const int status = device.lock(self);
            // locked stays true once any lock has succeeded, so a later busy answer from a fault
            // does not drop the session's own hold.
            locked = locked || status == 0;
            if (!answer(channel, 's', uint8_t(status)))
                break;
        } else if (cmd[1] == 'u') {
            device.unlock(self);
            locked = false;
            if (!answer(channel, 's', 0))
                break;
        } else if (cmd[1] == 'a') {
            // Outside a page, an abort only answers 's' 0.
            if (!answer(channel, 's', 0))
                break;
        } else if (cmd[1] == 'i') {
            uint8_t block[kParameterBlockSize];
            // The block is read even when it will be refused, which keeps the stream aligned on
            // 8-byte commands.
            if (!channel.read_exact(block, sizeof block))
                break;
            ScanPage page;
            std::string why;
            if (!locked) {
                report(device.prefix() + "scan: parameters refused: scanner not locked");
                answer(channel, 's', 1);
                continue;
            }
            if (!parse_scan_parameters(block, page, why)) {
                report(device.prefix() + "scan: parameters refused: " + why);
                answer(channel, 's', 1);
                continue;
            }
            if (!answer(channel, 's', 0))
                break;
            std::string line;
            const PageEnd end = send_page(channel, device, page, line);
            // Gone from a failed command read leaves line empty, so no report is made for it.
            if (!line.empty())
                report(device.prefix() + line);
            if (end == PageEnd::Cut || end == PageEnd::Gone)
                break;
        } else {
            answer(channel, 's', 1);
        }
    }
    // Reached on every way out of the loop. unlock releases only when this session is the holder.
    device.unlock(self);
}

}  // namespace zeltrak::sim
