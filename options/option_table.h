#pragma once
#include <cstddef>
#include <cstring>
#include <string>

// What the options tables of corvantis and corvantis-idle share: how an argument names an option
// and carries its value, and how a row of a table reads in the usage text. Each program keeps its
// own table, its own kinds of value and its own messages; a table is an array of rows that have at
// least `name`, `valueName` and `help` (null: a row left out of the usage text).

// An argument read as an option: one or two dashes, the name, and maybe "=" and a value.
struct OptionWord {
    const char* name = "";           // after the dashes
    std::size_t nameLength = 0;      // up to the "=", or all of it
    std::string argument;            // the dashes and the name: the option as messages name it
    const char* attached = nullptr;  // what follows "=", null without one
};

// False for an argument that does not begin with a dash.
bool ReadOptionWord(const char* argument, OptionWord& word);

// The row of the `count` rows that the word names (the whole name, no abbreviation), or null.
template <typename Row>
const Row* FindOptionRow(const Row* rows, std::size_t count, const OptionWord& word) {
    for (std::size_t r = 0; r < count; ++r) {
        const char* name = rows[r].name;
        if (std::strlen(name) == word.nameLength && std::strncmp(name, word.name, word.nameLength) == 0) {
            return &rows[r];
        }
    }
    return nullptr;
}

// The option's value text: what follows "=", or the next argument (argv[i + 1], and `i` moves on to
// it). For an option that takes none, "". False, with the fault in `fault` (without a program's
// name), for a value given to an option that takes none, or one missing.
bool TakeOptionText(int argc, const char* const* argv, int& i, const OptionWord& word, bool takesValue,
                    const char*& text, std::string& fault);

// One option's line of the usage text: "  -name VALUE", the help from the 25th column (or after one
// blank), " (default X)" where `byDefault` is given, and a newline.
std::string OptionUsageLine(const char* name, const char* valueName, const char* help, const char* byDefault = nullptr);
