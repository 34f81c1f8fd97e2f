/*
 * Tests the command-line parser, its option table and usage text, and the frame-timing helpers
 * beside them. Parse prepends the program name, so each test passes only the options. The tests
 * cover the defaults, each option's value syntax, a one-line error for every refused input, values
 * after "=", the rules that tie options to modes, the table's ranges and defaults against both the
 * usage text and the settings description file, window ids, the fps meter and the frame clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "linux/frame_clock.h"
#include "linux/program_options.h"

namespace {

// The vector is taken by value, so inserting argv[0] leaves the caller's list alone. The strings
// stay owned by the caller and must outlive the call.
bool Parse(std::vector<const char*> arguments, ProgramOptions& options, std::string& error) {
    arguments.insert(arguments.begin(), "corvantis");
    return ParseProgramOptions(static_cast<int>(arguments.size()), arguments.data(), options, error);
}

TEST(ProgramOptions, DefaultsAreTheWindowsBuilds) {
    ProgramOptions options;
    std::string error;
    // An empty argument list must succeed and leave every field at the value a fresh
    // ProgramOptions holds.
    ASSERT_TRUE(Parse({}, options, error));
    EXPECT_EQ(options.settings.speed, 4);
    EXPECT_EQ(options.settings.xOffset, 50);
    EXPECT_EQ(options.settings.yOffset, 150);
    EXPECT_EQ(options.settings.margin, 250.0f);
    EXPECT_EQ(options.delayMicroseconds, 50000);
    EXPECT_FALSE(options.root || options.hasWindowId || options.showFps || options.headless);
}

// The settings take the settings file's text rules: signs, blanks, and for the margin a fraction,
// an exponent with e or d, and infinity beyond the float range.
TEST(ProgramOptions, ReadsEachOption) {
    ProgramOptions options;
    std::string error;
    // One call mixes the single- and double-dash forms of the options. Values may carry a sign or
    // leading blanks, so " +0" gives 0. The margin may use d as an exponent, so "1d2" is 1 times
    // 10 squared, 100.
    ASSERT_TRUE(Parse({"-root", "--fps", "-delay", "20000", "-speed", "-7", "--x-offset", " +0", "-y-offset", "999",
                       "-margin", "1d2", "-window-id", "0x2a00007"},
                      options, error))
        << error;
    EXPECT_TRUE(options.root && options.showFps && options.hasWindowId);
    // A window id with a 0x prefix is read as hexadecimal.
    EXPECT_EQ(options.windowId, 0x2a00007u);
    EXPECT_EQ(options.delayMicroseconds, 20000);
    EXPECT_EQ(options.settings.speed, -7);
    EXPECT_EQ(options.settings.xOffset, 0);
    EXPECT_EQ(options.settings.yOffset, 999);
    EXPECT_EQ(options.settings.margin, 100.0f);

    const struct {
        const char* text;
        float margin;
    } margins[] = {{".5", 0.5f},         {"250.", 250.0f},   {"2e2", 200.0f},
                   {"-1.25E+1", -12.5f}, {"9e99", INFINITY}, {"-9e99", -INFINITY}};
    // Each margin text gets its own fresh options, so one row cannot leave a value that hides
    // another's result. 9e99 is beyond the float range and gives a signed infinity, not an error.
    for (const auto& margin : margins) {
        ProgramOptions withMargin;
        ASSERT_TRUE(Parse({"-margin", margin.text}, withMargin, error)) << error;
        EXPECT_EQ(withMargin.settings.margin, margin.margin) << margin.text;
    }

    ProgramOptions headless;
    // A headless PNG run needs a directory, a frame count and a WxH size, which splits into width
    // and height. Ordinary settings such as -speed still apply alongside.
    ASSERT_TRUE(
        Parse({"--png", "out", "--frames", "12", "--size", "640x480", "--every", "5", "-speed", "9"}, headless, error))
        << error;
    EXPECT_TRUE(headless.headless);
    EXPECT_EQ(headless.pngDirectory, "out");
    EXPECT_EQ(headless.frames, 12);
    EXPECT_EQ(headless.width, 640);
    EXPECT_EQ(headless.height, 480);
    EXPECT_EQ(headless.every, 5);
    EXPECT_EQ(headless.settings.speed, 9);
}

// Each fault is reported as one line that names the program, never as a crash or a silent 0.
TEST(ProgramOptions, RefusesBadInputWithOneLine) {
    // Each entry is an argument list the parser must refuse. They cover unknown or stray words,
    // missing or malformed values, numbers out of range, headless runs that lack a required option
    // or mix in window options, sizes above the limits, options that belong to another mode,
    // control characters inside arguments, and a repeated option.
    const std::vector<std::vector<const char*>> faults = {
        {"-bogus"},
        {"stray"},
        {"-speed"},
        {"-speed", "fast"},
        {"-speed", "7abc"},
        {"-speed", ""},
        {"-speed", "-"},
        {"-x-offset", "2147483648"},
        {"-y-offset", "1.5"},
        {"-margin", "abc"},
        {"-margin", "."},
        {"-margin", "1e"},
        {"-margin", "nan"},
        {"-margin", "inf"},
        {"-margin", "0x10"},
        {"-delay", "-1"},
        {"-delay", "soon"},
        {"-window-id", "window"},
        {"-window-id", "0"},
        {"-window-id", "0x100000000"},
        {"--png", "out"},
        {"--png", "out", "--frames", "3"},
        {"--png", "out", "--size", "10x10"},
        {"--png", "out", "--frames", "0", "--size", "10x10"},
        {"--png", "out", "--frames", "3", "--size", "0x10"},
        {"--png", "out", "--frames", "3", "--size", "10x0"},
        {"--png", "out", "--frames", "3", "--size", "100000x100000"},
        {"--png", "out", "--frames", "3", "--size", "16385x1"},
        {"--png", "out", "--frames", "3", "--size", "9000x9000"},
        {"--png", "out", "--frames", "3", "--size", "10 x 10"},
        {"--png", "out", "--frames", "3", "--size", "10x10", "--every", "0"},
        {"--png", "out", "--frames", "3", "--size", "10x10", "-root"},
        {"--png", "out", "--frames", "3", "--size", "10x10", "-fps"},
        {"--png", "", "--frames", "3", "--size", "10x10"},
        {"--frames", "3"},
        {"-root", "--size", "10x10"},
        {"-speed", "4\n5"},
        {"-bogus\nsecond line"},
        {"stray\r"},
        {"--mode", "screen"},
        {"--mode", "Saver"},
        {"--mode"},
        {"--output", "DP-1"},
        {"--every-output"},
        {"--mode", "window", "--output", "DP-1"},
        {"--mode", "saver", "-root"},
        {"--mode", "background", "-window-id", "5"},
        {"--mode", "saver", "--output", ""},
        {"--png", "out", "--frames", "3", "--size", "10x10", "--mode", "saver"},
        {"--png", "out", "--frames", "3", "--frames", "3"},
    };
    for (const auto& fault : faults) {
        ProgramOptions options;
        std::string error;
        std::string line;
        // Each argument is bracketed in the failure text, so empty strings, blanks, newlines and
        // carriage returns stay visible.
        for (const char* argument : fault) line += std::string(" [") + argument + "]";
        EXPECT_FALSE(Parse(fault, options, error)) << line;
        // rfind from position 0 can only match at the very start, so this checks that the message
        // begins with the program-name prefix.
        EXPECT_EQ(error.rfind("corvantis: ", 0), 0u) << line << ": " << error;
        // A newline anywhere, even one copied from the argument itself, would split the report
        // into two lines.
        EXPECT_EQ(error.find('\n'), std::string::npos) << line;
    }
}

// A value may follow its option after "=", as getopt's users write it; a switch takes none.
// The lock belongs to the saver, and a grace time to a lock.
TEST(ProgramOptions, ReadsValuesAfterEqualsAndTheSaversLock) {
    ProgramOptions options;
    std::string error;
    // A value is split from its option at the first "=" only, so --output=A=B gives the output
    // "A=B". A lock command keeps its inner blanks as one value.
    ASSERT_TRUE(Parse({"--mode=saver", "--speed=-7", "-margin=1e2", "--lock-command=swaylock -f -c 000000",
                       "--lock-after=30", "--output=A=B"},
                      options, error))
        << error;
    EXPECT_EQ(options.mode, WaylandMode::saver);
    EXPECT_EQ(options.settings.speed, -7);
    EXPECT_EQ(options.settings.margin, 100.0f);
    EXPECT_EQ(options.lockCommand, "swaylock -f -c 000000");
    EXPECT_TRUE(options.hasLockAfter);
    EXPECT_EQ(options.lockAfterSeconds, 30);
    EXPECT_EQ(options.output, "A=B");

    const struct {
        std::vector<const char*> arguments;
        const char* message;
    } faults[] = {
        {{"--fps=1"}, "corvantis: --fps takes no value"},
        {{"--speed="}, "corvantis: --speed needs a whole number, not \"\""},
        {{"--mode=saver", "--lock-command="}, "corvantis: --lock-command needs a command"},
        {{"--mode=lock", "--lock-after", "5"}, "corvantis: --lock-after belongs to --mode saver"},
        {{"--mode=lock", "--lock-command", "swaylock"}, "corvantis: --lock-command belongs to --mode saver"},
        {{"--mode=saver", "--lock-after=5", "--daemonize"}, "corvantis: --daemonize belongs to --mode lock"},
        {{"--mode=locked"}, "corvantis: --mode needs window, saver, background or lock, not \"locked\""},
        {{"--mode=saver", "--lock-command", "x", "--lock-after=-1"},
         "corvantis: --lock-after must lie between 0 and 2147483647, not \"-1\""},
        {{"--lock-command", "swaylock"}, "corvantis: --lock-command belongs to --mode saver"},
        {{"--mode", "background", "--lock-command", "swaylock"}, "corvantis: --lock-command belongs to --mode saver"},
        {{"--png=out", "--frames=1", "--size=1x1", "--lock-after=3"},
         "corvantis: --lock-after has no meaning with --png"},
        {{"--spee=4"}, "corvantis: unknown option \"--spee=4\""},
    };
    // error is reused across rows; each failing parse must overwrite it, because the comparison
    // below is exact.
    for (const auto& fault : faults) {
        ProgramOptions refused;
        EXPECT_FALSE(Parse(fault.arguments, refused, error)) << fault.message;
        EXPECT_EQ(error, fault.message);
    }
}

// A control character of an argument is shown as \xNN: the message stays one line, and an escape
// sequence never reaches the terminal.
TEST(ProgramOptions, ShowsControlCharactersOfArgumentsEscaped) {
    ProgramOptions options;
    std::string error;
    // The newline, the escape and the delete each appear as a backslash, x and two lowercase hex
    // digits. Printable characters such as "[2J" pass through unchanged.
    EXPECT_FALSE(Parse({"-speed", "4\n\x1b[2J\x7f"}, options, error));
    EXPECT_EQ(error, "corvantis: -speed needs a whole number, not \"4\\x0a\\x1b[2J\\x7f\"");
}

TEST(ProgramOptions, ReadsTheWaylandModes) {
    ProgramOptions options;
    std::string error;
    // --output and --every-output both go with saver mode, and -mode with one dash is the same
    // option as --mode.
    ASSERT_TRUE(Parse({"--mode", "saver", "--output", "DP-2", "--every-output", "-speed", "6"}, options, error))
        << error;
    EXPECT_EQ(options.mode, WaylandMode::saver);
    EXPECT_EQ(options.output, "DP-2");
    EXPECT_TRUE(options.everyOutput);
    ProgramOptions background;
    ASSERT_TRUE(Parse({"-mode", "background", "-fps", "-delay", "40000"}, background, error)) << error;
    EXPECT_EQ(background.mode, WaylandMode::background);
    ProgramOptions window;
    // -root is accepted with window mode but refused with saver and lock modes, each with a
    // message naming the mode.
    ASSERT_TRUE(Parse({"--mode", "window", "-root"}, window, error)) << error;
    EXPECT_EQ(window.mode, WaylandMode::window);
    ProgramOptions withRoot;
    EXPECT_FALSE(Parse({"--mode", "saver", "-root"}, withRoot, error));
    EXPECT_EQ(error, "corvantis: -root does not go with --mode saver");
    ProgramOptions withoutMode;
    // With no --mode given, --every-output is refused, and the message lists the modes that accept
    // it.
    EXPECT_FALSE(Parse({"--every-output"}, withoutMode, error));
    EXPECT_EQ(error, "corvantis: --every-output belongs to --mode saver, background and lock");
    // The lock of its own: at once (with the saver's choice of outputs), or the saver's after its
    // grace time when no lock command is given.
    ProgramOptions lock;
    ASSERT_TRUE(Parse({"--mode", "lock", "--output", "DP-2", "-speed", "6", "--daemonize"}, lock, error)) << error;
    EXPECT_EQ(lock.mode, WaylandMode::lock);
    EXPECT_EQ(lock.output, "DP-2");
    EXPECT_TRUE(lock.daemonize);
    // WaylandModeName gives back the same word that --mode accepts.
    EXPECT_EQ(std::string(WaylandModeName(lock.mode)), "lock");
    ProgramOptions ownLock;
    // --lock-after without --lock-command is accepted in saver mode and leaves the command empty.
    ASSERT_TRUE(Parse({"--mode=saver", "--lock-after", "5"}, ownLock, error)) << error;
    EXPECT_TRUE(ownLock.hasLockAfter);
    EXPECT_EQ(ownLock.lockAfterSeconds, 5);
    EXPECT_TRUE(ownLock.lockCommand.empty());
    ProgramOptions lockRoot;
    EXPECT_FALSE(Parse({"--mode", "lock", "-root"}, lockRoot, error));
    EXPECT_EQ(error, "corvantis: -root does not go with --mode lock");
}

// Every row of the table: the usage text shows it, and a count takes the ends of its range and
// refuses the numbers just beyond them.
TEST(ProgramOptions, EveryRowOfTheTableIsShownAndKeepsItsRange) {
    const std::string usage = ProgramUsage();
    for (int i = 0; i < optionRowCount; ++i) {
        const OptionRow& row = optionRows[i];
        if (row.help != nullptr) {
            // A row with help text must appear in the usage as two blanks, a dash, its name and a
            // blank.
            EXPECT_NE(usage.find(std::string("  -") + row.name + " "), std::string::npos) << row.name;
        }
        // Only count rows are range-checked. Each is tried at low-1, low, high and high+1, and
        // only the middle two may parse; a row with low 1 and high 100 must refuse 0 and 101.
        if (row.value != OptionValue::count) continue;
        const std::string name = std::string("--") + row.name;
        const bool png = row.use == OptionUse::png;
        for (int64_t value : {row.low - 1, row.low, row.high, row.high + 1}) {
            const std::string text = std::to_string(value);
            std::vector<const char*> arguments = {name.c_str(), text.c_str()};
            // A png row can only parse inside a complete headless run, so the other required
            // options are appended. The frames row supplies its own count, so --frames 1 is added
            // only for the other rows.
            if (png) arguments.insert(arguments.end(), {"--png", "out", "--size", "1x1"});
            if (png && std::string(row.name) != "frames") arguments.insert(arguments.end(), {"--frames", "1"});
            // A saver row needs saver mode, and a lock command is added alongside it.
            if (row.use == OptionUse::saver)
                arguments.insert(arguments.end(), {"--mode", "saver", "--lock-command", "x"});
            ProgramOptions options;
            std::string error;
            // Whether the parse succeeds must match exactly whether the value lies within
            // low..high.
            EXPECT_EQ(Parse(arguments, options, error), value >= row.low && value <= row.high)
                << name << " " << text << ": " << error;
        }
    }
}

// A default in the table is what the program holds when the option is not given; the usage text
// shows it, and XScreenSaver's settings description starts its sliders there.
TEST(ProgramOptions, TheDefaultColumnIsWhatTheProgramHoldsAndWhatXScreenSaverShows) {
    // A default-built ProgramOptions is the reference: passing a row's default text explicitly
    // must leave every compared field unchanged.
    const ProgramOptions fresh;
    const std::string usage = ProgramUsage();
    for (int i = 0; i < optionRowCount; ++i) {
        const OptionRow& row = optionRows[i];
        if (row.byDefault == nullptr) continue;
        // The usage text must show the table's exact default text as "(default VALUE)".
        EXPECT_NE(usage.find(std::string("(default ") + row.byDefault + ")"), std::string::npos) << row.name;
        const std::string name = std::string("--") + row.name;
        // The default text is itself passed as the value, so it must also be valid input for its
        // option.
        std::vector<const char*> arguments = {name.c_str(), row.byDefault};
        if (row.use == OptionUse::png)
            arguments.insert(arguments.end(), {"--png", "out", "--size", "1x1", "--frames", "1"});
        if (row.use == OptionUse::saver) arguments.insert(arguments.end(), {"--mode", "saver", "--lock-command", "x"});
        ProgramOptions given;
        std::string error;
        ASSERT_TRUE(Parse(arguments, given, error)) << error;
        // All compared fields are checked for every row, so a default that lands in the wrong
        // field also fails.
        EXPECT_EQ(given.settings.speed, fresh.settings.speed) << row.name;
        EXPECT_EQ(given.settings.xOffset, fresh.settings.xOffset) << row.name;
        EXPECT_EQ(given.settings.yOffset, fresh.settings.yOffset) << row.name;
        EXPECT_EQ(given.settings.margin, fresh.settings.margin) << row.name;
        EXPECT_EQ(given.delayMicroseconds, fresh.delayMicroseconds) << row.name;
        EXPECT_EQ(given.every, fresh.every) << row.name;
        EXPECT_EQ(given.lockAfterSeconds, fresh.lockAfterSeconds) << row.name;
    }

    // CORVANTIS_SOURCE_DIR is joined by string-literal concatenation, so it must expand to a
    // quoted path. An unreadable file gives empty text and then fails the checked count below.
    std::ifstream file(CORVANTIS_SOURCE_DIR "/x11/corvantis.xml");
    std::stringstream text;
    text << file.rdbuf();
    const std::string description = text.str();
    // Each <number ...> element: its option (arg="-NAME %") and its default="VALUE".
    const auto attribute = [](const std::string& element, const std::string& name) {
        // The search includes the leading blank, so "arg" does not match the end of a longer
        // attribute name. A missing attribute gives an empty string.
        const std::size_t start = element.find(" " + name + "=\"");
        if (start == std::string::npos) return std::string();
        // This skips the blank, the name, "=" and the opening quote. For ' default="4"' found at
        // position p, the value starts at p + 7 + 3, and the substring runs to the next quote.
        const std::size_t from = start + name.size() + 3;
        return element.substr(from, element.find('"', from) - from);
    };
    int checked = 0;
    for (std::size_t at = description.find("<number"); at != std::string::npos;
         at = description.find("<number", at + 1)) {
        // The element runs from "<number" to just before the first ">", which holds all its
        // attributes as long as no attribute value contains ">".
        const std::string element = description.substr(at, description.find('>', at) - at);
        const std::string arg = attribute(element, "arg");
        const std::string byDefault = attribute(element, "default");
        // Only an arg of the form "-NAME %" with a non-empty default is compared. For "-speed %",
        // dropping the dash and the trailing " %" gives speed.
        if (arg.size() < 3 || arg.front() != '-' || arg.substr(arg.size() - 2) != " %" || byDefault.empty()) continue;
        const std::string name = arg.substr(1, arg.size() - 3);
        // checked counts the compared elements, so an empty or unread file cannot pass silently.
        ++checked;
        const OptionRow* found = nullptr;
        for (int i = 0; i < optionRowCount; ++i) {
            // There is no break, so the last row with the name is kept; with unique names that is
            // the only one.
            if (name == optionRows[i].name) found = &optionRows[i];
        }
        ASSERT_NE(found, nullptr) << name;
        // Every slider default must name a table row that has a default too, and the two texts
        // must agree character for character.
        ASSERT_NE(found->byDefault, nullptr) << name;
        EXPECT_EQ(byDefault, found->byDefault) << name;
    }
    EXPECT_GT(checked, 0) << "no <number> with a default in corvantis.xml";
}

TEST(ProgramOptions, ReadsWindowIds) {
    // Window ids may be decimal or 0x/0X hex, with surrounding blanks allowed. Zero, anything
    // above 32 bits, a sign, a second prefix, or a blank or sign after the prefix is refused.
    const struct {
        const char* text;
        bool valid;
        uint32_t id;
    } ids[] = {{"123", true, 123},
               {"0x1c00005", true, 0x1c00005},
               {"0XFFFFFFFF", true, 0xFFFFFFFF},
               {"4294967296", false, 0},
               {"0", false, 0},
               {"0x", false, 0},
               {"12z", false, 0},
               {"", false, 0},
               {"-5", false, 0},
               {" 77 ", true, 77},
               {"0x0x5", false, 0},
               {"0X0X5", false, 0},
               {"0x 5", false, 0},
               {"0x+5", false, 0},
               {"0x-1", false, 0}};
    for (const auto& id : ids) {
        // parsed is checked only for valid rows; its value after a refusal is not tested.
        uint32_t parsed = 0;
        EXPECT_EQ(ParseWindowId(id.text, parsed), id.valid) << id.text;
        if (id.valid) {
            EXPECT_EQ(parsed, id.id) << id.text;
        }
    }
}

TEST(FpsMeter, ShowsTheLastWholeSecond) {
    FpsMeter meter;
    // Frames 1 to 20 come 0.05 s apart, so the text stays empty until a frame lands a whole second
    // after the first, at 11.0.
    CountFrame(meter, 10.0, 0.001);  // the first frame starts the count
    for (int frame = 1; frame < 20; ++frame) CountFrame(meter, 10.0 + frame * 0.05, 0.002);
    EXPECT_STREQ(meter.text, "");
    CountFrame(meter, 11.0, 0.002);
    // 20 frames in that second give 20.0 fps. The average is 2.00 ms because the first frame's
    // 0.001 s only opened the count and is not averaged in.
    EXPECT_STREQ(meter.text, "20.0 fps  2.00 ms/frame");
    for (int frame = 1; frame <= 10; ++frame) CountFrame(meter, 11.0 + frame * 0.2, 0.004);
    // With frames 0.2 s apart, five frames fall in each second after 11.0, which gives 5.0 fps and
    // the new 4.00 ms average.
    EXPECT_STREQ(meter.text, "5.0 fps  4.00 ms/frame");
}

// Frames come a delay apart from the first; a loop that falls behind goes on from where it is
// instead of drawing the frames it missed at once.
TEST(FrameClock, KeepsThePaceAndSkipsWhatALateLoopMissed) {
    // A delay of 50000 µs is 0.05 s, and the clock is due at its start time, 100.0.
    FrameClock clock = StartFrameClock(50000, 100.0);
    EXPECT_TRUE(FrameIsDue(clock, 100.0));
    AdvanceFrameClock(clock, 100.0);
    EXPECT_FALSE(FrameIsDue(clock, 100.049));
    EXPECT_TRUE(FrameIsDue(clock, 100.05));
    // next becomes the previous due time plus the delay, 100.05 + 0.05 = 100.1, not 100.06 + 0.05,
    // so a little lateness does not shift the grid.
    AdvanceFrameClock(clock, 100.06);  // a little late: the next keeps the grid
    EXPECT_DOUBLE_EQ(clock.next, 100.1);
    // The grid time 100.15 is far behind 103.0, so next is set to the current time rather than
    // stepping through the missed frames.
    AdvanceFrameClock(clock, 103.0);  // back from a pause: no burst of missed frames
    EXPECT_DOUBLE_EQ(clock.next, 103.0);
    // Advancing at 103.0, when next is 103.0, moves it one delay on, to 103.05.
    AdvanceFrameClock(clock, 103.0);
    EXPECT_DOUBLE_EQ(clock.next, 103.05);
}

}  // namespace
