// appSettings against the real settings files under a relocated root.
#include "Files.h"
#include "TempDir.h"
#include "TestRoot.h"

#include "common/AppSettings.h"
#include "common/Log.h"
#include "common/Variant.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Runs each test once per variant under a fresh relocated root; without relocation the settings
// files would be written at their fixed paths, so the suite skips.
class SettingsTest : public testing::TestWithParam<zeltrak::Variant> {
protected:
    void SetUp() override
    {
        if (!relocation_built_in())
            GTEST_SKIP() << "the settings files have fixed paths; needs a ZELTRAK_TEST_ROOT build";
        zeltrak::set_variant(GetParam());
        // Relocated like every fixed path: /log.txt lands in the test root.
        log_file = "/log.txt";
        m_log = m_root / "log.txt";
        if (GetParam() == zeltrak::Variant::Tool) {
            // The Tool variant logs nothing until log_init, so the log is opened first.
            ASSERT_EQ(log_init(), 0);
        }
    }
    void TearDown() override { zeltrak::set_variant(zeltrak::Variant::Library); }

    std::string settingsFile() const
    {
        // Each variant keeps its settings in its own file under the relocated root.
        return m_root.path() + (GetParam() == zeltrak::Variant::Tool ? "/usr/share/zelmorva/config/zelmorva.xml"
                                                                     : "/usr/share/zeltrak/config/app.conf");
    }

    TempDir m_root;
    ScopedRoot m_scoped{m_root.path()};
    std::string m_log;
};

TEST_P(SettingsTest, MissingKeyYieldsTheDefault)
{
    QVariant value(QStringLiteral("untouched"));
    // Reading a missing key returns true and hands back the default, and the read does not create
    // the file.
    EXPECT_TRUE(appSettings("Missing", value, QVariant(7), false));
    EXPECT_EQ(value.toInt(), 7);
    EXPECT_FALSE(exists(settingsFile()));
}

TEST_P(SettingsTest, WrittenValueSurvivesInTheIniFile)
{
    QVariant value(QStringLiteral("socket://10.0.0.5"));
    EXPECT_TRUE(appSettings("Device_Uri", value, QVariant(), true));
    // The write shows up as a plain key=value line.
    EXPECT_NE(read_file(settingsFile()).find("Device_Uri=socket://10.0.0.5"), std::string::npos);

    QVariant back;
    EXPECT_TRUE(appSettings("Device_Uri", back, QVariant(QStringLiteral("none")), false));
    EXPECT_EQ(back.toString(), QStringLiteral("socket://10.0.0.5"));

    const std::string log = read_file(m_log);
    // Only the Library variant logs each set and get with its key and value; the Tool log stays
    // empty.
    if (GetParam() == zeltrak::Variant::Library) {
        EXPECT_NE(log.find("---:set key Device_Uri value:socket://10.0.0.5\n"), std::string::npos) << log;
        EXPECT_NE(log.find("---:get key Device_Uri value:socket://10.0.0.5\n"), std::string::npos) << log;
    } else {
        EXPECT_EQ(log, "");
    }
}

// Names the instances Library and Tool instead of index numbers.
INSTANTIATE_TEST_SUITE_P(Variants, SettingsTest, testing::Values(zeltrak::Variant::Library, zeltrak::Variant::Tool),
                         [](const testing::TestParamInfo<zeltrak::Variant>& info) {
                             return info.param == zeltrak::Variant::Tool ? "Tool" : "Library";
                         });

}  // namespace
