/*
 * Scans a message for words that start with a slash and returns the byte spans of those short
 * enough to keep whole.
 */
#include "settings_window/message_paths.h"

#include <cstring>

std::vector<TextSpan> WholePaths(const std::string& text) {
    std::vector<TextSpan> paths;
    std::size_t at = 0;
    while ((at = text.find('/', at)) != std::string::npos) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        // "1/100" or "and/or": a slash inside a word starts no path.
        if (at == 0 || std::strchr(" (\"", text[at - 1]) != nullptr) {
            std::size_t last = end;
            while (last > at && std::strchr(":,.)\"", text[last - 1]) != nullptr) --last;
            if (last - at <= longestWholePath) paths.push_back({at, last});
        }
        // Moving past the word keeps a slash inside a path from starting another path.
        at = end;
    }
    return paths;
}
