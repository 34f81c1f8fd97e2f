#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings_window/program_places.h"

namespace {

using Places = std::vector<std::string>;

// Installed, the programs are beside the window; in a build tree, each in its own folder, which
// the window (in settings_window/) finds too; PATH comes after these.
TEST(ProgramPlaces, BesideTheWindowThenInTheBuildTree) {
    EXPECT_EQ(ProgramPlaces("/usr/bin/corvantis-settings", "corvantis"), (Places{"/usr/bin/corvantis"}));
    EXPECT_EQ(ProgramPlaces("/b/h39/settings_window/corvantis-settings", "corvantis"),
              (Places{"/b/h39/settings_window/corvantis", "/b/h39/program/corvantis"}));
    EXPECT_EQ(ProgramPlaces("/b/h39/settings_window/corvantis-settings", "corvantis-idle"),
              (Places{"/b/h39/settings_window/corvantis-idle", "/b/h39/idle/corvantis-idle"}));
    EXPECT_EQ(ProgramPlaces("/settings_window/corvantis-settings", "corvantis"),
              (Places{"/settings_window/corvantis", "/program/corvantis"}));
    EXPECT_EQ(ProgramPlaces("", "corvantis"), Places{});
}

}  // namespace
