// Reading a captured job stream: PJL header, binary records and plane data.
#include "JobStreamReader.h"

#include "PageBounds.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace zeltrak::sim {

namespace {

// Checks a captured print job byte by byte and fills a JobStream as it goes. The expected order is
// an optional 512-byte zero preamble, a UEL, PJL lines up to ENTER LANGUAGE=LHPL, and a job start
// record. Page start records with their plane data and page end records follow, mixed with
// keep-alive records, then a second UEL and the EOJ line. Reader keeps one cursor, m_pos, and each
// step checks the bytes before moving past them, so each step starts where the last stopped. The
// first framing error stops the read and is written to the caller's error. Oddities that keep the
// framing intact go to the job's warnings.
constexpr uint8_t kUel[] = {0x1B, 0x25, 0x2D, 0x31, 0x32, 0x33, 0x34, 0x35, 0x58};
// A USB job starts with exactly this many zero bytes; read_preamble consumes all of them or fails.
constexpr size_t kUsbPreamble = 512;
// Every binary record is 64 bytes; its last byte holds the XOR of the 63 bytes before it.
constexpr size_t kRecordSize = 64;
constexpr size_t kChecksumByte = 63;
constexpr uint8_t kRecordMagic[] = {0x1B, 'L', 'H', '@'};
// The filter formats each PJL line in a 256-byte buffer.
constexpr size_t kMaxPjlLine = 255;

constexpr std::string_view kPjlPrefix = "@PJL";
constexpr std::string_view kEnterLanguage = "ENTER LANGUAGE=";
constexpr std::string_view kPageLanguage = "LHPL";
constexpr std::string_view kEojLine = "@PJL EOJ\r\n";
constexpr std::string_view kEojAbortLine = "@PJL EOJ Abort\r\n";

using namespace page_record;

// Byte 6 of a page end record: 1 when the page was cancelled, 0 otherwise; read_record rejects any
// other value.
constexpr size_t kCancelFlag = 6;

// Little-endian: bytes 80 13 00 00 give 0x1380, that is 4992.
uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t le16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

// Masks to the low byte so exactly two hex digits follow "0x", e.g. 7 gives "0x07".
std::string hex2(unsigned v)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", v & 0xFFu);
    return buf;
}

// The two type letters of a record as text, escaped when not printable.
std::string type_text(const uint8_t* t)
{
    std::string s;
    // Non-printable bytes show as a backslash, x and hex2's two digits without "0x", so bytes 's'
    // and 0x07 give "s\x07" inside quotes.
    for (int i = 0; i < 2; ++i) {
        if (t[i] >= 0x20 && t[i] < 0x7F)
            s += char(t[i]);
        else
            s += "\\x" + hex2(t[i]).substr(2);
    }
    return "\"" + s + "\"";
}

// The record kinds read_record tells apart by the two type letters at bytes 4 and 5: sj, sp, ep
// and nl.
enum class RecordType { JobStart, PageStart, PageEnd, KeepAlive };

class Reader {
public:
    Reader(std::span<const uint8_t> data, JobStream& job, JobStreamError& err)
        : m_data(data), m_job(job), m_err(err)
    {
    }

    int run()
    {
        if (!read_preamble() || !expect_uel("at the start of the job"))
            return -1;
        // A stream holding only the preamble, UEL and EOJ line is accepted as an empty job:
        // has_header stays false and no pages are read.
        if (!at_job_end_line()) {
            if (!read_pjl_header() || !read_job_start())
                return -1;
            if (!read_records())
                return -1;
            if (!expect_uel("before the job end"))
                return -1;
        }
        // Both paths end here, so every accepted stream ends in exactly one EOJ line with no bytes
        // after it.
        return read_job_end() ? 0 : -1;
    }

private:
    std::span<const uint8_t> m_data;
    JobStream& m_job;
    JobStreamError& m_err;
    // m_pos never exceeds m_data.size(), because each step checks the remaining length before
    // advancing; left() relies on this to avoid unsigned wraparound.
    size_t m_pos = 0;
    // Set once any page end record carries the cancel flag and never cleared; later pages and a
    // plain EOJ are warned about.
    bool m_bSeenCancelledPage = false;

