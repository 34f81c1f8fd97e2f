#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autostart/autostart_entry.h"
#include "autostart/idle_options.h"
#include "settings_window/idle_start.h"

namespace {

using Words = std::vector<std::string>;

// The entry that corvantis-idle writes for these words, read back by the window.
IdleStart ReadBack(const Words& arguments, int minutes) {
    std::string line;
    EXPECT_TRUE(DesktopExecLine(arguments, line));
    return ReadIdleStart(AutostartEntryText(line, minutes));
}

// What corvantis-idle writes, the window reads, with the saver's options kept word for word (a
// lock command with quotes, $ and %), and the command it runs on Save says the same again.
TEST(IdleStart, TheWindowReadsWhatCorvantisIdleWrites) {
    const Words options = {"--lock-after", "300", "--lock-command", "sh -c 'echo \"$HOME\" 100%'"};
    Words arguments = {"/usr/bin/corvantis-idle", "--minutes", "7"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const IdleStart start = ReadBack(arguments, 7);
    EXPECT_TRUE(start.on);
    EXPECT_EQ(start.minutes, 7);
    EXPECT_EQ(start.saverOptions, options);

    Words expected = {"corvantis-idle", "--autostart", "7"};
    expected.insert(expected.end(), options.begin(), options.end());
    EXPECT_EQ(IdleStartCommand("corvantis-idle", start), expected);
    EXPECT_EQ(IdleStartCommand("corvantis-idle", IdleStart{}), (Words{"corvantis-idle", "--no-autostart"}));
}

// No entry, or one the window cannot read, shows the row off: Save then changes nothing unless
// the user turns it on.
TEST(IdleStart, AnEntryWithoutReadableMinutesIsOff) {
    const char* entries[] = {
        "",
        "[Desktop Entry]\nExec=corvantis-idle\n",
        "[Desktop Entry]\nExec=corvantis-idle --minutes\n",
        "[Desktop Entry]\nExec=corvantis-idle --minutes x\n",
        "[Desktop Entry]\nExec=corvantis-idle --minutes 0\n",
        "[Desktop Entry]\nExec=corvantis-idle --minutes 99999\n",
        "[Desktop Entry]\nExec=corvantis-idle \"--minutes 5\n",
        "[Desktop Entry]\nExec=corvantis-idle --minutes 5 %f\n",
    };
    for (const char* entry : entries) EXPECT_FALSE(ReadIdleStart(entry).on) << entry;
}

// Entries edited by hand: the row is on exactly where GNOME runs the entry, and reads its minutes
// as corvantis-idle reads its options. One that GNOME skips keeps its minutes and options, so that
// turning the row on writes them again (without the key that switched it off).
TEST(IdleStart, TheRowIsOnWhereGnomeRunsTheEntry) {
    const std::string exec = "Exec=/usr/bin/corvantis-idle --minutes 3 --every-output\n";
    const struct {
        std::string entry;
        bool on;
        int minutes;
    } cases[] = {
        {"[Desktop Entry]\n" + exec, true, 3},
        {"[Desktop Entry]\n" + exec + "Hidden=true\n", false, 3},
        {"[Desktop Entry]\nHidden = true\n" + exec, false, 3},
        {"[Desktop Entry]\n" + exec + "Hidden=false\n", true, 3},
        {"[Desktop Entry]\n" + exec + "X-GNOME-Autostart-enabled=false\n", false, 3},
        {"[Desktop Entry]\n" + exec + "X-GNOME-Autostart-enabled=true\n", true, 3},
        {"[Desktop Entry]\n" + exec + "OnlyShowIn=KDE;XFCE;\n", false, 3},
        {"[Desktop Entry]\n" + exec + "OnlyShowIn=Unity;GNOME;\n", true, 3},
        {"[Desktop Entry]\n" + exec + "NotShowIn=GNOME;\n", false, 3},
        {"[Desktop Entry]\r\nExec=corvantis-idle --minutes=4 --every-output\r\n", true, 4},
        {"[Desktop Entry]\nExec=corvantis-idle -minutes 4 -every-output\n", true, 4},
        {"[Desktop Entry]\nExec=corvantis-idle --seconds 90 --every-output\n", true, 2},
        // Keys of another group are not the entry's.
        {"[Desktop Entry]\n" + exec + "[Desktop Action off]\nHidden=true\nExec=corvantis-idle --minutes 9\n", true, 3},
    };
    for (const auto& c : cases) {
        const IdleStart start = ReadIdleStart(c.entry);
        EXPECT_EQ(start.on, c.on) << c.entry;
        EXPECT_EQ(start.minutes, c.minutes) << c.entry;
        EXPECT_EQ(start.saverOptions, (Words{"--every-output"})) << c.entry;
    }
    IdleStart hidden = ReadIdleStart("[Desktop Entry]\n" + exec + "Hidden=true\n");
    hidden.on = true;
    EXPECT_EQ(IdleStartCommand("corvantis-idle", hidden),
              (Words{"corvantis-idle", "--autostart", "3", "--every-output"}));
    // --saver goes on to the new entry too.
    EXPECT_EQ(ReadIdleStart("[Desktop Entry]\nExec=corvantis-idle --saver /opt/c --minutes 2\n").saverOptions,
              (Words{"--saver", "/opt/c"}));
}

// The row's range is corvantis-idle's: both ends taken, one beyond each refused.
TEST(IdleStart, TheRowsRangeIsCorvantisIdles) {
    const auto accepted = [](int minutes) {
        const std::string text = std::to_string(minutes);
        const char* argv[] = {"corvantis-idle", "--autostart", text.c_str()};
        IdleOptions options;
        std::string error;
        return ParseIdleOptions(3, argv, options, error);
    };
    EXPECT_TRUE(accepted(fewestIdleMinutes));
    EXPECT_TRUE(accepted(mostIdleMinutes));
    EXPECT_FALSE(accepted(fewestIdleMinutes - 1));
    EXPECT_FALSE(accepted(mostIdleMinutes + 1));
}

}  // namespace
