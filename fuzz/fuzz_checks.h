#pragma once
// What the fuzz targets share: a broken promise aborts with its name (libFuzzer and the seed driver
// both report an abort), and texts under test lie in heap blocks of exactly their size, so that
// AddressSanitizer sees a read past their end.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

inline void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

// The text and its NUL in a heap block of exactly that size.
inline std::unique_ptr<char[]> ExactCopy(const std::string& text) {
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}