    size_t left() const { return m_data.size() - m_pos; }

    // Returns false so callers can write return fail(...); reading stops at the first failure, so
    // err describes that one.
    bool fail(size_t offset, std::string message)
    {
        m_err.offset = offset;
        m_err.message = std::move(message);
        return false;
    }

    void warn(size_t offset, std::string message)
    {
        m_job.warnings.push_back({offset, std::move(message)});
    }

    // Tests the offset against the size before subtracting, so an offset past the end yields false
    // instead of wrapping.
    bool bytes_at(size_t off, const void* what, size_t n) const
    {
        return off <= m_data.size() && m_data.size() - off >= n && std::memcmp(m_data.data() + off, what, n) == 0;
    }

    bool at_uel() const { return bytes_at(m_pos, kUel, sizeof kUel); }

    bool at_job_end_line() const
    {
        return bytes_at(m_pos, kEojLine.data(), kEojLine.size()) ||
               bytes_at(m_pos, kEojAbortLine.data(), kEojAbortLine.size());
    }

    bool read_preamble()
    {
        if (m_data.empty())
            return fail(0, "the stream is empty");
        // A nonzero first byte means there is no preamble, and reading starts at offset 0.
        if (m_data[0] != 0)
            return true;
        size_t zeros = 0;
        while (zeros < m_data.size() && zeros < kUsbPreamble && m_data[zeros] == 0)
            ++zeros;
        // Example: 300 zeros then ESC fail at offset 300. More than 512 zeros pass here, but the
        // 513th zero then fails the UEL check at offset 512.
        if (zeros < kUsbPreamble)
            return fail(zeros, "the stream starts with " + std::to_string(zeros) +
                                   " zero bytes; a USB job starts with exactly 512");
        m_job.usb = true;
        m_pos = kUsbPreamble;
        return true;
    }

    bool expect_uel(const char* where)
    {
        if (!at_uel()) {
            // Separates running out of data from wrong bytes, so the message says which happened.
            if (left() == 0)
                return fail(m_pos, std::string("the stream ends where UEL is expected ") + where);
            return fail(m_pos, std::string("expected UEL (ESC %-12345X) ") + where);
        }
        m_pos += sizeof kUel;
        return true;
    }

    // One PJL line at m_pos: its text without CR LF. Advances past it.
    bool read_pjl_line(std::string_view& line)
    {
        const size_t start = m_pos;
        // At most 255 bytes are searched, so the CR LF must begin within the line's first 255
        // bytes.
        const size_t limit = std::min(left(), kMaxPjlLine);
        for (size_t i = 0; i < limit; ++i) {
            const uint8_t c = m_data[start + i];
            if (c != '\r' && c != '\n')
                continue;
            // A CR in the last searchable position cannot have its LF checked; leaving the loop
            // lets the length test below pick the message.
            if (c == '\r' && i + 1 >= limit)
                break;  // the LF would lie past the end or past 255 bytes
            // A bare LF, or a CR followed by anything but LF, fails; "@PJL\r\n" gives a 4-byte
            // line and moves m_pos by 6.
            if (c == '\n' || m_data[start + i + 1] != '\n')
                return fail(start + i, "PJL line does not end in CR LF");
            line = std::string_view(reinterpret_cast<const char*>(m_data.data() + start), i);
            m_pos = start + i + 2;
            return true;
        }
        // When no more than 255 bytes were left, the data ran out before the line ended; otherwise
        // the line is too long.
        if (left() <= kMaxPjlLine)
            return fail(start, "the stream ends inside a PJL line");
        return fail(start, "PJL line longer than 255 bytes");
    }

