// The backend's entry points called directly, as a frontend does: device
// names, option descriptors and their checks, parameters, and a start that
// cannot reach its scanner.
#include "SaneEntryPoints.h"

#include <sane/saneopts.h>

#include "Files.h"
#include "TempDir.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

class Backend : public ::testing::Test {
protected:
    void SetUp() override
    {
        SANE_Int version = 0;
        ASSERT_EQ(sane_zeltrak_init(&version, nullptr), SANE_STATUS_GOOD);
        EXPECT_EQ(SANE_VERSION_MAJOR(version), 1);
        // Nothing listens on port 1 of this machine.
        ASSERT_EQ(sane_zeltrak_open("net:127.0.0.1:1", &m_handle), SANE_STATUS_GOOD);
    }
    void TearDown() override
    {
        sane_zeltrak_close(m_handle);
        sane_zeltrak_exit();
    }

    int option(const char* name) const { return sane_option_index(m_handle, name); }
    SANE_Status set(const char* name, void* value, SANE_Int* info = nullptr)
    {
        return sane_zeltrak_control_option(m_handle, option(name), SANE_ACTION_SET_VALUE, value, info);
    }
    SANE_Parameters parameters()
    {
        SANE_Parameters p {};
        EXPECT_EQ(sane_zeltrak_get_parameters(m_handle, &p), SANE_STATUS_GOOD);
        return p;
    }

    SANE_Handle m_handle = nullptr;
};

// The names sane_get_devices lists under the configuration SANE_CONFIG_DIR
// points at (unset when dirs is null).
std::vector<std::string> listed(const char* dirs)
{
    if (dirs)
        setenv("SANE_CONFIG_DIR", dirs, 1);
    else
        unsetenv("SANE_CONFIG_DIR");
    std::vector<std::string> names;
    const SANE_Device** list = nullptr;
    EXPECT_EQ(sane_zeltrak_init(nullptr, nullptr), SANE_STATUS_GOOD);
    EXPECT_EQ(sane_zeltrak_get_devices(&list, SANE_FALSE), SANE_STATUS_GOOD);
    for (; list && *list; ++list) {
        EXPECT_STREQ((*list)->vendor, "Tessaly");
        names.push_back((*list)->name);
    }
    sane_zeltrak_exit();
    unsetenv("SANE_CONFIG_DIR");
    return names;
}

// zeltrak.conf: network lines in their order (a malformed line skipped), the
// system's folder relocated under the test root, SANE_CONFIG_DIR first and
// the system's folder after it only with a trailing colon. No supported
// printer is on this machine's USB bus, so "usb" lines add nothing.
TEST(BackendConfiguration, NetworkLinesFromTheFoldersSaneSearches)
{
    if (!testsupport::relocation_built_in())
        GTEST_SKIP() << "needs a build that relocates the fixed paths";
    testsupport::TempDir dir;
    testsupport::ScopedRoot root(dir / "root");
    testsupport::make_dirs(dir / "root/etc/sane.d");
    testsupport::make_dirs(dir / "own");
    testsupport::make_dirs(dir / "empty");
    testsupport::replace_file(dir / "root/etc/sane.d/zeltrak.conf",
                              "# printers\n\nnet 10.0.0.1:1234\n  net [fd00::1]\nnet fd00::2\nnet a b\nusb\nnet printer.local\n");
    testsupport::replace_file(dir / "own/zeltrak.conf", "net 127.0.0.1\n");

    const std::vector<std::string> system = {"net:10.0.0.1:1234", "net:[fd00::1]:53010", "net:printer.local:53010"};
    EXPECT_EQ(listed(nullptr), system);
    EXPECT_EQ(listed((dir / "own").c_str()), std::vector<std::string> {"net:127.0.0.1:53010"});
    EXPECT_EQ(listed((dir / "empty:").c_str()), system);
    // No file in the folders named and no trailing colon: the USB bus alone.
    EXPECT_EQ(listed((dir / "empty").c_str()), std::vector<std::string> {});
}

