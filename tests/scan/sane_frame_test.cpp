// The backend's entry points against the simulated scanner: the frame comes
// out whole whatever the size of the reads, options hold still during it,
// and its content is the glass's.
#include "SaneEntryPoints.h"
#include "ScanBench.h"

#include <sane/saneopts.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace scantest;

namespace {

TEST(BackendFrame, ComesWholeInReadsOfAnySize)
{
    ScanBench bench;
    ASSERT_TRUE(bench.ok()) << bench.error();
    // Over TCP the device name uses the port that ScanBench exported in ZELTRAK_SCAN_PORT.
    const std::string name = kTransport == Transport::Tcp
                                 ? "net:127.0.0.1:" + std::string(std::getenv("ZELTRAK_SCAN_PORT"))
                                 : "usb:PA1100N:ZT0001";
    ASSERT_EQ(sane_zeltrak_init(nullptr, nullptr), SANE_STATUS_GOOD);
    SANE_Handle h = nullptr;
    ASSERT_EQ(sane_zeltrak_open(name.c_str(), &h), SANE_STATUS_GOOD);

    char gray[] = "Gray";
    char none[] = "None";
    SANE_Word dpi = 100;
    // The corners are in millimetres: a 50 x 30 mm area whose top-left corner is 10 mm in from
    // each edge.
    SANE_Fixed corners[] = {SANE_FIX(10.0), SANE_FIX(10.0), SANE_FIX(60.0), SANE_FIX(40.0)};
    ASSERT_EQ(sane_zeltrak_control_option(h, sane_option_index(h, SANE_NAME_SCAN_MODE), SANE_ACTION_SET_VALUE, gray, nullptr),
              SANE_STATUS_GOOD);
    ASSERT_EQ(sane_zeltrak_control_option(h, sane_option_index(h, "compression"), SANE_ACTION_SET_VALUE, none, nullptr),
              SANE_STATUS_GOOD);
    ASSERT_EQ(sane_zeltrak_control_option(h, sane_option_index(h, SANE_NAME_SCAN_RESOLUTION), SANE_ACTION_SET_VALUE, &dpi,
                                          nullptr),
              SANE_STATUS_GOOD);
    const char* names[] = {SANE_NAME_SCAN_TL_X, SANE_NAME_SCAN_TL_Y, SANE_NAME_SCAN_BR_X, SANE_NAME_SCAN_BR_Y};
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(sane_zeltrak_control_option(h, sane_option_index(h, names[i]), SANE_ACTION_SET_VALUE, &corners[i],
                                              nullptr),
                  SANE_STATUS_GOOD);
    // The parameters taken before start are compared byte for byte with those taken during the
    // scan. A resolution change mid-scan must be refused with DEVICE_BUSY.
    SANE_Parameters before {};
    ASSERT_EQ(sane_zeltrak_get_parameters(h, &before), SANE_STATUS_GOOD);

    ASSERT_EQ(sane_zeltrak_start(h), SANE_STATUS_GOOD) << bench.libraryLog();
    SANE_Parameters during {};
    ASSERT_EQ(sane_zeltrak_get_parameters(h, &during), SANE_STATUS_GOOD);
    EXPECT_EQ(std::memcmp(&before, &during, sizeof before), 0);
    SANE_Word other = 300;
    EXPECT_EQ(sane_zeltrak_control_option(h, sane_option_index(h, SANE_NAME_SCAN_RESOLUTION), SANE_ACTION_SET_VALUE, &other,
                                          nullptr),
              SANE_STATUS_DEVICE_BUSY);

    std::vector<SANE_Byte> frame;
    SANE_Byte piece[8192];
    SANE_Int length = -1;
    // A read of at most 0 bytes succeeds and returns nothing.
    EXPECT_EQ(sane_zeltrak_read(h, piece, 0, &length), SANE_STATUS_GOOD);
    EXPECT_EQ(length, 0);
    // The read sizes cycle through 1, 7, one line plus 3, and 4096, so the reads end in the middle
    // of lines.
    const SANE_Int sizes[] = {1, 7, before.bytes_per_line + 3, 4096};
    SANE_Status status = SANE_STATUS_GOOD;
    for (int i = 0; status == SANE_STATUS_GOOD; ++i) {
        status = sane_zeltrak_read(h, piece, sizes[i % 4], &length);
        if (status == SANE_STATUS_GOOD)
            frame.insert(frame.end(), piece, piece + length);
    }
    // The loop stops at the first status that is not GOOD, which must be EOF. A further read must
    // still return EOF.
    EXPECT_EQ(status, SANE_STATUS_EOF);
    EXPECT_EQ(sane_zeltrak_read(h, piece, sizeof piece, &length), SANE_STATUS_EOF);
    ASSERT_EQ(frame.size(), size_t(before.bytes_per_line) * size_t(before.lines));

    // 10 mm at 100 dpi is 39.4 pixels: the frame starts at column and line 39.
    Decoded image;
    image.ok = true;
    image.width = before.pixels_per_line;
    image.height = before.lines;
    image.samples.assign(frame.begin(), frame.end());
    // These counts are consistent with truncating each corner: 60 mm is 236.2 px and 10 mm is 39.4
    // px, giving 236 - 39 = 197 columns; 40 mm is 157.5 px, giving 157 - 39 = 118 lines.
    EXPECT_EQ(image.width, 197);
    EXPECT_EQ(image.height, 118);
    EXPECT_LE(compare_with_test_image(image, 100, kGray, image.width, 39, 39).mean, 1.5);

    // The handle is cancelled, then closed, and only then is the backend shut down.
    sane_zeltrak_cancel(h);
    sane_zeltrak_close(h);
    sane_zeltrak_exit();
}

}  // namespace