    bool read_pjl_header()
    {
        for (;;) {
            const size_t start = m_pos;
            if (left() == 0)
                return fail(start, "the stream ends before @PJL ENTER LANGUAGE=LHPL");
            // A UEL here means the PJL header closed without choosing a page language.
            if (at_uel())
                return fail(start, "UEL before @PJL ENTER LANGUAGE=LHPL");
            if (!bytes_at(start, kPjlPrefix.data(), kPjlPrefix.size()))
                return fail(start, "expected a PJL line (@PJL ...) before @PJL ENTER LANGUAGE=LHPL");
            std::string_view line;
            if (!read_pjl_line(line))
                return false;
            // Rejects lines such as "@PJLX"; a bare "@PJL" gives an empty command, which
            // take_pjl_command reports as an unknown command warning.
            if (line.size() > kPjlPrefix.size() && line[kPjlPrefix.size()] != ' ')
                return fail(start, "expected a PJL line (@PJL ...)");
            std::string_view cmd = line.size() > kPjlPrefix.size() ? line.substr(kPjlPrefix.size() + 1) : "";
            // Only ENTER LANGUAGE=LHPL ends the header, and that line is not stored; any other
            // language fails.
            if (cmd.starts_with(kEnterLanguage)) {
                if (cmd.substr(kEnterLanguage.size()) != kPageLanguage)
                    return fail(start, "unsupported page language: " + std::string(line));
                return true;
            }
            if (!take_pjl_command(start, cmd))
                return false;
        }
    }

    // The prefixes are tested in order, so SET JOBATTR= and SET GDIEK: are caught before the
    // generic SET and never stored as settings.
    bool take_pjl_command(size_t start, std::string_view cmd)
    {
        constexpr std::string_view kJobName = "JOB NAME=";
        constexpr std::string_view kJobAttr = "SET JOBATTR=";
        constexpr std::string_view kKey = "SET GDIEK:";
        constexpr std::string_view kSet = "SET ";
        constexpr std::string_view kComment = "COMMENT";

        if (cmd.starts_with(kJobName)) {
            m_job.job_name = cmd.substr(kJobName.size());
        } else if (cmd.starts_with(kJobAttr)) {
            std::string_view kv = cmd.substr(kJobAttr.size());
            const size_t colon = kv.find(':');
            // A missing colon or an empty key fails; an empty value after the colon is accepted.
            if (colon == std::string_view::npos || colon == 0)
                return fail(start, "JOBATTR without KEY:VALUE");
            m_job.job_attrs.emplace_back(kv.substr(0, colon), kv.substr(colon + 1));
        } else if (cmd.starts_with(kKey)) {
            m_job.has_key = true;
            // A second GDIEK line overwrites the first key text.
            m_job.key_text = cmd.substr(kKey.size());
        } else if (cmd.starts_with(kSet)) {
            std::string_view kv = cmd.substr(kSet.size());
            const size_t eq = kv.find('=');
            if (eq == std::string_view::npos || eq == 0)
                return fail(start, "SET without NAME=VALUE");
            // Split at the first '=', so "SET A=B=C" stores name A with value B=C; repeated names
            // are all kept in order.
            m_job.settings.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
        } else if (cmd == kComment || cmd.starts_with("COMMENT ")) {
            // "COMMENT" alone stores an empty text; "COMMENTS" does not match and falls through to
            // the unknown-command warning.
            m_job.comments.emplace_back(cmd.size() > kComment.size() ? cmd.substr(kComment.size() + 1) : "");
        } else if (cmd == "EOJ" || cmd.starts_with("EOJ ")) {
            // An EOJ inside the header is fatal rather than a warning.
            return fail(start, "job end before @PJL ENTER LANGUAGE=LHPL");
        } else {
            warn(start, "unknown PJL command: " + std::string(cmd));
        }
        return true;
    }

