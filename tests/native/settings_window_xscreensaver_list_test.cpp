#include <gtest/gtest.h>

#include <string>

#include "settings_window/xscreensaver_list.h"

namespace {

// Programs lists as XScreenSaver's own files write them: the user's (xscreensaver-settings writes
// "programs:") and the system's ("*programs:"), entries parted by "\n" at the ends of lines joined
// by a backslash.
TEST(XScreenSaverList, AnEntryThatIsSwitchedOnAndRunsCorvantisNamesIt) {
    struct Case {
        const char* resources;
        bool hasList;
        bool names;
    };
    const Case cases[] = {
        {"programs:\t\t\t\t\\\n\t\t\t\tmaze -root\t\t\\n\\\n\t\t\t\tcorvantis -root -speed 7\t\\n\\\n\t\t\t\tqix "
         "-root\\n\n",
         true, true},
        {"*programs:\t\\\n\t\tmaze --root\t\\n\\\n- GL:\t\tsuperquadrics --root\t\\n\\\n\t\tcorvantis -root\t\\n\\\n",
         true, true},
        {"programs: /usr/libexec/xscreensaver/corvantis -root\n", true, true},
        {"programs: GL: \"Corvantis (mine)\" corvantis -root \\n\\\n qix -root\n", true, true},
        {"programs:\t\\\n-\t\tcorvantis -root\t\\n\\\n\t\tqix -root\t\\n\\\n", true, false},  // switched off
        {"programs:\t\\\n\t\tcorvantis-settings\t\\n\\\n\t\tnotcorvantis -root\\n\n", true, false},
        {"programs:\n", true, false},
        {"! programs: corvantis -root\ntimeout: 0:10:00\n", false, false},  // a comment
        {"timeout: 0:10:00\nselected: 3\n", false, false},
        {"programs: corvantis -root\nprograms: qix -root\n", true, false},  // the last line of a name wins
    };
    for (const Case& c : cases) {
        bool names = !c.names;
        EXPECT_EQ(ProgramsListNamesCorvantis(c.resources, names), c.hasList) << c.resources;
        if (c.hasList) {
            EXPECT_EQ(names, c.names) << c.resources;
        }
    }
}

// XScreenSaver reads the system's list only when the user's file has none.
TEST(XScreenSaverList, TheUsersListWinsOverTheSystems) {
    const std::string with = "*programs: corvantis -root \\n\\\n qix -root\n";
    const std::string without = "programs: qix -root\n";
    EXPECT_TRUE(XScreenSaverRunsCorvantis("", with));
    EXPECT_TRUE(XScreenSaverRunsCorvantis("timeout: 0:10:00\n", with));
    EXPECT_FALSE(XScreenSaverRunsCorvantis(without, with));
    EXPECT_TRUE(XScreenSaverRunsCorvantis(with, without));
    EXPECT_FALSE(XScreenSaverRunsCorvantis("", ""));
}

}  // namespace
