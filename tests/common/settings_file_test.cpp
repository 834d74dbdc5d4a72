// The INI codec of the lock info files and the status store against QSettings, both ways.
#include "Files.h"
#include "TempDir.h"

#include "common/SettingsFile.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace testsupport;

namespace {

struct Entry {
    const char* key;
    const char* value;
};

// Keys and values that need QSettings' escapes: separators (quoted), a
// leading '@', blanks at the ends, control characters (a hex digit right
// after a \x escape must not join it), non-ASCII text in keys and values,
// a real group named General, deep groups and empty values.
const Entry kEntries[] = {
    {"plain", "v"},
    {"top empty", ""},
    {"grp/quote", "say \"hi\" \\ back"},
    {"grp/separators", "a;b,c=d"},
    {"grp/blanks", " lead and trail "},
    {"grp/controls", "a\tb\nc\rd\x01" "9e\x1f" "f"},
    {"grp/at", "@at"},
    {"grp/utf8", "J\xc3\xbcrgen \xe5\xbc\xa0\xe4\xb8\x89"},
    {"grp/sub/deep", "x"},
    {"General/k", "g"},
    {"printer/mdl/q@host-1.x/name", "n"},
    {"printer/mdl/\xe6\x89\x93\xe5\x8d\xb0/isDefault", "true"},
    {"printer/mdl/\xf0\x9f\x98\x80/status", "-106"},
};

class SettingsFileTest : public testing::Test {
protected:
    // Each test gets its own temporary directory with settings.ini inside.
    std::string path() const { return m_dir / "settings.ini"; }
    TempDir m_dir;
};

TEST_F(SettingsFileTest, WritesWhatQSettingsWritesAndReads)
{
    // Both writers get the same entries in the same order, so QSettings' file and our text can be
    // compared byte for byte, escapes and group order included.
    QSettings qt(QString::fromStdString(path()), QSettings::IniFormat);
    zeltrak::SettingsFile ours;
    for (const Entry& e : kEntries) {
        qt.setValue(QString::fromUtf8(e.key), QString::fromUtf8(e.value));
        ours.setValue(e.key, e.value);
    }
    qt.sync();
    // sync writes the file before it is read, and the status check stops the test if QSettings
    // could not write it.
    ASSERT_EQ(qt.status(), QSettings::NoError);
    const std::string qtText = read_file(path());
    EXPECT_EQ(ours.text(), qtText);

    // Our text read by QSettings.
    const int fd = ::open(path().c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ours.store(fd), 0);
    ::close(fd);
    // A second QSettings reads our text and must yield every original value.
    QSettings reread(QString::fromStdString(path()), QSettings::IniFormat);
    for (const Entry& e : kEntries)
        EXPECT_EQ(reread.value(QString::fromUtf8(e.key)).toString().toStdString(), e.value) << e.key;

    // QSettings' text read by us.
    zeltrak::SettingsFile parsed;
    // parse takes the text directly, without a file.
    parsed.parse(qtText);
    for (const Entry& e : kEntries) {
        EXPECT_TRUE(parsed.contains(e.key)) << e.key;
        EXPECT_EQ(parsed.value(e.key), e.value) << e.key;
    }
}

TEST_F(SettingsFileTest, GroupsListAndRemoveAsInQSettings)
{
    zeltrak::SettingsFile ours;
    for (const Entry& e : kEntries)
        ours.setValue(e.key, e.value);
    QSettings qt(QString::fromStdString(path()), QSettings::IniFormat);
    for (const Entry& e : kEntries)
        qt.setValue(QString::fromUtf8(e.key), QString::fromUtf8(e.value));

    // These are the top level, a nested group, a group under grp and a missing one; each list must
    // match QSettings' childGroups exactly, including the empty list for the missing group.
    for (const char* group : {"", "grp", "printer/mdl", "grp/sub", "missing"}) {
        qt.beginGroup(QString::fromUtf8(group));
        std::vector<std::string> expected;
        for (const QString& child : qt.childGroups())
            expected.push_back(child.toStdString());
        qt.endGroup();
        EXPECT_EQ(ours.childGroups(group), expected) << group;
    }

    // Removing a group drops its whole subtree, down to grp/sub/deep, and keeps the top-level
    // keys; the resulting text must match QSettings' file again.
    ours.remove("grp");
    qt.remove("grp");
    qt.sync();
    EXPECT_EQ(ours.text(), read_file(path()));
    EXPECT_FALSE(ours.contains("grp/sub/deep"));
    EXPECT_TRUE(ours.contains("plain"));
}

TEST_F(SettingsFileTest, ReadsHandWrittenAndOddText)
{
    zeltrak::SettingsFile s;
    // Lines before any section are top-level keys, and [general] also puts its keys at the top
    // level. Blanks around keys and values are trimmed, but a quoted part keeps its inner blank,
    // giving "quoted  tail"; octal \101 and hex \x42 give "AB"; @Invalid() gives a present key
    // with an empty value. In key names a backslash separates groups, %41 is 'A' and %U00FC is ü,
    // so section a holds a/b/Aü.
    s.parse("; comment\r\n"
            "lone=before any section\r\n"
            "[general]\n"
            "  spaced  =   \"quoted \" tail  \n"
            "octal=\\101\\x42\n"
            "invalid=@Invalid()\n"
            "no equals sign\n"
            "[a]\n"
            "b\\%41%U00FC=v\n");
    EXPECT_EQ(s.value("lone"), "before any section");
    EXPECT_EQ(s.value("spaced"), "quoted  tail");
    EXPECT_EQ(s.value("octal"), "AB");
    EXPECT_TRUE(s.contains("invalid"));
    EXPECT_EQ(s.value("invalid"), "");
    EXPECT_EQ(s.value("a/b/A\xc3\xbc"), "v");
    // Only a is a group; neither the comment nor the line without '=' adds one.
    EXPECT_EQ(s.childGroups(""), std::vector<std::string>{"a"});
}

TEST_F(SettingsFileTest, LoadRefusesASymbolicLink)
{
    const std::string target = m_dir / "target.ini";
    {
        zeltrak::SettingsFile s;
        s.setValue("k", "v");
        const int fd = ::open(target.c_str(), O_RDWR | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(s.store(fd), 0);
        ::close(fd);
    }
    ASSERT_EQ(::symlink(target.c_str(), path().c_str()), 0);
    zeltrak::SettingsFile s;
    // Loading through a symbolic link fails with -1, while the same file loads by its own path.
    EXPECT_EQ(s.load(path().c_str()), -1);
    EXPECT_EQ(s.load(target.c_str()), 0);
    EXPECT_EQ(s.value("k"), "v");
}

}  // namespace