    // Checks the 64-byte record at m_pos and advances past it.
    bool read_record(RecordType& type)
    {
        const size_t off = m_pos;
        const uint8_t* r = m_data.data() + off;
        const size_t have = left();
        if (have == 0)
            return fail(off, "the stream ends where a record is expected");
        // Compares only as many magic bytes as remain, so a short tail that starts correctly
        // reaches the truncated-record message below.
        if (std::memcmp(r, kRecordMagic, std::min(have, sizeof kRecordMagic)) != 0)
            return fail(off, "expected a record (ESC LH@)");
        if (have < kRecordSize)
            return fail(off, "truncated record: " + std::to_string(have) + " of 64 bytes");

        uint8_t sum = 0;
        for (size_t i = 0; i < kChecksumByte; ++i)
            sum ^= r[i];
        if (sum != r[kChecksumByte])
            return fail(off, "record checksum is " + hex2(r[kChecksumByte]) + ", expected " + hex2(sum));

        // Bytes from zero_from up to 62 must be zero. That is from 7 for job start and page end,
        // whose byte 6 is checked separately, and from 6 for keep-alive. For page start nothing is
        // checked here, since read_page checks its fields.
        size_t zero_from = 7;
        if (r[4] == 's' && r[5] == 'j') {
            type = RecordType::JobStart;
            if (r[6] != 1)
                return fail(off + 6, "job start record byte 6 is " + hex2(r[6]) + ", expected 0x01");
        } else if (r[4] == 'e' && r[5] == 'p') {
            type = RecordType::PageEnd;
            if (r[kCancelFlag] > 1)
                return fail(off + kCancelFlag, "page end record byte 6 is " + hex2(r[6]) + ", expected 0 or 1");
        } else if (r[4] == 'n' && r[5] == 'l') {
            type = RecordType::KeepAlive;
            zero_from = 6;
        } else if (r[4] == 's' && r[5] == 'p') {
            type = RecordType::PageStart;
            zero_from = kChecksumByte;  // the page reader checks its own fields
        } else {
            return fail(off + 4, "unknown record type " + type_text(r + 4));
        }
        for (size_t i = zero_from; i < kChecksumByte; ++i)
            if (r[i] != 0)
                return fail(off + i, type_text(r + 4) + " record byte " + std::to_string(i) + " is " + hex2(r[i]) +
                                         ", expected 0");
        // Advances only after every check passed, so on failure m_pos still points at the record's
        // first byte.
        m_pos += kRecordSize;
        return true;
    }

    bool read_job_start()
    {
        const size_t off = m_pos;
        RecordType type;
        if (!read_record(type))
            return false;
        if (type != RecordType::JobStart)
            return fail(off, "expected the job start record after @PJL ENTER LANGUAGE=LHPL");
        m_job.has_header = true;
        m_job.job_start_offset = off;
        return true;
    }

    bool read_records()
    {
        for (;;) {
            const size_t off = m_pos;
            if (left() == 0)
                return fail(off, "the stream ends without UEL and @PJL EOJ");
            // A UEL ends the record section; run() then consumes it with expect_uel.
            if (at_uel())
                return true;
            RecordType type;
            if (!read_record(type))
                return false;
            switch (type) {
            case RecordType::PageStart:
                // read_record has already moved past the page start record, so read_page re-reads
                // its fields from off.
                if (!read_page(off))
                    return false;
                break;
            case RecordType::KeepAlive:
                ++m_job.keepalive_count;
                break;
            // Only one job start record is allowed, and read_job_start has consumed it.
            case RecordType::JobStart:
                return fail(off, "second job start record");
            case RecordType::PageEnd:
                return fail(off, "page end record without a page start record");
            }
        }
    }

