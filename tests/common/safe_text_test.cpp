// Text from outside on its way to stderr and the logs: control characters out, length bounded.
#include "common/SafeText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SafeText, ControlCharactersBecomeMarksAndLongTextIsCutOnACharacterBoundary)
{
    struct Case {
        const char* name;
        std::string in;
        size_t max;
        std::string out;
    };
    // Each control byte, including CR, LF, ESC, TAB and DEL, becomes one '?', and a two-byte UTF-8
    // C1 control also becomes a single '?'. The limit counts bytes, and a cut that would split a
    // multibyte character drops the whole character: "ab" plus a three-byte character at limit 4
    // gives "ab".
    const Case cases[] = {
        {"a device ID that would be CUPS control lines",
         "MFG:Evil;\nPPD: DefaultDuplex=DuplexTumble\r\nSTATE: +media-empty-error\n", 1024,
         "MFG:Evil;?PPD: DefaultDuplex=DuplexTumble??STATE: +media-empty-error?"},
        {"escape, tab, NUL-free controls and DEL", "a\x1b[2Jb\tc\x7f" "d", 1024, "a?[2Jb?c?d"},
        {"C1 controls in UTF-8", "x\xc2\x85y\xc2\x9bz", 1024, "x?y?z"},
        {"printable UTF-8 stays", "\xe6\x89\x93\xe5\x8d\xb0\xc2\xa9", 1024, "\xe6\x89\x93\xe5\x8d\xb0\xc2\xa9"},
        {"cut to the limit", "abcdefgh", 5, "abcde"},
        {"a cut inside a character backs off", "ab\xe6\x89\x93", 4, "ab"},
        {"a cut just after a character keeps it", "ab\xe6\x89\x93z", 5, "ab\xe6\x89\x93"},
        {"empty", "", 10, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zeltrak::safe_text(c.in, c.max), c.out) << c.name;

    // A null pointer gives an empty string.
    EXPECT_EQ(zeltrak::safe_text(static_cast<const char*>(nullptr)), "");
    // Without a limit argument kSafeTextMaxBytes applies, cutting 5000 bytes down to it.
    EXPECT_EQ(zeltrak::safe_text(std::string(5000, 'x')).size(), zeltrak::kSafeTextMaxBytes);
}

}  // namespace