TEST(BackendNames, OnlyNamesOfTheTwoFormsOpen)
{
    for (const char* bad : {"bogus", "net:", "net:[::1", "net:host:0", "net:host:70000", "usb:PA1100N", "usb:XX1:ZT1"}) {
        SANE_Handle h = nullptr;
        EXPECT_EQ(sane_zeltrak_open(bad, &h), SANE_STATUS_INVAL) << bad;
    }
    for (const char* good : {"net:printer.local", "net:[fd00::20]:53010", "usb:PC520DN:ZT0042"}) {
        SANE_Handle h = nullptr;
        ASSERT_EQ(sane_zeltrak_open(good, &h), SANE_STATUS_GOOD) << good;
        sane_zeltrak_close(h);
    }
}

TEST_F(Backend, EveryOptionDescribedAndReadable)
{
    SANE_Int count = 0;
    ASSERT_EQ(sane_zeltrak_control_option(m_handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr), SANE_STATUS_GOOD);
    ASSERT_GT(count, 1);
    EXPECT_EQ(sane_zeltrak_get_option_descriptor(m_handle, count), nullptr);
    EXPECT_EQ(sane_zeltrak_get_option_descriptor(m_handle, -1), nullptr);
    for (int i = 0; i < count; ++i) {
        const SANE_Option_Descriptor* d = sane_zeltrak_get_option_descriptor(m_handle, i);
        ASSERT_NE(d, nullptr);
        if (d->type == SANE_TYPE_GROUP)
            continue;
        char value[64] = {};
        ASSERT_LE(d->size, int(sizeof value));
        EXPECT_EQ(sane_zeltrak_control_option(m_handle, i, SANE_ACTION_GET_VALUE, value, nullptr), SANE_STATUS_GOOD)
            << d->name;
    }
    for (const char* name : {SANE_NAME_SCAN_MODE, SANE_NAME_SCAN_RESOLUTION, SANE_NAME_SCAN_SOURCE, SANE_NAME_SCAN_TL_X,
                             SANE_NAME_SCAN_TL_Y, SANE_NAME_SCAN_BR_X, SANE_NAME_SCAN_BR_Y})
        EXPECT_GT(option(name), 0) << name;
    EXPECT_EQ(sane_zeltrak_set_io_mode(m_handle, SANE_TRUE), SANE_STATUS_UNSUPPORTED);
    EXPECT_EQ(sane_zeltrak_set_io_mode(m_handle, SANE_FALSE), SANE_STATUS_GOOD);
    SANE_Int fd = -1;
    EXPECT_EQ(sane_zeltrak_get_select_fd(m_handle, &fd), SANE_STATUS_UNSUPPORTED);
}

TEST_F(Backend, ValuesOutsideTheirConstraintAreRefusedOrMovedIn)
{
    char sepia[] = "Sepia";
    EXPECT_EQ(set(SANE_NAME_SCAN_MODE, sepia), SANE_STATUS_INVAL);
    SANE_Word dpi = 150;
    EXPECT_EQ(set(SANE_NAME_SCAN_RESOLUTION, &dpi), SANE_STATUS_INVAL);
    SANE_Word brightness = 101;
    EXPECT_EQ(set(SANE_NAME_BRIGHTNESS, &brightness), SANE_STATUS_INVAL);

    // A corner beyond the flatbed is moved onto its edge and said to be inexact.
    SANE_Fixed far = SANE_FIX(1000.0);
    SANE_Int info = 0;
    EXPECT_EQ(set(SANE_NAME_SCAN_BR_X, &far, &info), SANE_STATUS_GOOD);
    EXPECT_TRUE(info & SANE_INFO_INEXACT);
    EXPECT_TRUE(info & SANE_INFO_RELOAD_PARAMS);
    EXPECT_NEAR(SANE_UNFIX(far), 215.9, 0.01);
    SANE_Fixed negative = SANE_FIX(-5.0);
    EXPECT_EQ(set(SANE_NAME_SCAN_TL_Y, &negative, &info), SANE_STATUS_GOOD);
    EXPECT_EQ(negative, 0);
}

struct ParameterCase {
    const char* name;
    const char* mode;
    int dpi;
    double tlx, tly, brx, bry;
    SANE_Frame format;
    int depth, pixels, lines, bytesPerLine;
};

void PrintTo(const ParameterCase& c, std::ostream* out)
{
    *out << c.name;
}

