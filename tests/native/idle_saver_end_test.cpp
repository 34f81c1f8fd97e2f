#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "idle/saver_end.h"

namespace {

TEST(IdleSaverEnd, AFailureIsAnEndThatCorvantisIdleDidNotAskFor) {
    SaverEnd exited0{true, true, 0, 0}, exited1{true, true, 1, 0}, killed{true, false, 0, 15};
    SaverEnd notStarted{false, false, 0, 0};
    EXPECT_FALSE(SaverFailed(exited0, false, ""));  // input ended it, or another saver already showed
    EXPECT_TRUE(SaverFailed(exited1, false, ""));
    EXPECT_TRUE(SaverFailed(killed, false, ""));
    EXPECT_FALSE(SaverFailed(killed, true, ""));  // the SIGTERM sent when GNOME's lock came
    EXPECT_FALSE(SaverFailed(exited1, true, ""));
    EXPECT_TRUE(SaverFailed(notStarted, true, ""));
}

// The compositor that closes the saver's connection while it shows (a restart of mutter) is the
// compositor's loss, not the saver's failure: corvantis-idle goes on. The same words "at the start",
// or any other reason, still end it.
TEST(IdleSaverEnd, ACompositorThatGoesAwayIsNoFailure) {
    SaverEnd exited1{true, true, 1, 0};
    const struct {
        const char* lastLine;
        bool failed;
    } cases[] = {
        {"corvantis: the Wayland compositor closed the connection (Broken pipe)", false},
        {"corvantis: the Wayland compositor closed the connection (Connection reset by peer)", false},
        {"the Wayland compositor closed the connection (Broken pipe)", false},
        {"corvantis: the Wayland compositor closed the connection at the start", true},
        {"corvantis: the Wayland compositor refused a request (wl_surface error 2)", true},
        {"corvantis: --mode saver needs a Wayland session, and none answers", true},
    };
    for (const auto& c : cases) EXPECT_EQ(SaverFailed(exited1, false, c.lastLine), c.failed) << c.lastLine;
}

TEST(IdleSaverEnd, TheFailureLineCarriesTheSaversReasonOnce) {
    SaverEnd exited1{true, true, 1, 0}, killed{true, false, 0, 11}, notStarted{false, false, 0, 0};
    EXPECT_EQ(SaverFailureMessage("corvantis", exited1,
                                  "corvantis: --mode saver needs a compositor with the layer shell", ""),
              "corvantis-idle: the saver corvantis failed (--mode saver needs a compositor with the layer shell); "
              "no saver is started again");
    // A line that does not begin with a program's name is kept whole.
    EXPECT_EQ(SaverFailureMessage("s", exited1, "cannot open display: x", ""),
              "corvantis-idle: the saver s failed (cannot open display: x); no saver is started again");
    EXPECT_EQ(SaverFailureMessage("s", exited1, "", ""),
              "corvantis-idle: the saver s failed (exit status 1); no saver is started again");
    EXPECT_EQ(SaverFailureMessage("s", killed, "", ""),
              "corvantis-idle: the saver s failed (ended by signal 11); no saver is started again");
    EXPECT_EQ(SaverFailureMessage("s", notStarted, "", "Permission denied"),
              "corvantis-idle: cannot start the saver s: Permission denied");
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "[" + line + "]";
    return out;
}

// Lines come in pieces of any size; every line but the last is shown as soon as the next one has
// begun, and the last one is what Finish hands back.
TEST(IdleSaverEnd, EveryLineButTheLastIsPassedOn) {
    SaverLines lines;
    EXPECT_EQ(Joined(lines.Feed("corvantis: fir")), "");
    EXPECT_EQ(Joined(lines.Feed("st\nsecond\nthird")), "[corvantis: first]");
    EXPECT_EQ(lines.Held(), "second");
    std::vector<std::string> shown;
    EXPECT_EQ(lines.Finish(shown), "third");  // a last line without its newline still counts
    EXPECT_EQ(Joined(shown), "[second]");

    SaverLines quiet;
    shown.clear();
    EXPECT_EQ(quiet.Finish(shown), "");
    EXPECT_TRUE(shown.empty());

    // A line that never ends is cut into pieces, each passed on in turn.
    SaverLines endless;
    const std::vector<std::string> cut = endless.Feed(std::string(10000, 'x'));
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].size(), 4096u);
    EXPECT_EQ(endless.Held().size(), 4096u);
}

}  // namespace
