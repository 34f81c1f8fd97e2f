#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings_window/message_paths.h"

namespace {

// The window's messages keep each path on one line: the path alone, without the punctuation of
// the sentence around it; a slash inside a word is no path, and a path wider than a line may break.
TEST(MessagePaths, EachPathThatFitsALineStaysWhole) {
    const std::string file = "/home/u/.config/corvantis/corvantis.ini";
    const std::string longFile = "/home/u/" + std::string(60, 'a') + "/corvantis.ini";
    const struct {
        std::string text;
        std::vector<std::string> whole;
    } cases[] = {
        {"cannot read the settings file " + file + ": it is UTF-16 text; save it as UTF-8", {file}},
        {"cannot write in the folder /home/u/.config/corvantis: Permission denied", {"/home/u/.config/corvantis"}},
        {"the settings file " + file + " changed since it was read, by another program or window.", {file}},
        {file, {file}},
        {"The saver did not run: no saver program \"/nowhere/corvantis\" (on PATH or as a path)",
         {"/nowhere/corvantis"}},
        {"a margin of (/tmp/a) and /tmp/b.", {"/tmp/a", "/tmp/b"}},
        {"Rotation speed in 1/100 radian per frame, and/or more", {}},
        {"cannot read the settings file " + longFile + ": larger than 1 MiB", {}},
        {"no path here", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> whole;
        for (const TextSpan& span : WholePaths(c.text))
            whole.push_back(c.text.substr(span.start, span.end - span.start));
        EXPECT_EQ(whole, c.whole) << c.text;
    }
}

}  // namespace