class BackendParameters : public Backend, public ::testing::WithParamInterface<ParameterCase> {};

TEST_P(BackendParameters, FollowModeResolutionAndArea)
{
    const ParameterCase& c = GetParam();
    std::string mode = c.mode;
    SANE_Word dpi = c.dpi;
    SANE_Fixed corners[] = {SANE_FIX(c.tlx), SANE_FIX(c.tly), SANE_FIX(c.brx), SANE_FIX(c.bry)};
    ASSERT_EQ(set(SANE_NAME_SCAN_MODE, mode.data()), SANE_STATUS_GOOD);
    ASSERT_EQ(set(SANE_NAME_SCAN_RESOLUTION, &dpi), SANE_STATUS_GOOD);
    const char* names[] = {SANE_NAME_SCAN_TL_X, SANE_NAME_SCAN_TL_Y, SANE_NAME_SCAN_BR_X, SANE_NAME_SCAN_BR_Y};
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(set(names[i], &corners[i]), SANE_STATUS_GOOD);
    const SANE_Parameters p = parameters();
    EXPECT_EQ(p.format, c.format);
    EXPECT_EQ(p.depth, c.depth);
    EXPECT_EQ(p.pixels_per_line, c.pixels);
    EXPECT_EQ(p.lines, c.lines);
    EXPECT_EQ(p.bytes_per_line, c.bytesPerLine);
    EXPECT_TRUE(p.last_frame);
}

// Worked by hand: 25.4 mm is one inch; the page image of a paper is dpi x its
// size truncated (A4 8.268 x 11.693 in, Letter 8.5 x 11 in).
INSTANTIATE_TEST_SUITE_P(
    Cases, BackendParameters,
    ::testing::Values(ParameterCase{"colour_a4_300dpi", "Color", 300, 0, 0, 210, 297, SANE_FRAME_RGB, 8, 2480, 3507, 7440},
                      ParameterCase{"gray_inch_area_100dpi", "Gray", 100, 25.4, 25.4, 76.2, 127, SANE_FRAME_GRAY, 8, 200, 400, 200},
                      // Corners given the other way round.
                      ParameterCase{"corners_swapped", "Gray", 100, 76.2, 127, 25.4, 25.4, SANE_FRAME_GRAY, 8, 200, 400, 200},
                      ParameterCase{"lineart_packed_bits", "Lineart", 200, 0, 0, 25.4, 2.54, SANE_FRAME_GRAY, 1, 200, 20, 25},
                      ParameterCase{"lineart_partial_byte", "Lineart", 100, 0, 0, 1.0, 1.0, SANE_FRAME_GRAY, 1, 4, 4, 1},
                      // The whole Letter width: only Letter is that wide.
                      ParameterCase{"letter_width", "Color", 100, 0, 0, 215.9, 279.4, SANE_FRAME_RGB, 8, 850, 1100, 2550},
                      // Wider than A4 and taller than Letter: no paper holds it; cut to A4's width.
                      ParameterCase{"wider_than_a4_taller_than_letter", "Color", 100, 0, 0, 215.9, 297, SANE_FRAME_RGB, 8, 826, 1169, 2478},
                      // A zero-sized area still gives a pixel.
                      ParameterCase{"zero_area", "Gray", 600, 50, 50, 50, 50, SANE_FRAME_GRAY, 8, 1, 1, 1}),
    [](const ::testing::TestParamInfo<ParameterCase>& info) { return std::string(info.param.name); });

TEST_F(Backend, AStartThatCannotReachTheScannerFailsAndChangesNothing)
{
    EXPECT_EQ(sane_zeltrak_start(m_handle), SANE_STATUS_IO_ERROR);
    SANE_Byte data[16];
    SANE_Int length = -1;
    EXPECT_EQ(sane_zeltrak_read(m_handle, data, sizeof data, &length), SANE_STATUS_EOF);
    EXPECT_EQ(length, 0);
    // Options stay settable after the failure.
    SANE_Word dpi = 600;
    EXPECT_EQ(set(SANE_NAME_SCAN_RESOLUTION, &dpi), SANE_STATUS_GOOD);
}

}  // namespace
