/*
 * Checks that SortLibraryMessages splits captured library output in two. Lines opening with a
 * bracketed time, such as "[1.000]", pass to protocolLog in their order with their newlines. Other
 * lines are held back, and only the last one that is not blank is kept, without its newline, even
 * when the text ends without one.
 */
#include <gtest/gtest.h>

#include "wayland/library_messages.h"

namespace {

TEST(LibraryMessages, TheProtocolLogPassesAndTheLibrarySaysOneLine) {
    const struct {
        const char* name;
        const char* text;
        const char* protocolLog;
        const char* lastOwnLine;
    } cases[] = {
        {"nothing", "", "", ""},
        {"two lines of its own: the last stays",
         "Couldn't open plugin directory: /usr/lib/x/libdecor/plugins-1\n"
         "No plugins found, falling back on no decorations\n",
         "", "No plugins found, falling back on no decorations"},
        {"the protocol log between them passes in order",
         "[ 123.456]  -> wl_display@1.get_registry(new id wl_registry@3)\nNo plugins found\n"
         "[1234567.890] wl_callback@4.done(7)\n",
         "[ 123.456]  -> wl_display@1.get_registry(new id wl_registry@3)\n[1234567.890] wl_callback@4.done(7)\n",
         "No plugins found"},
        {"a last line without its newline", "[1.000] wl_display@1.sync(new id wl_callback@4)\nfailed",
         "[1.000] wl_display@1.sync(new id wl_callback@4)\n", "failed"},
        {"blank lines are not the last word", "failed\n\n  \n", "", "failed"},
        {"a bracket without a time is the library's", "[warning] no cursor theme\n", "", "[warning] no cursor theme"},
    };
    for (const auto& c : cases) {
        // "[warning]" stays the library's, so a bracket alone does not mark the protocol log,
        // while "[ 123.456]" with leading spaces still does.
        const LibraryMessages sorted = SortLibraryMessages(c.text);
        EXPECT_EQ(sorted.protocolLog, c.protocolLog) << c.name;
        EXPECT_EQ(sorted.lastOwnLine, c.lastOwnLine) << c.name;
    }
}

}  // namespace
