#pragma once
#include <string>
#include <string_view>

// What a library wrote on stderr while it started, sorted: the lines of the Wayland protocol log
// (WAYLAND_DEBUG, which start with a time in brackets) pass on unchanged, and of the library's own
// lines the program keeps only the last, since it says each thing in one line.
struct LibraryMessages {
    std::string protocolLog;  // the protocol log's lines, each ending in a newline
    std::string lastOwnLine;  // the last of the other lines that is not blank, without its newline
};

LibraryMessages SortLibraryMessages(std::string_view text);
