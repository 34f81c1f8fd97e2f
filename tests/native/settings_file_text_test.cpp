/*
 * Checks how the four saver settings are read from and written into INI-style file text, how the
 * margin is fitted into four characters, how any profile value is read, and how the settings file
 * path follows XDG_CONFIG_HOME and HOME. Each test walks a table of cases and names the failing
 * case in its message. Every write case is also read back and written a second time, so a
 * difference between the reader and the writer, or a write that keeps changing the text, shows up
 * even where the expected text happens to match.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "settings/profile_text.h"
#include "settings/settings_file_text.h"
#include "settings/settings_text.h"
#include "settings/user_settings_path.h"

namespace {

// The values a missing section, key or '=' leaves in place, in the order speed, X-offset,
// Y-offset, margin; most expected results below are these with one or two fields changed.
constexpr SaverSettings defaults = {4, 50, 150, 250.0f};

// Text that holds NUL bytes, whole.
template <std::size_t size>
std::string Bytes(const char (&text)[size]) {
    // The array size counts the literal's closing NUL, so size - 1 keeps any NUL bytes inside it
    // and drops only the last; "a\0b" has size 4 and gives 3 bytes.
    return std::string(text, size - 1);
}

struct FileCase {
    const char* what;
    std::string text;
    SaverSettings expected;
};

void ExpectSettings(const SaverSettings& actual, const SaverSettings& expected, const std::string& what) {
    EXPECT_EQ(actual.speed, expected.speed) << what;
    EXPECT_EQ(actual.xOffset, expected.xOffset) << what;
    EXPECT_EQ(actual.yOffset, expected.yOffset) << what;
    // The margin is compared byte for byte, so an infinity matches itself and -0.0 differs from
    // 0.0, which EXPECT_EQ on floats would not tell apart.
    EXPECT_EQ(std::memcmp(&actual.margin, &expected.margin, sizeof(float)), 0)
        << what << ": margin " << actual.margin << " instead of " << expected.margin;
}

TEST(SettingsFileText, ReadsAsTheProfileFunctionsDo) {
    const float inf = std::numeric_limits<float>::infinity();
    // Traces of the less obvious cases: "-1234" cut to four characters is "-123", so the sign uses
    // one of the four; "250.75" becomes "250." and reads 250; a lone opening quote stays, so "\"5"
    // is no number and reads 0; "len==5" gives the value "=5", which also reads 0.
    const FileCase cases[] = {
        {"empty file", "", defaults},
        {"no section", "speed=9\nlen=3\n", defaults},
        {"all four", "[Setting]\nspeed=7\nX-offset=20\nY-offset=300\nlen=120\n", {7, 20, 300, 120.0f}},
        {"partial: missing keys keep defaults", "[Setting]\nY-offset=99\n", {4, 50, 99, 250.0f}},
        {"names without regard to case", "[setting]\nSPEED=8\nx-OFFSET=1\n", {8, 1, 150, 250.0f}},
        {"blanks around names and values", "  [Setting]  \n\t speed \t=\t 12 \r\n", {12, 50, 150, 250.0f}},
        {"CRLF lines", "[Setting]\r\nspeed=3\r\nlen=7.5\r\n", {3, 50, 150, 7.5f}},
        {"no newline at the end", "[Setting]\nlen=99", {4, 50, 150, 99.0f}},
        {"byte order mark", "\xEF\xBB\xBF[Setting]\nspeed=6\n", {6, 50, 150, 250.0f}},
        {"blanks inside the brackets are part of the name", "[ Setting ]\nspeed=6\n", defaults},
        {"first section only", "[Setting]\nspeed=1\n[Setting]\nspeed=2\nlen=5\n", {1, 50, 150, 250.0f}},
        {"first key only", "[Setting]\nspeed=1\nspeed=2\n", {1, 50, 150, 250.0f}},
        {"other sections ignored", "[Other]\nspeed=5\n[Setting]\nlen=6\n[More]\nX-offset=1\n", {4, 50, 150, 6.0f}},
        {"cut to four characters", "[Setting]\nspeed=12345\nX-offset=-1234\nlen=250.75\n", {1234, -123, 150, 250.0f}},
        {"empty value reads as zero", "[Setting]\nspeed=\nlen=\n", {0, 50, 150, 0.0f}},
        {"key without '=' reads the default", "[Setting]\nspeed\nX-offset=3\n", {4, 3, 150, 250.0f}},
        {"quotes removed", "[Setting]\nspeed=\"9\"\nX-offset='17'\nY-offset=\"5\nlen=\"\"\n", {9, 17, 0, 0.0f}},
        {"quoted value cut after the quotes go", "[Setting]\nspeed=\"98765\"\n", {9876, 50, 150, 250.0f}},
        {"text that is no number", "[Setting]\nspeed=abc\nlen=x1\n", {0, 50, 150, 0.0f}},
        {"number followed by text", "[Setting]\nspeed=7 ; fast\nlen=3e2x\n", {7, 50, 150, 300.0f}},
        {"comment-like lines are other keys", "[Setting]\n;speed=9\n#len=1\nspeed=2\n", {2, 50, 150, 250.0f}},
        {"extreme margin", "[Setting]\nlen=9e99\n", {4, 50, 150, inf}},
        {"negative values", "[Setting]\nspeed=-999\nlen=-1.5\n", {-999, 50, 150, -1.5f}},
        {"NUL ends a value",
         Bytes("[Setting]\nspeed=1\0"
               "9\n"),
         {1, 50, 150, 250.0f}},
        {"header without ']' is a key line", "[Setting]\n[Other\nspeed=5\n", {5, 50, 150, 250.0f}},
        {"'=' in the section name line", "[Setting=x]\nspeed=5\n", defaults},
        {"binary junk",
         Bytes("\xff\xfe[\0]\n=\n==\n[Setting]\n\x80"
               "=1\nlen==5\n"),
         {4, 50, 150, 0.0f}},
    };
    for (const FileCase& c : cases) {
        ExpectSettings(SettingsFromFileText(c.text), c.expected, c.what);
    }
}

struct WriteCase {
    const char* what;
    const char* before;
    const char* after;
};

TEST(SettingsFileText, WritesOnlyTheFourKeys) {
    const SaverSettings settings = {-20, 0, 999, 12.5f};
    // New keys go at the end of the first [Setting] section, before any blank line that ends it; a
    // missing section is added after a blank line; new lines use the file's own line ending, CRLF
    // or LF.
    const WriteCase cases[] = {
        {"empty file", "", "[Setting]\nspeed=-20\nX-offset=0\nY-offset=999\nlen=12.5\n"},
        {"section missing, others kept", "; my notes\n[Other]\na=1\n",
         "; my notes\n[Other]\na=1\n\n[Setting]\nspeed=-20\nX-offset=0\nY-offset=999\nlen=12.5\n"},
        {"no newline at the end", "[Other]\na=1",
         "[Other]\na=1\n\n[Setting]\nspeed=-20\nX-offset=0\nY-offset=999\nlen=12.5\n"},
        {"values replaced in place, spelling and blanks kept",
         "[other]\nspeed=1\n[SETTING]\n  Speed = 4 \nfoo=bar\nlen=\"250\"\n\n[Next]\nX-offset=7\n",
         "[other]\nspeed=1\n[SETTING]\n  Speed = -20 "
         "\nfoo=bar\nlen=12.5\nX-offset=0\nY-offset=999\n\n[Next]\nX-offset=7\n"},
        {"CRLF kept and used for new lines", "[Setting]\r\nspeed=4\r\n",
         "[Setting]\r\nspeed=-20\r\nX-offset=0\r\nY-offset=999\r\nlen=12.5\r\n"},
        {"last line without newline", "[Setting]\nspeed=4",
         "[Setting]\nspeed=-20\nX-offset=0\nY-offset=999\nlen=12.5\n"},
        {"key without '=' gets one; later duplicates stay",
         "[Setting]\nspeed\nspeed=8\nX-offset=1\nY-offset=2\nlen=3\n",
         "[Setting]\nspeed=-20\nspeed=8\nX-offset=0\nY-offset=999\nlen=12.5\n"},
        {"only the first section changes", "\xEF\xBB\xBF[Setting]\nlen=1\n[Setting]\nlen=2\n",
         "\xEF\xBB\xBF[Setting]\nlen=12.5\nspeed=-20\nX-offset=0\nY-offset=999\n[Setting]\nlen=2\n"},
    };
    for (const WriteCase& c : cases) {
        // All four values fit in four characters, so reading the written text must give them back
        // exactly.
        const std::string written = SettingsIntoFileText(c.before, settings);
        EXPECT_EQ(written, c.after) << c.what;
        ExpectSettings(SettingsFromFileText(written), settings, c.what);
        // Writing the same values again changes nothing.
        EXPECT_EQ(SettingsIntoFileText(written, settings), written) << c.what;
    }
}

// Integers are clamped to -999 through 9999, and the margin is rounded to four characters with
// ties to an even digit: 99.25 gives 99.2, -9.75 gives -9.8. NaN reads 0, -infinity reads -999,
// and 1e-9 reads 0.
TEST(SettingsFileText, WrittenValuesReadBackAsWritten) {
    // Values beyond four characters are written as the nearest that four characters hold.
    const struct {
        SaverSettings given;
        SaverSettings read;
    } cases[] = {
        {{4, 50, 150, 250.0f}, {4, 50, 150, 250.0f}},
        {{10000, -1000, INT32_MAX, 9999.0f}, {9999, -999, 9999, 9999.0f}},
        {{INT32_MIN, 9999, -999, 1e30f}, {-999, 9999, -999, 9999.0f}},
        {{0, 0, 0, 250.5f}, {0, 0, 0, 250.0f}},
        {{0, 0, 0, 99.25f}, {0, 0, 0, 99.2f}},
        {{0, 0, 0, 0.125f}, {0, 0, 0, 0.125f}},
        {{0, 0, 0, -0.25f}, {0, 0, 0, -0.25f}},
        {{0, 0, 0, -9.75f}, {0, 0, 0, -9.8f}},
        {{0, 0, 0, -std::numeric_limits<float>::infinity()}, {0, 0, 0, -999.0f}},
        {{0, 0, 0, std::numeric_limits<float>::quiet_NaN()}, {0, 0, 0, 0.0f}},
        {{0, 0, 0, 1e-9f}, {0, 0, 0, 0.0f}},
    };
    for (const auto& c : cases) {
        const std::string text = SettingsIntoFileText("", c.given);
        ExpectSettings(SettingsFromFileText(text), c.read, text);
        // FitSettingMargin must agree with a write followed by a read, so a caller knows the
        // stored margin without going through the file.
        EXPECT_EQ(FitSettingMargin(c.given.margin), c.read.margin) << text;
    }
}

TEST(SettingsFileText, MarginTextIsTheNearestInFourCharacters) {
    const struct {
        float margin;
        const char* text;
    } cases[] = {
        {250.0f, "250"}, {12.5f, "12.5"},   {1.25f, "1.25"},   {0.125f, ".125"},  {0.5f, ".5"},
        {-9.5f, "-9.5"}, {-0.25f, "-.25"},  {-999.0f, "-999"}, {9999.0f, "9999"}, {0.0f, "0"},
        {-0.0f, "0"},    {999.96f, "1000"}, {-0.0001f, "0"},   {123.4f, "123"},
    };
    for (const auto& c : cases) {
        // settingMarginTextSize must hold the longest four-character text and its NUL; the
        // returned length must match strlen.
        char text[settingMarginTextSize];
        const std::size_t length = FormatSettingMargin(c.margin, text);
        EXPECT_STREQ(text, c.text) << c.margin;
        EXPECT_EQ(length, std::strlen(c.text));
    }
}

TEST(ProfileText, ReadsOtherSectionsAndDefaults) {
    // Section and key names match without regard to case, blanks around '=' are dropped, and
    // quotes are removed while the blanks inside them stay. The last argument caps the length, so
    // "dflt" with 2 gives "df".
    const char* text = "[A]\nk=1\n[B]\nk = ' x '\nempty=\n";
    EXPECT_EQ(ReadProfileValue(text, "a", "K", "d", 100), "1");
    EXPECT_EQ(ReadProfileValue(text, "B", "k", "d", 100), " x ");
    EXPECT_EQ(ReadProfileValue(text, "B", "empty", "d", 100), "");
    EXPECT_EQ(ReadProfileValue(text, "B", "none", "dflt", 2), "df");
    EXPECT_EQ(ReadProfileValue(text, "C", "k", "d", 100), "d");
}

struct PathCase {
    const char* xdg;
    const char* home;
    const char* expected;
};

TEST(UserSettingsPath, FollowsTheXdgRules) {
    // An absolute XDG_CONFIG_HOME is used with any trailing slash trimmed, so "/" gives no double
    // slash. An unset, empty or relative one falls back to HOME/.config, and a HOME that is
    // missing or relative gives an empty path.
    const PathCase cases[] = {
        {"/cfg", "/home/u", "/cfg/corvantis/corvantis.ini"},
        {"/cfg/", "/home/u", "/cfg/corvantis/corvantis.ini"},
        {"/", "/home/u", "/corvantis/corvantis.ini"},
        {nullptr, "/home/u", "/home/u/.config/corvantis/corvantis.ini"},
        {"", "/home/u", "/home/u/.config/corvantis/corvantis.ini"},
        {"relative/cfg", "/home/u", "/home/u/.config/corvantis/corvantis.ini"},
        {"~/cfg", "/home/u/", "/home/u/.config/corvantis/corvantis.ini"},
        {"/cfg", nullptr, "/cfg/corvantis/corvantis.ini"},
        {nullptr, nullptr, ""},
        {"", "", ""},
        {"x", "home", ""},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(UserSettingsPath(c.xdg, c.home), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
    // The root slash stays when the parent is the root folder.
    EXPECT_EQ(ParentFolder("/cfg/corvantis/corvantis.ini"), "/cfg/corvantis");
    EXPECT_EQ(ParentFolder("/corvantis.ini"), "/");
}

}  // namespace
