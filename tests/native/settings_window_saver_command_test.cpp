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
        {{4, 50, 150, 250.0f}, true,
         {"/usr/bin/corvantis", "--mode", "saver", "-speed", "4", "-x-offset", "50", "-y-offset", "150", "-margin", "250"}},
        {{-20, 0, 999, 12.5f}, false,
         {"/usr/bin/corvantis", "-fullscreen", "-speed", "-20", "-x-offset", "0", "-y-offset", "999", "-margin", "12.5"}},
        // Values beyond the file's four characters are shown as the file would hold them.
        {{100000, -5000, 9999, 0.125f}, false,
         {"/usr/bin/corvantis", "-fullscreen", "-speed", "9999", "-x-offset", "-999", "-y-offset", "9999", "-margin", ".125"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaverCommand("/usr/bin/corvantis", c.settings, c.wayland), c.expected);
    }
}

}  // namespace
