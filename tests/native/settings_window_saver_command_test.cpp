#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings_window/saver_command.h"

namespace {

using Words = std::vector<std::string>;

TEST(SaverCommand, ShowsTheSaverWithTheFileValues) {
    const struct {
        SaverSettings settings;
        bool wayland;
        Words expected;
    } cases[] = {
        {{4, 50, 150, 250.0f},
         true,
         {"/usr/bin/corvantis", "--mode", "saver", "-speed", "4", "-x-offset", "50", "-y-offset", "150", "-margin",
          "250"}},
        {{-20, 0, 999, 12.5f},
         false,
         {"/usr/bin/corvantis", "-fullscreen", "-speed", "-20", "-x-offset", "0", "-y-offset", "999", "-margin",
          "12.5"}},
        // Values beyond the file's four characters are shown as the file would hold them.
        {{100000, -5000, 9999, 0.125f},
         false,
         {"/usr/bin/corvantis", "-fullscreen", "-speed", "9999", "-x-offset", "-999", "-y-offset", "9999", "-margin",
          ".125"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaverCommand("/usr/bin/corvantis", c.settings, c.wayland), c.expected);
    }
}

// The window shows the saver's own last line without its name; other programs' lines (a
// library's, WAYLAND_DEBUG's) are not the saver's word.
TEST(SaverCommand, TheSaversComplaintForTheWindow) {
    const struct {
        const char* errors;
        const char* said;
    } cases[] = {
        {"corvantis: --mode background needs a compositor with the layer shell\n",
         "--mode background needs a compositor with the layer shell"},
        {"libdecor: something\ncorvantis: cannot open the display \":2\"\n[1.2] wl_display@1.sync()\n",
         "cannot open the display \":2\""},
        {"corvantis: first\ncorvantis: last", "last"},
        {"", ""},
        {"a line of another program\n", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SaverComplaint(c.errors), c.said) << c.errors;
}

}  // namespace
