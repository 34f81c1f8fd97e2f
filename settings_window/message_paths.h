#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Where the window's message may not break a line: inside a file path. A path is a word that starts
// with "/" (after a blank, "(" or a quote, or at the start), up to the next blank; the ":", ",",
// ".", ")" or quote that ends the sentence around it is not part of it. A path longer than
// `longestWholePath` bytes is left out: it is wider than a line and has to break somewhere.
struct TextSpan {
    std::size_t start;
    std::size_t end;  // one past the last byte
    bool operator==(const TextSpan&) const = default;
};

inline constexpr std::size_t longestWholePath = 60;

std::vector<TextSpan> WholePaths(const std::string& text);
