/*
 * Splits an option argument into its name and any "=value", takes the option's value text from
 * that attached part or from the next argument, and lays out one usage line. ReadOptionWord runs
 * first, and its OptionWord then feeds FindOptionRow and TakeOptionText.
 */
#include "options/option_table.h"

bool ReadOptionWord(const char* argument, OptionWord& word) {
    if (argument[0] != '-') return false;
    // "--speed=3" and "-speed=3" give the same name; a lone "-" or "--" gives an empty name.
    word.name = argument[1] == '-' ? argument + 2 : argument + 1;
    const char* equals = std::strchr(word.name, '=');
    word.nameLength = equals != nullptr ? static_cast<std::size_t>(equals - word.name) : std::strlen(word.name);
    // Keeps the dashes but drops "=value": "--speed=3" gives "--speed".
    word.argument.assign(argument, static_cast<std::size_t>(word.name - argument) + word.nameLength);
    word.attached = equals != nullptr ? equals + 1 : nullptr;
    return true;
}

bool TakeOptionText(int argc, const char* const* argv, int& i, const OptionWord& word, bool takesValue,
                    const char*& text, std::string& fault) {
    text = "";
    if (!takesValue) {
        // An empty attached value still counts as a value: "-help=" sets attached to "", not null.
        if (word.attached == nullptr) return true;
        fault = word.argument + " takes no value";
        return false;
    }
    if (word.attached != nullptr) {
        text = word.attached;
        return true;
    }
    if (i + 1 >= argc) {
        fault = word.argument + " needs a value";
        return false;
    }
    // The next argument is taken whole, even when it begins with a dash.
    text = argv[++i];
    return true;
}

std::string OptionUsageLine(const char* name, const char* valueName, const char* help, const char* byDefault) {
    std::string left = std::string("  -") + name;
    if (valueName[0] != '\0') left += std::string(" ") + valueName;
    // Pads the left part to 24 columns, so the help starts at column 25; a longer left part gets a
    // single blank instead.
    left.resize(left.size() < 24 ? 24 : left.size() + 1, ' ');
    std::string line = left + help;
    if (byDefault != nullptr) line += std::string(" (default ") + byDefault + ")";
    return line + "\n";
}
