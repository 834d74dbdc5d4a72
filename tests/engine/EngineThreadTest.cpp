// Colour engine instances running at once on several threads.
#include <gtest/gtest.h>

#include <thread>

#include "EngineHarness.h"

using namespace enginetest;

TEST(EngineThreads, ConcurrentLanesMatchSequentialLanes) {
    ASSERT_TRUE(Engine::get().error.empty()) << Engine::get().error;
    // Two different pages of four lanes each: eight instances at once.
    Page colour(512, 96, true), gray(512, 96, false);
    for (int y = 0; y < colour.height; ++y)
        for (int x = 0; x < colour.width; ++x) {
            uint8_t* p = colour.line(y) + 3 * x;
            p[0] = uint8_t(x / 2);
            p[1] = uint8_t(255 - y * 2);
            p[2] = uint8_t((x ^ y) & 0xFF);
            gray.line(y)[x] = uint8_t((x + 2 * y) & 0xFF);
        }
    Job colourJob, grayJob;
    // The two jobs differ in toner mode, dpi and screen, so the concurrent instances run with
    // different settings.
    colourJob.tonerMode = 1;
    grayJob.dpi = 1200;
    grayJob.screenCode = KOLRIS_SCREEN_FINENESS;
    // Pages printed one at a time, with threads off, are the reference for the concurrent run.
    const Planes colourAlone = print(colour, colourJob), grayAlone = print(gray, grayJob);
    ASSERT_EQ(colourAlone.count, 4);
    ASSERT_EQ(grayAlone.count, 1);

    // Only the threads flag changes, so both pages must print byte for byte the same planes as
    // when printed alone.
    colourJob.threads = grayJob.threads = true;
    Planes colourTogether, grayTogether;
    std::thread first([&] { colourTogether = print(colour, colourJob, 0); });
    std::thread second([&] { grayTogether = print(gray, grayJob, 4); });
    first.join();
    second.join();
    EXPECT_TRUE(colourTogether == colourAlone);
    EXPECT_TRUE(grayTogether == grayAlone);
}