    bool read_page(size_t off)
    {
        const uint8_t* r = m_data.data() + off;
        // Numbered before the page is appended, so the first page is "page 1: ".
        const std::string name = "page " + std::to_string(m_job.pages.size() + 1) + ": ";
        if (m_bSeenCancelledPage)
            warn(off, name + "follows a cancelled page");

        // The page is appended before its checks, so on failure it stays in pages with complete
        // false; p stays valid because nothing else is appended to pages while it is read.
        JobPage& p = m_job.pages.emplace_back();
        p.record_offset = off;
        p.paper_code = r[kPaperCode];
        p.media_code = r[kMediaCode];
        p.width = le32(r + kWidth);
        p.lines = le32(r + kLines);
        p.uncompressed = le32(r + kUncompressed);
        p.compressed = le32(r + kCompressed);
        p.length_k = le32(r + kLengthK);
        p.length_c = le32(r + kLengthC);
        p.length_m = le32(r + kLengthM);
        p.length_y = le32(r + kLengthY);
        p.resolution = le16(r + kResolution);
        p.paper_width = le16(r + kPaperWidth);
        p.paper_height = le16(r + kPaperHeight);
        // A page is colour when any of C, M or Y has a length; K alone does not make it colour.
        p.color = p.length_c != 0 || p.length_m != 0 || p.length_y != 0;
        // Only gray pages are marked encrypted, and only when the job's settings turn encryption
        // on.
        p.encrypted = !p.color && m_job.encryption_on();

        for (size_t i : {kPageReserved0, kPageReserved0 + 1})
            if (r[i] != 0)
                return fail(off + i, name + "page start record byte " + std::to_string(i) + " is " + hex2(r[i]) +
                                         ", expected 0");
        for (size_t i = kPageReserved1; i < kChecksumByte; ++i)
            if (r[i] != 0)
                return fail(off + i, name + "page start record byte " + std::to_string(i) + " is " + hex2(r[i]) +
                                         ", expected 0");
        // Widths must be whole 32-pixel words: 4992 passes, 5000 fails.
        if (p.width == 0 || p.width % 32 != 0)
            return fail(off + kWidth, name + "line width " + std::to_string(p.width) +
                                          " is not a positive multiple of 32");
        if (p.lines == 0)
            return fail(off + kLines, name + "the page has no lines");
        // Nothing larger than its own paper holds is decoded later on.
        JobStreamError bound;
        // Bounds width and lines by paper size and resolution before they are multiplied below.
        if (check_page_bounds(p, bound) != 0)
            return fail(bound.offset, name + bound.message);
        // Computed in 64 bits so a product too large for the 32-bit field cannot wrap into a
        // match; 4992 x 7016 in colour gives 624 * 7016 * 4 = 17,511,936.
        const uint64_t expect_raw = uint64_t(p.width / 8) * p.lines * (p.color ? 4 : 1);
        if (p.uncompressed != expect_raw)
            return fail(off + kUncompressed, name + "uncompressed size " + std::to_string(p.uncompressed) +
                                                 ", expected " + std::to_string(expect_raw));
        if (p.color) {
            const uint64_t sum = uint64_t(p.length_k) + p.length_c + p.length_m + p.length_y;
            if (p.compressed != sum)
                return fail(off + kCompressed, name + "compressed size " + std::to_string(p.compressed) +
                                                   " is not the sum of the plane lengths " + std::to_string(sum));
        } else {
            // Encryption pads the K data up to whole 16-byte blocks.
            const uint64_t expect_k = p.encrypted ? (uint64_t(p.compressed) + 15) / 16 * 16 : p.compressed;
            // Example: encrypted, compressed 1000 expects a K length of 1008, the next multiple of
            // 16; unencrypted it must be 1000.
            if (p.length_k != expect_k)
                return fail(off + kLengthK, name + "K length " + std::to_string(p.length_k) + ", expected " +
                                                std::to_string(expect_k) + (p.encrypted ? " (encrypted)" : ""));
        }
        // Only a warning, and none when the job sets no RENDERMODE at all.
        if (p.color && m_job.setting("RENDERMODE") && *m_job.setting("RENDERMODE") != "COLOR")
            warn(off, name + "colour page in a job with RENDERMODE=" + *m_job.setting("RENDERMODE"));

        if (!read_plane_data(p, name) || !read_page_end(p, name))
            return false;
        return true;
    }

