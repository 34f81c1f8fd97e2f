/*
 * Checks the three helpers that read a Windows screensaver command line, tried in the order the
 * saver uses them: FindCommandLineTail drops the program path and the blanks after it,
 * ChooseSaverMode reads the mode letter from that tail, and ParseWindowHandle reads the decimal
 * handle that follows the letters that take one. Each table case is a line and its expected
 * result, and each failure names the input.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/command_line.h"

namespace {

std::string Shown(const char* text) {
    // Through gtest's printer, so a failing case shows its text quoted, with tabs and high bytes
    // visible.
    return testing::PrintToString(std::string(text));
}

// A quoted path ends at its closing quote and the tail starts right after it, blanks skipped; with
// no closing quote the tail is empty. An unquoted path ends at the first blank, so "C:\Program
// Files\..." leaves "Files\..." in the tail.
TEST(CommandLine, TailAfterTheProgramPath) {
    const struct {
        const char* line;
        const char* tail;
    } cases[] = {
        {"C:\\WINDOWS\\corvantis.scr /s", "/s"},
        {"corvantis.scr", ""},
        {"corvantis.scr   \t /p 1234", "/p 1234"},
        {"\"C:\\Program Files\\Corvantis SS\\corvantis.scr\" /p 1234", "/p 1234"},
        {"\"C:\\Corvantis SS\\corvantis.scr\"/s", "/s"},  // glued to the closing quote
        {"\"C:\\corvantis.scr\"abc /s", "abc /s"},
        {"\"\" /c", "/c"},
        {"\"C:\\no closing quote /s", ""},
        {"C:\\Program Files\\corvantis.scr /s", "Files\\corvantis.scr /s"},  // unquoted path ends at a blank
        {" /s", "/s"},                                                       // no path at all
        {" \tcorvantis.scr /s", "corvantis.scr /s"},
        {"", ""},
        {"   ", ""},
        {"corvantis.scr\x01\x1f\x20/s", "/s"},  // every code from 1 to 32 is a blank
        {"corv\xe9.scr /s", "/s"},              // bytes from 128 on are never blanks
        {"corvantis.scr \xa0/s", "\xa0/s"},
        {"\xff.scr /s", "/s"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(FindCommandLineTail(c.line), c.tail) << Shown(c.line);
    }
}

// A stand-in for a double-byte code page: 0x81 to 0x9F start a two-byte character.
const char* NextDoubleByteCharacter(const char* p) {
    const unsigned char code = static_cast<unsigned char>(*p);
    if (code == 0) {
        return p;
    }
    // A lead byte followed by the terminator steps one byte only, so the walk never runs past the
    // end of the string.
    if (code >= 0x81 && code <= 0x9F && p[1] != '\0') {
        return p + 2;
    }
    return p + 1;
}

TEST(CommandLine, TailStepsWholeCharacters) {
    // The quote after 0x81 is the second byte of one character, so the path ends at the next quote.
    const char* line = "\"C:\\\x81\"x\" /s";
    EXPECT_STREQ(FindCommandLineTail(line, NextDoubleByteCharacter), "/s");
    // Stepping single bytes, the quote after 0x81 closes the path instead, leaving "x\" /s".
    EXPECT_STREQ(FindCommandLineTail(line), "x\" /s");
    EXPECT_STREQ(FindCommandLineTail("\x81", NextDoubleByteCharacter), "");
}

// Leading spaces, dashes and slashes are skipped; the first letter after them, in either case,
// picks the mode. For s and c the rest starts at the letter; for p, l and a it starts after the
// letter with spaces skipped; an unknown byte stays at the start of the rest.
TEST(CommandLine, ModeAndRest) {
    const struct {
        const char* tail;
        SaverMode mode;
        const char* rest;
        uint32_t handle;  // ParseWindowHandle(rest), for the two modes that read a handle
    } cases[] = {
        {"", SaverMode::ConfigureWithoutOwner, "", 0},
        {"/", SaverMode::ConfigureWithoutOwner, "", 0},
        {" -/ -//  ", SaverMode::ConfigureWithoutOwner, "", 0},
        {"/s", SaverMode::FullScreen, "s", 0},
        {"-s", SaverMode::FullScreen, "s", 0},
        {"s", SaverMode::FullScreen, "s", 0},
        {"S", SaverMode::FullScreen, "S", 0},
        {"//s", SaverMode::FullScreen, "s", 0},
        {"- / s", SaverMode::FullScreen, "s", 0},
        {"/scr", SaverMode::FullScreen, "scr", 0},
        {"/c", SaverMode::ConfigureOwned, "c", 0},
        {"C", SaverMode::ConfigureOwned, "C", 0},
        {"/c:1234", SaverMode::ConfigureOwned, "c:1234", 0},
        {"/p 1234", SaverMode::Preview, "1234", 1234},
        {"/p1234", SaverMode::Preview, "1234", 1234},
        {"-p 1234", SaverMode::Preview, "1234", 1234},
        {"/l 1234", SaverMode::Preview, "1234", 1234},
        {"/P   1234", SaverMode::Preview, "1234", 1234},
        {"L5", SaverMode::Preview, "5", 5},
        {"/p 12ab", SaverMode::Preview, "12ab", 12},
        {"/p:1234", SaverMode::Preview, ":1234", 0},
        {"/p\t1234", SaverMode::Preview, "\t1234", 0},  // only spaces are skipped after the letter
        {"/p 0", SaverMode::Preview, "0", 0},
        {"p", SaverMode::Preview, "", 0},
        {"/p 4294967297", SaverMode::Preview, "4294967297", 1},
        {"/a", SaverMode::ChangePassword, "", 0},
        {"/a 5678", SaverMode::ChangePassword, "5678", 5678},
        {"A5678", SaverMode::ChangePassword, "5678", 5678},
        {"/x", SaverMode::Unknown, "x", 0},
        {"/\ts", SaverMode::Unknown, "\ts", 0},  // a tab is significant
        {"\ts", SaverMode::Unknown, "\ts", 0},
        {"1234", SaverMode::Unknown, "1234", 0},
        {"\x80", SaverMode::Unknown, "\x80", 0},
        {"/\xe1", SaverMode::Unknown, "\xe1", 0},
        {"\xff", SaverMode::Unknown, "\xff", 0},
    };
    for (const auto& c : cases) {
        const ModeChoice choice = ChooseSaverMode(c.tail);
        EXPECT_EQ(choice.mode, c.mode) << Shown(c.tail);
        EXPECT_STREQ(choice.rest, c.rest) << Shown(c.tail);
        // Only these two modes read a handle from the rest, so only they are checked.
        if (c.mode == SaverMode::Preview || c.mode == SaverMode::ChangePassword) {
            EXPECT_EQ(ParseWindowHandle(choice.rest), c.handle) << Shown(c.tail);
        }
    }
}

// Decimal digits from the first byte, stopping at the first other one: "0x10" reads 0, and a sign
// or a blank in front gives 0. The value wraps modulo 2^32, as 4294967296 gives 0 and 4294967297
// gives 1.
TEST(CommandLine, WindowHandle) {
    const struct {
        const char* text;
        uint32_t handle;
    } cases[] = {
        {"1234", 1234},    {"12ab", 12},      {"007", 7},  {"4294967295", 4294967295u},
        {"4294967296", 0}, {"4294967297", 1}, {"", 0},     {"-5", 0},
        {"+5", 0},         {" 5", 0},         {"0x10", 0}, {"99999999999999999999", 1661992959},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseWindowHandle(c.text), c.handle) << Shown(c.text);
    }
}

}  // namespace
