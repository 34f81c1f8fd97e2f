/*
 * Splits a library's stderr text into lines. Protocol-log lines are appended with their newline
 * restored, and only the last non-blank other line is kept.
 */
#include "wayland/library_messages.h"

namespace {

// "[1234567.890]  -> wl_display@1.sync(...)": a bracket, perhaps spaces, then a digit.
bool IsProtocolLogLine(std::string_view line) {
    if (line.empty() || line.front() != '[') return false;
    const size_t digit = line.find_first_not_of(' ', 1);
    return digit != std::string_view::npos && line[digit] >= '0' && line[digit] <= '9';
}

bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

}  // namespace

LibraryMessages SortLibraryMessages(std::string_view text) {
    LibraryMessages sorted;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // A final line without a newline has npos as its end, so the whole rest is consumed and
        // the loop stops. "a\n\nb" yields "a", "", "b".
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (IsProtocolLogLine(line)) {
            sorted.protocolLog.append(line).push_back('\n');
        } else if (!IsBlank(line)) {
            // Each such line overwrites the one before, so only the last survives.
            sorted.lastOwnLine.assign(line);
        }
    }
    return sorted;
}