    bool read_plane_data(JobPage& p, const std::string& name)
    {
        // A page cancelled before its data went out is followed at once by
        // its cancelled page end record. Plain JBIG data starts with a zero
        // byte, so this cannot be mistaken for plane data.
        static constexpr uint8_t kCancelledEnd[] = {0x1B, 'L', 'H', '@', 'e', 'p', 1};
        // The page then has no plane spans, and read_page_end reads that record next.
        if (bytes_at(m_pos, kCancelledEnd, sizeof kCancelledEnd)) {
            p.has_data = false;
            return true;
        }
        struct Want {
            char name;
            uint32_t length;
            size_t field;
        };
        const Want color[] = {{'Y', p.length_y, kLengthY}, {'M', p.length_m, kLengthM},
                              {'C', p.length_c, kLengthC}, {'K', p.length_k, kLengthK}};
        const Want gray[] = {{'K', p.length_k, kLengthK}};
        // Spans follow stream order, Y M C K or K alone, each starting where the previous ended; a
        // zero length still adds a span.
        for (const Want& w : p.color ? std::span<const Want>(color) : std::span<const Want>(gray)) {
            // Checked before advancing, so every span lies inside data and m_pos stays in bounds.
            if (w.length > left())
                return fail(m_pos, name + std::string(1, w.name) + " plane of " + std::to_string(w.length) +
                                      " bytes (length at offset " + std::to_string(p.record_offset + w.field) +
                                      ") runs past the end of the data, " + std::to_string(left()) +
                                      " bytes left");
            p.planes.push_back({w.name, m_pos, w.length});
            m_pos += w.length;
        }
        return true;
    }

    bool read_page_end(JobPage& p, const std::string& name)
    {
        const size_t off = m_pos;
        if (left() == 0)
            return fail(off, name + "the stream ends where the page end record is expected");
        if (at_uel())
            return fail(off, name + "UEL where the page end record is expected");
        // Checked here so a non-record gets a message naming the page, which read_record's own
        // check would not.
        if (!bytes_at(off, kRecordMagic, std::min(left(), sizeof kRecordMagic)))
            return fail(off, name + "expected the page end record after the plane data");
        RecordType type;
        if (!read_record(type))
            return false;
        if (type != RecordType::PageEnd)
            return fail(off, name + "expected the page end record, found " + type_text(m_data.data() + off + 4));
        p.end_record_offset = off;
        p.complete = true;
        // read_record has already limited the flag to 0 or 1.
        p.cancelled = m_data[off + kCancelFlag] == 1;
        m_bSeenCancelledPage = m_bSeenCancelledPage || p.cancelled;
        return true;
    }

    bool read_job_end()
    {
        const size_t off = m_pos;
        // The lines must match exactly, CR LF included, so "@PJL EOJ\n" fails.
        if (bytes_at(off, kEojLine.data(), kEojLine.size())) {
            m_job.end = JobEnd::Eoj;
            m_pos += kEojLine.size();
        } else if (bytes_at(off, kEojAbortLine.data(), kEojAbortLine.size())) {
            m_job.end = JobEnd::EojAbort;
            m_pos += kEojAbortLine.size();
        } else {
            if (left() == 0)
                return fail(off, "the stream ends where @PJL EOJ is expected");
            return fail(off, "expected @PJL EOJ or @PJL EOJ Abort after the final UEL");
        }
        // Any trailing byte, even a zero, makes the stream fail.
        if (left() != 0)
            return fail(m_pos, std::to_string(left()) + " bytes after the job end");
        // A cancelled page followed by a plain EOJ is accepted but noted; with EOJ Abort nothing
        // is noted.
        if (m_bSeenCancelledPage && m_job.end == JobEnd::Eoj)
            warn(off, "a cancelled page in a job that ends with @PJL EOJ");
        return true;
    }
};

}  // namespace

int read_job_stream(std::span<const uint8_t> data, JobStream& job, JobStreamError& err)
{
    // Both outputs are reset first, so nothing from an earlier call remains; job.data is set
    // before reading, and the plane spans refer to it.
    job = JobStream{};
    job.data = data;
    err = JobStreamError{};
    Reader reader(data, job, err);
    return reader.run();
}

}  // namespace zeltrak::sim
