#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linux/saver_host.h"

namespace {

// Ancestries as recorded under each saver on Debian 12 (names as /proc/PID/comm gives them), and
// the nearest saver deciding where one saver runs inside another's session.
TEST(SaverHost, TheNearestSaverAmongTheAncestorsOwnsTheSettings) {
    struct Case {
        std::vector<std::string> ancestors;
        SaverHost host;
    };
    const Case cases[] = {
        {{"xscreensaver-gf", "xscreensaver", "systemd"}, SaverHost::xscreensaver},  // the 6.x daemon
        {{"xscreensaver-se", "bash", "systemd"}, SaverHost::xscreensaver},          // its settings' preview
        {{"sh", "xscreensaver"}, SaverHost::xscreensaver},                          // 5.x, through a shell
        {{"xscreensaver-de"}, SaverHost::xscreensaver},                             // 5.x's xscreensaver-demo
        {{"mate-screensave", "mate-session"}, SaverHost::other},
        {{"xfce4-screensav", "xfce4-session"}, SaverHost::other},
        {{"gnome-screensav"}, SaverHost::other},
        {{"cinnamon-screen"}, SaverHost::other},
        {{"mate-screensave", "xscreensaver-se"}, SaverHost::other},
        {{"bash", "xterm", "xscreensaver-gf"}, SaverHost::xscreensaver},
        {{"bash", "xterm", "systemd"}, SaverHost::none},
        {{"my-xscreensaver-wrapper"}, SaverHost::none},
        {{}, SaverHost::none},
    };
    for (const Case& c : cases) {
        std::string chain;
        for (const std::string& name : c.ancestors) chain += name + " ";
        EXPECT_EQ(SaverHostOf(c.ancestors), c.host) << chain;
    }
}

// The test runner's own ancestry is read from /proc: its parent is there and no saver is.
TEST(SaverHost, TheAncestryIsReadFromProc) {
    const std::vector<std::string> names = AncestorNames();
    ASSERT_FALSE(names.empty());
    EXPECT_FALSE(names.front().empty());
    EXPECT_EQ(SaverHostOf(names), SaverHost::none);
}

}  // namespace
