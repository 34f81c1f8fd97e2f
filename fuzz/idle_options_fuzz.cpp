// Fuzz target for corvantis-idle's options and its login entry. The input is a list of arguments,
// each ended by a NUL (the bytes after the last NUL are one more argument). ParseIdleOptions must
// refuse in one line under the program's name, or accept options that keep their promises: an
// idle time in range, options passed on that the saver's own parser accepts. The arguments, as
// words of an Exec key (DesktopExecLine), must read back as the same words by a reference reader
// written from the Exec key's grammar, or be refused for a character no entry can hold.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "autostart/autostart_entry.h"
#include "autostart/idle_options.h"
#include "linux/program_options.h"

namespace {

std::vector<std::string> Arguments(const uint8_t* data, size_t size) {
    std::vector<std::string> arguments(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.emplace_back();
        } else {
            arguments.back() += static_cast<char>(data[i]);
        }
    }
    return arguments;
}

// The value's string escapes undone: \s \n \t \r \\ (a lone or other backslash is no valid value).
bool Unescape(const std::string& value, std::string& out) {
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            out += value[i];
            continue;
        }
        if (++i == value.size()) return false;
        switch (value[i]) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            return false;
        }
    }
    return true;
}

// The Exec key's words: separated by one space; a quoted word may hold anything, with a backslash before
// ", `, $ and a backslash; outside quotes no reserved character; %% is a %, no other field code.
bool ReadExec(const std::string& value, std::vector<std::string>& words) {
    std::string text;
    if (!Unescape(value, text)) return false;
    const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
    size_t i = 0;
    while (i < text.size()) {
        std::string word;
        if (text[i] == '"') {
            for (++i;; ++i) {
                if (i == text.size()) return false;
                const char c = text[i];
                if (c == '"') break;
                if (c == '\\') {
                    if (++i == text.size() || std::string("\"`$\\").find(text[i]) == std::string::npos) return false;
                    word += text[i];
                } else if (c == '%') {
                    if (++i == text.size() || text[i] != '%') return false;
                    word += '%';
                } else if (c == '`' || c == '$') {
                    return false;  // must come after a backslash
                } else {
                    word += c;
                }
            }
            ++i;
        } else {
            for (; i < text.size() && text[i] != ' '; ++i) {
                const char c = text[i];
                if (reserved.find(c) != std::string::npos) return false;
                if (c == '%') {
                    if (++i == text.size() || text[i] != '%') return false;
                }
                word += c;
            }
        }
        words.push_back(word);
        if (i < text.size()) {
            if (text[i] != ' ' || i + 1 == text.size()) return false;
            ++i;
        }
    }
    return true;
}

bool Writable(const std::string& word) {
    if (word.empty()) return false;
    for (const char c : word) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\n' && c != '\t' && c != '\r') || u == 0x7f) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> arguments = Arguments(data, size);

    std::vector<const char*> argv = {"corvantis-idle"};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    IdleOptions options;
    std::string error;
    if (!ParseIdleOptions(static_cast<int>(argv.size()), argv.data(), options, error)) {
        Check(error.rfind("corvantis-idle: ", 0) == 0, "a refusal is told under corvantis-idle's name");
        Check(error.find('\n') == std::string::npos, "a refusal is one line");
    } else if (options.task == IdleTask::watch || options.task == IdleTask::autostart) {
        Check(options.idleSeconds >= 1 && options.idleSeconds <= 24 * 60 * 60, "the idle time lies in its range");
        const std::vector<std::string> saver = SaverArguments(options);
        std::vector<const char*> saverArgv;
        for (const std::string& word : saver) saverArgv.push_back(word.c_str());
        ProgramOptions parsed;
        std::string saverError;
        Check(ParseProgramOptions(static_cast<int>(saverArgv.size()), saverArgv.data(), parsed, saverError),
              "the saver accepts the options passed on");
        Check(parsed.mode == WaylandMode::saver, "the saver runs as --mode saver");
    }

    std::string line;
    bool writable = !arguments.empty();
    for (const std::string& word : arguments) writable = writable && Writable(word);
    const bool written = DesktopExecLine(arguments, line);
    Check(written == writable, "every word that an entry can hold is written, and only those");
    if (written) {
        std::vector<std::string> words;
        Check(ReadExec(line, words), "the Exec value follows the key's grammar");
        Check(words == arguments, "the Exec value reads back as the same words");
        Check(line.find('\n') == std::string::npos, "the Exec value is one line");
    }
    return 0;
}
