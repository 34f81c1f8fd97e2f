/*
 * Checks how corvantis-idle reads its own options: Parse hands the words over as argv after a
 * program name, and Words joins a list with "|" so whole argument lists compare as one string. The
 * tests cover the defaults, the arguments built from the options for the saver and for the login
 * entry, and the one-line error of each bad input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autostart/idle_options.h"

namespace {

struct Parsed {
    bool ok;
    IdleOptions options;
    std::string error;
};

Parsed Parse(std::vector<const char*> arguments) {
    // The parser skips argv[0], so the program name comes first, as the shell would pass it.
    arguments.insert(arguments.begin(), "corvantis-idle");
    Parsed p;
    p.ok = ParseIdleOptions(static_cast<int>(arguments.size()), arguments.data(), p.options, p.error);
    return p;
}

std::string Words(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : "|") + w;
    return out;
}

TEST(IdleOptions, TheIdleTimeTheSaverAndTheOptionsPassedOn) {
    Parsed p = Parse({});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.task, IdleTask::watch);
    // With no options the idle time is 300 seconds and the saver run is "corvantis" in saver mode.
    EXPECT_EQ(p.options.idleSeconds, 300);
    EXPECT_EQ(Words(SaverArguments(p.options)), "corvantis|--mode|saver");

    // Options take one dash or two, and a value either after "=" or as the next word.
    p = Parse({"--minutes=10", "-saver", "/opt/c/corvantis", "--lock-after", "300", "-lock-command",
               "loginctl lock-session", "--every-output", "--speed=7"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.idleSeconds, 600);
    // Each option passed on is written with two dashes, its value in the next word.
    EXPECT_EQ(Words(SaverArguments(p.options)),
              "/opt/c/corvantis|--mode|saver|--lock-after|300|--lock-command|"
              "loginctl lock-session|--every-output|--speed|7");

    p = Parse({"--seconds", "3"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.idleSeconds, 3);

    // A grace time without a lock command: the saver locks the session itself then.
    p = Parse({"--lock-after", "60"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(Words(SaverArguments(p.options)), "corvantis|--mode|saver|--lock-after|60");
}

TEST(IdleOptions, TheLoginEntryTakesTheMinutesAndEverythingElseGiven) {
    Parsed p = Parse({"--autostart", "7", "--lock-after", "60", "--lock-command", "x"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.task, IdleTask::autostart);
    EXPECT_EQ(Words(AutostartArguments("/usr/bin/corvantis-idle", p.options)),
              "/usr/bin/corvantis-idle|--minutes|7|--lock-after|60|--lock-command|x");
    // A value given with "=" is written back as a separate word after the option.
    p = Parse({"--autostart=2", "--saver", "s"});
    EXPECT_EQ(Words(AutostartArguments("corvantis-idle", p.options)), "corvantis-idle|--minutes|2|--saver|s");
    p = Parse({"--no-autostart"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.task, IdleTask::noAutostart);
    // The missing-number error comes before --help is read, so this fails; the next case reads -h
    // after a valid option and succeeds with the help task.
    p = Parse({"--minutes", "x", "--help"});  // --help wins, as in the saver's program, once read
    EXPECT_FALSE(p.ok);
    p = Parse({"--lock-after", "5", "-h"});
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.options.task, IdleTask::help);
}

TEST(IdleOptions, BadInputEndsWithOneLine) {
    const struct {
        std::vector<const char*> arguments;
        const char* error;
    } cases[] = {
        {{"--minutes", "0"}, "corvantis-idle: --minutes must lie between 1 and 1440, not \"0\""},
        {{"--minutes", "1441"}, "corvantis-idle: --minutes must lie between 1 and 1440, not \"1441\""},
        {{"--minutes", "99999999999999999999"},
         "corvantis-idle: --minutes must lie between 1 and 1440, not \"99999999999999999999\""},
        {{"--minutes", "-5"}, "corvantis-idle: --minutes needs a whole number, not \"-5\""},
        {{"--seconds", "2.5"}, "corvantis-idle: --seconds needs a whole number, not \"2.5\""},
        {{"--minutes"}, "corvantis-idle: --minutes needs a value"},
        {{"--no-autostart=1"}, "corvantis-idle: --no-autostart takes no value"},
        {{"--saver", ""}, "corvantis-idle: --saver needs a program"},
        {{"--minutes", "2", "--seconds", "5"}, "corvantis-idle: --minutes and --seconds do not go together"},
        {{"--autostart", "5", "--minutes", "2"},
         "corvantis-idle: --autostart takes the minutes itself, so it does not go with --minutes"},
        {{"--autostart", "5", "--no-autostart"}, "corvantis-idle: --autostart and --no-autostart do not go together"},
        {{"--no-autostart", "--lock-command", "x"}, "corvantis-idle: --no-autostart takes no other option"},
        {{"--frobnicate"}, "corvantis-idle: unknown option \"--frobnicate\""},
        {{"5"}, "corvantis-idle: unexpected argument \"5\""},
        // The saver's options that a saver started here cannot take are unknown here.
        {{"--mode", "window"}, "corvantis-idle: unknown option \"--mode\""},
        {{"-root"}, "corvantis-idle: unknown option \"-root\""},
        {{"--png", "d"}, "corvantis-idle: unknown option \"--png\""},
        // Those passed on are checked by the saver's own rules, once, at start.
        {{"--lock-after", "-1"}, "corvantis-idle: --lock-after must lie between 0 and 2147483647, not \"-1\""},
        {{"--lock-after", "soon", "--lock-command", "x"},
         "corvantis-idle: --lock-after needs a whole number, not \"soon\""},
        {{"--lock-command", ""}, "corvantis-idle: --lock-command needs a command"},
    };
    for (const auto& c : cases) {
        const Parsed p = Parse(c.arguments);
        EXPECT_FALSE(p.ok) << c.error;
        EXPECT_EQ(p.error, c.error);
    }
}

}  // namespace
