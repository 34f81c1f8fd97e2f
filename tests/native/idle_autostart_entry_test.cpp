/*
 * Checks how corvantis-idle writes its login entry: where the desktop file goes, how its arguments
 * are quoted into the Exec line, and the text of the whole entry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autostart/autostart_entry.h"

namespace {

TEST(IdleAutostartEntry, TheEntryLivesInTheUsersAutostartFolder) {
    // An absolute config folder is used as given; a missing, empty or relative one falls back to
    // the home folder's .config, without doubling the home's trailing slash, and a relative home
    // gives no path.
    EXPECT_EQ(AutostartPath("/x/config", "/home/u"), "/x/config/autostart/corvantis-idle.desktop");
    EXPECT_EQ(AutostartPath(nullptr, "/home/u"), "/home/u/.config/autostart/corvantis-idle.desktop");
    EXPECT_EQ(AutostartPath("", "/home/u/"), "/home/u/.config/autostart/corvantis-idle.desktop");
    EXPECT_EQ(AutostartPath("relative", "/home/u"), "/home/u/.config/autostart/corvantis-idle.desktop");
    EXPECT_EQ(AutostartPath(nullptr, "relative"), "");
}

// The Exec key's quoting: an argument with a reserved character in double quotes, with ", `, $ and a backslash
// escaped inside; % doubled; then the string escapes of the value (backslash, newline, tab, CR).
TEST(IdleAutostartEntry, ArgumentsAreQuotedAsTheExecKeyReadsThem) {
    const struct {
        std::vector<std::string> arguments;
        const char* line;
    } cases[] = {
        {{"corvantis-idle", "--minutes", "5"}, "corvantis-idle --minutes 5"},
        {{"--lock-command", "loginctl lock-session"}, "--lock-command \"loginctl lock-session\""},
        {{"swaylock -f -c '000000'"}, "\"swaylock -f -c '000000'\""},
        {{"a\"b", "$HOME", "`x`"}, "\"a\\\\\"b\" \"\\\\$HOME\" \"\\\\`x\\\\`\""},
        {{"back\\slash"}, "\"back\\\\\\\\slash\""},
        {{"100%"}, "100%%"},
        {{"two\nlines\tand tab"}, "\"two\\nlines\\tand tab\""},
        {{"/path with space/corvantis-idle"}, "\"/path with space/corvantis-idle\""},
    };
    for (const auto& c : cases) {
        std::string line;
        EXPECT_TRUE(DesktopExecLine(c.arguments, line)) << c.line;
        EXPECT_EQ(line, c.line);
    }
    std::string line = "unchanged";
    // On failure the output string is left as it was.
    EXPECT_FALSE(DesktopExecLine({"a", ""}, line));   // an empty argument cannot be written
    EXPECT_FALSE(DesktopExecLine({"bell\a"}, line));  // nor another control character
    EXPECT_FALSE(DesktopExecLine({}, line));
    EXPECT_EQ(line, "unchanged");
}

TEST(IdleAutostartEntry, TheEntryRunsTheLineOnGnomeOnly) {
    const std::string text = AutostartEntryText("corvantis-idle --minutes 5", 5);
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
    for (const char* line : {"\nType=Application\n", "\nExec=corvantis-idle --minutes 5\n", "\nOnlyShowIn=GNOME;\n",
                             "after 5 minutes without input\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    // One minute is written in the singular.
    EXPECT_NE(AutostartEntryText("x", 1).find("after 1 minute without"), std::string::npos);
}

}  // namespace
