// The scan session's geometry and its bytes on the wire, against a scripted scanner in this process.
#include "TempDir.h"
#include "TestRoot.h"

#include "common/Variant.h"
#include "device/DeviceIO.h"
#include "device/DeviceIOManager.h"
#include "scan/ScanGeometry.h"
#include "scan/ScanResult.h"
#include "scan/ScanSettings.h"
#include "scan/ScannerApi.h"
#include "scan/ScannerApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes hex(const std::string& text)
{
    Bytes out;
    for (size_t i = 0; i + 1 < text.size();) {
        if (text[i] == ' ' || text[i] == '\n') {
            ++i;
            continue;
        }
        out.push_back(uint8_t(std::stoi(text.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return out;
}

// A scanner answering in this process: every command is recorded; lock,
// unlock, abort and parameters answer 's' 0, and the parameters are
// followed by the scripted page answers.
class ScriptedScanner : public DeviceIO {
public:
    using DeviceIO::getDeviceAddress;
    using DeviceIO::getDeviceId;
    using DeviceIO::isConnected;
    using DeviceIO::open;

    Bytes page;                    // what follows the parameters' status
    // Or, when set, a page of this many bytes in 64 KiB answers, made as
    // they are read, and then the end answer with pageEnd.
    int64_t pageBytes = 0;
    uint8_t pageEnd = 0;
    std::vector<Bytes> commands;   // every bulk write
    int opens = 0;

    int type() override { return TYPE_NETWORK; }
    int open(int) override
    {
        ++opens;
        m_out.clear();
        opened = true;
        return 0;
    }
    int close() override
    {
        opened = false;
        return 0;
    }
    int write(char*, int) override { return -1; }
    int read(char*, int) override { return -1; }
    int getDeviceId_without_open(char*, int) override { return -1; }
    int write_bulk(char* data, int len) override
    {
        commands.emplace_back(data, data + len);
        const Bytes ok = {'s', 0, 0, 0, 0, 0, 0, 0};
        m_out.insert(m_out.end(), ok.begin(), ok.end());
        if (len == 168 && data[1] == 'i') {
            m_out.insert(m_out.end(), page.begin(), page.end());
            m_left = pageBytes;
            m_ending = pageBytes > 0;
        }
        return len;
    }
    int read_bulk(char* data, int len) override
    {
        if (m_out.empty() && m_left > 0) {
            const uint32_t n = uint32_t(std::min<int64_t>(m_left, 65536));
            const uint8_t head[8] = {'d', 0, 0, 0, uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), 0};
            m_out.insert(m_out.end(), head, head + 8);
            m_out.insert(m_out.end(), n, 0x40);
            m_left -= n;
        } else if (m_out.empty() && m_ending) {
            const uint8_t end[8] = {'s', pageEnd, 0, 0, 0, 0, 0, 0};
            m_out.insert(m_out.end(), end, end + 8);
            m_ending = false;
        }
        if (m_out.empty())
            return -1;
        int n = 0;
        for (; n < len && !m_out.empty(); ++n) {
            data[n] = char(m_out.front());
            m_out.pop_front();
        }
        return n;
    }
    int isConnected() override { return 1; }
    int getDeviceId(char*, int) override { return -1; }
    const char* getDeviceAddress() override { return "192.0.2.1"; }

private:
    std::deque<uint8_t> m_out;
    int64_t m_left = 0;
    bool m_ending = false;
};

class OneDevice : public DeviceIOManager {
public:
    explicit OneDevice(DeviceIO* io) : m_io(io) {}
    DeviceIO* getDevice(Printer_struct* p) override
    {
        m_io->resolve(p);
        return m_io;
    }

private:
    DeviceIO* m_io;
};

ScanSettings settings(int resolution, int mode, int paper, bool raw)
{
    ScanSettings s;
    std::memset(&s, 0, sizeof s);
    s.resolution = resolution;
    s.colorMode = mode;
    s.paperSize = paper;
    s.raw = raw ? 1 : 0;
    s.brightness = s.contrast = 50;
    return s;
}

// The scripted scanner behind a ScannerApp, with a folder for the output
// and the cache.
struct ScriptedBench {
    ScriptedBench() { zeltrak::set_variant(zeltrak::Variant::Library); }

    // The settings of a scan into dir/out.bmp with its cache beside it.
    ScanSettings scan_settings(int resolution, int mode, int paper, bool raw)
    {
        ScanSettings s = settings(resolution, mode, paper, raw);
        std::snprintf(s.outputPath, sizeof s.outputPath, "%s", (dir / "out.bmp").c_str());
        std::snprintf(s.cachePath, sizeof s.cachePath, "%s", (dir / "scan").c_str());
        return s;
    }

    int scan(ScanSettings& s)
    {
        Printer_struct printer {};
        std::strcpy(printer.deviceUri, "socket://192.0.2.1");
        return app.scan(&printer, &s);
    }

    // The private cache folders in dir.
    static std::vector<std::string> cache_folders(const std::string& dir)
    {
        std::vector<std::string> found;
        DIR* d = opendir(dir.c_str());
        while (dirent* e = d ? readdir(d) : nullptr)
            if (std::strncmp(e->d_name, "scan.", 5) == 0)
                found.push_back(dir + "/" + e->d_name);
        if (d)
            closedir(d);
        return found;
    }

    testsupport::TempDir dir;
    testsupport::ScopedRoot root {dir / "root"};
    ScriptedScanner device;
    OneDevice manager {&device};
    ScannerApp app {&manager};
};

struct GeometryCase {
    int resolution, mode, paper;
    int scanX, scanY, scanWidth, scanLines, scanBits, outRes, outWidth, outLines, outBits;
    int64_t bytes;
};

class Geometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(Geometry, FromTheChoices)
{
    const GeometryCase& c = GetParam();
    ScanSettings s = settings(c.resolution, c.mode, c.paper, true);
    ASSERT_EQ(compute_scan_geometry(&s), 0);
    EXPECT_EQ(s.scanXRes, c.scanX);
    EXPECT_EQ(s.scanYRes, c.scanY);
    EXPECT_EQ(s.scanWidth, c.scanWidth);
    EXPECT_EQ(s.scanLines, c.scanLines);
    EXPECT_EQ(s.scanBits, c.scanBits);
    EXPECT_EQ(s.outXRes, c.outRes);
    EXPECT_EQ(s.outYRes, c.outRes);
    EXPECT_EQ(s.outWidth, c.outWidth);
    EXPECT_EQ(s.outLines, c.outLines);
    EXPECT_EQ(s.outBits, c.outBits);
    EXPECT_EQ(s.expectedBytes, c.bytes);
    EXPECT_EQ(s.outFormat, 1);
}

// Worked by hand from the paper sizes (A4 8.268 x 11.693, A5 5.827 x 8.268,
// B5 7.165 x 10, Letter 8.5 x 11, 4 x 6 in).
INSTANTIATE_TEST_SUITE_P(
    Choices, Geometry,
    ::testing::Values(
        // 1200 x 600 dpi colour A4: 9921 -> 9952 pixels, 7015 lines; over 2^31 / 100 bytes.
        GeometryCase{4, 3, 0, 1200, 600, 9952, 7015, 24, 1200, 9924, 14031, 24, 209439840LL},
        GeometryCase{0, 3, 0, 300, 300, 2496, 3507, 24, 100, 828, 1169, 24, 26260416LL},
        GeometryCase{0, 1, 0, 300, 300, 2496, 3507, 8, 100, 832, 1169, 1, 8753472LL},
        GeometryCase{1, 2, 1, 300, 300, 1760, 2480, 8, 200, 1168, 1653, 8, 4364800LL},
        GeometryCase{2, 2, 2, 300, 300, 2176, 3000, 8, 300, 2152, 3000, 8, 6528000LL},
        // 7.165 in at 600 dpi is exactly 4299 pixels.
        GeometryCase{3, 3, 2, 600, 600, 4320, 6000, 24, 600, 4300, 6000, 24, 77760000LL},
        GeometryCase{3, 1, 3, 600, 600, 5120, 6600, 8, 600, 5120, 6600, 1, 33792000LL},
        // Any other resolution choice is 300 dpi; any other mode colour.
        GeometryCase{9, 7, 4, 300, 300, 1216, 1800, 24, 300, 1200, 1800, 24, 6566400LL}));

TEST(Geometry, UnknownPaperIsRefused)
{
    ScanSettings s = settings(0, 3, 5, true);
    EXPECT_EQ(compute_scan_geometry(&s), -1);
}

struct BlockCase {
    const char* name;
    int resolution, mode, paper;
    bool raw;
    const char* bytes;  // the whole 168-byte write, date bytes 20..25 as 00
};

void PrintTo(const BlockCase& c, std::ostream* out)
{
    *out << c.name;
}

class ParameterBlock : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ParameterBlock, OnTheWire)
{
    const BlockCase& c = GetParam();
    // Five hours west of UTC, no summer time.
    const char* oldTz = std::getenv("TZ");
    const std::string savedTz = oldTz ? oldTz : "";
    setenv("TZ", "EST5", 1);
    tzset();
    ScriptedScanner device;
    OneDevice manager(&device);
    ScannerApi api(&manager);
    Printer_struct printer {};
    std::strcpy(printer.deviceUri, "socket://192.0.2.1");
    ScanSettings s = settings(c.resolution, c.mode, c.paper, c.raw);
    ASSERT_EQ(compute_scan_geometry(&s), 0);
    ASSERT_EQ(api.open(&printer), 0);
    const std::time_t before = std::time(nullptr);
    EXPECT_EQ(api.set_parameters(&s), 0);
    const std::time_t after = std::time(nullptr);
    api.close();
    if (oldTz)
        setenv("TZ", savedTz.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();

    ASSERT_EQ(device.commands.size(), 1u);
    Bytes sent = device.commands[0];
    ASSERT_EQ(sent.size(), 168u);
    // The date: year, month, day, hour, minute of the moment, in UTC.
    bool dateOk = false;
    for (std::time_t t : {before, after}) {
        std::tm utc {};
        gmtime_r(&t, &utc);
        const int year = sent[20] | sent[21] << 8;
        dateOk = dateOk || (year == utc.tm_year + 1900 && sent[22] == utc.tm_mon + 1 && sent[23] == utc.tm_mday &&
                            sent[24] == utc.tm_hour && sent[25] == utc.tm_min);
    }
    EXPECT_TRUE(dateOk);
    for (int i = 20; i < 26; ++i)
        sent[size_t(i)] = 0;
    EXPECT_EQ(sent, hex(c.bytes));
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, ParameterBlock,
    ::testing::Values(
        BlockCase{"colour_jpeg_100_a4", 0, 3, 0, false,
                  "53 69 00 00 00 00 00 00"                          // 'S' 'i'
                  "00 00 00 00 00 00 00 00 00 00 00 00"              // 0
                  "00 00 00 00 00 00 2c 01"                          // 12 date, 18 zone 300
                  "34 21 00 00 b4 2d 00 00"                          // 20 8500, 24 11700
                  "81 ff ff ff 7f 00 00 00 01 00 00 00"              // 28
                  "81 ff ff ff 7f 00 00 00 01 00 00 00"              // 40
                  "01 00 00 00 07 00 00 00 ec 13 00 00"              // 52 jpeg, 56 7, 60 5100
                  "4f fc ff ff e8 03 00 00 04 00 00 00 18 00 00 00"  // 64 -945, 68 1000, 72 4, 76 24
                  "00 00 00 00 00 00 00 00"                          // 80
                  "2c 01 00 00 2c 01 00 00"                          // 88 300, 92 300
                  "00 00 00 00 00 00 00 00"                          // 96 position
                  "c0 09 00 00 b3 0d 00 00"                          // 104 2496, 108 3507
                  "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"  // 112
                  "01 00 00 00 01 00 00 00 00 00 00 00 01 00 00 00"  // 136 jpeg, 140, 144, 148
                  "00 00 00 00 00 00 00 00"},                        // 152
        BlockCase{"gray_raw_1200_letter", 4, 2, 3, true,
                  "53 69 00 00 00 00 00 00"
                  "00 00 00 00 00 00 00 00 00 00 00 00"
                  "00 00 00 00 00 00 2c 01"
                  "34 21 00 00 b4 2d 00 00"
                  "81 ff ff ff 7f 00 00 00 01 00 00 00"
                  "81 ff ff ff 7f 00 00 00 01 00 00 00"
                  "00 00 00 00 07 00 00 00 ec 13 00 00"
                  "4f fc ff ff e8 03 00 00 02 00 00 00 08 00 00 00"
                  "00 00 00 00 00 00 00 00"
                  "b0 04 00 00 58 02 00 00"                          // 1200, 600
                  "00 00 00 00 00 00 00 00"
                  "e0 27 00 00 c8 19 00 00"                          // 10208, 6600
                  "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                  "00 00 00 00 01 00 00 00 00 00 00 00 01 00 00 00"
                  "00 00 00 00 00 00 00 00"}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

// A page answer: 'd' with its length (and that many bytes), or 's' with a code.
Bytes data_answer(uint32_t length, size_t bytes)
{
    Bytes a = {'d', 0, 0, 0, uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24)};
    a.resize(8 + bytes, 0x80);
    return a;
}

Bytes end_answer(uint8_t code)
{
    return {'s', code, 0, 0, 0, 0, 0, 0};
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct PageCase {
    const char* name;
    Bytes page;
    int result;
    int opens;  // sessions: three when the result is retried
};

void PrintTo(const PageCase& c, std::ostream* out)
{
    *out << c.name;
}

class ScriptedPage : public ::testing::TestWithParam<PageCase> {};

TEST_P(ScriptedPage, EndsWithItsCode)
{
    const PageCase& c = GetParam();
    setenv("ZELTRAK_SCAN_RETRY_MS", "1", 1);
    ScriptedBench bench;
    bench.device.page = c.page;
    // 100 dpi gray 4 x 6 in: 1216 x 1800 scanned lines of one byte.
    ScanSettings s = bench.scan_settings(0, 2, 4, true);
    static std::vector<int> progress;
    progress.clear();
    s.callback = [](ScanSettings* st) { progress.push_back(st->progress); };
    EXPECT_EQ(bench.scan(s), c.result);
    unsetenv("ZELTRAK_SCAN_RETRY_MS");
    EXPECT_EQ(bench.device.opens, c.opens);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), -3);
    EXPECT_EQ(std::count(progress.begin(), progress.end(), -2), 0);
    EXPECT_NE(access((bench.dir / "out.bmp").c_str(), F_OK), 0) << "a failed scan left its output";
    EXPECT_TRUE(ScriptedBench::cache_folders(bench.dir.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ScriptedPage,
    ::testing::Values(
        // A zero length and one beyond the 64 KiB buffer are refused (and retried).
        PageCase{"zero_length", data_answer(0, 0) + end_answer(0), SCAN_IO_ERROR, 3},
        PageCase{"length_above_buffer", data_answer(65537, 0), SCAN_IO_ERROR, 3},
        // 0x80000000 is a negative int: it must not pass as small.
        PageCase{"length_with_top_bit", data_answer(0x80000000u, 0), SCAN_IO_ERROR, 3},
        PageCase{"answer_not_understood", Bytes{'x', 0, 0, 0, 0, 0, 0, 0}, SCAN_PARAMETER_ERROR, 1},
        PageCase{"data_cut_short", data_answer(1000, 10), SCAN_PARAMETER_ERROR, 1},
        PageCase{"device_cancelled", data_answer(100, 100) + end_answer(9), SCAN_CANCELLED, 1},
        PageCase{"device_end_code", end_answer(5), 5, 1},
        // The device ends the page early: the conversion fails, no image.
        PageCase{"page_short", data_answer(65536, 65536) + end_answer(0), SCAN_CONVERT_FAILED, 1}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// A 1200 dpi colour A4 page is 209 439 840 bytes: times 100 that is beyond
// an int, and the percentage must still rise steadily. While the page comes
// in, its cache is a 0600 file in a 0700 folder of its own.
TEST(ScanProgress, LargePageCountsInSixtyFourBits)
{
    ScriptedBench bench;
    bench.device.pageBytes = 209439840LL;
    bench.device.pageEnd = 9;  // the device ends it as cancelled: no conversion of the dummy page
    ScanSettings s = bench.scan_settings(4, 3, 0, true);
    struct Seen {
        std::string dir;
        std::vector<int> progress;
        unsigned folderMode = 0, fileMode = 0;
    } seen {bench.dir.path(), {}, 0, 0};
    s.callbackData = &seen;
    s.callback = [](ScanSettings* st) {
        auto* seen = static_cast<Seen*>(st->callbackData);
        seen->progress.push_back(st->progress);
        if (st->progress != 1)
            return;
        for (const std::string& folder : ScriptedBench::cache_folders(seen->dir)) {
            struct stat f {}, c {};
            if (lstat(folder.c_str(), &f) == 0 && lstat((folder + "/cache").c_str(), &c) == 0 && S_ISDIR(f.st_mode) &&
                S_ISREG(c.st_mode)) {
                seen->folderMode = f.st_mode & 07777;
                seen->fileMode = c.st_mode & 07777;
            }
        }
    };
    EXPECT_EQ(bench.scan(s), SCAN_CANCELLED);
    EXPECT_EQ(s.received, 209439840LL);
    EXPECT_EQ(seen.folderMode, 0700u);
    EXPECT_EQ(seen.fileMode, 0600u);
    ASSERT_GE(seen.progress.size(), 3u);
    EXPECT_EQ(seen.progress.front(), -1);
    EXPECT_EQ(seen.progress.back(), -3);
    std::vector<int> expected;
    for (int p = 0; p <= 99; ++p)
        expected.push_back(p);
    EXPECT_EQ(std::vector<int>(seen.progress.begin() + 1, seen.progress.end() - 1), expected);
    EXPECT_TRUE(ScriptedBench::cache_folders(bench.dir.path()).empty());
}

}  // namespace
