#include "settings_window/idle_start.h"

#include <cstdlib>
#include <sstream>

namespace {

// The desktop entry string escapes of a key's value.
bool Unescape(const std::string& value, std::string& text) {
    text.clear();
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            text += value[i];
            continue;
        }
        if (++i == value.size()) return false;
        switch (value[i]) {
        case 's': text += ' '; break;
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        case '\\': text += '\\'; break;
        default: return false;
        }
    }
    return true;
}

}  // namespace

bool ExecWords(const std::string& value, std::vector<std::string>& words) {
    std::string text;
    if (!Unescape(value, text)) return false;
    words.clear();
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\') {
                if (++i == text.size()) return false;
                word += text[i];
            } else {
                word += c == '%' && i + 1 < text.size() && text[i + 1] == '%' ? text[i++] : c;
            }
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '"') {
            quoted = inWord = true;
        } else if (c == '%') {
            if (i + 1 == text.size() || text[i + 1] != '%') return false;  // a field code: not ours
            word += text[i++];
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) return false;
    if (inWord) words.push_back(word);
    return true;
}

IdleStart ReadIdleStart(const std::string& entryText) {
    IdleStart start;
    std::istringstream lines(entryText);
    std::string line;
    std::vector<std::string> words;
    while (std::getline(lines, line)) {
        if (line.compare(0, 5, "Exec=") == 0 && ExecWords(line.substr(5), words)) break;
        words.clear();
    }
    for (size_t i = 1; i + 1 < words.size(); ++i) {
        if (words[i] != "--minutes") continue;
        char* end = nullptr;
        const long minutes = std::strtol(words[i + 1].c_str(), &end, 10);
        if (*end != '\0' || minutes < fewestIdleMinutes || minutes > mostIdleMinutes) return IdleStart{};
        start.on = true;
        start.minutes = static_cast<int>(minutes);
        start.saverOptions.assign(words.begin() + static_cast<long>(i) + 2, words.end());
        break;
    }
    return start;
}

std::vector<std::string> IdleStartCommand(const std::string& program, const IdleStart& start) {
    if (!start.on) return {program, "--no-autostart"};
    std::vector<std::string> command = {program, "--autostart", std::to_string(start.minutes)};
    command.insert(command.end(), start.saverOptions.begin(), start.saverOptions.end());
    return command;
}
