#include "settings_window/idle_start.h"

#include <algorithm>
#include <sstream>

#include "idle/idle_options.h"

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
        case 's':
            text += ' ';
            break;
        case 'n':
            text += '\n';
            break;
        case 't':
            text += '\t';
            break;
        case 'r':
            text += '\r';
            break;
        case '\\':
            text += '\\';
            break;
        default:
            return false;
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

namespace {

// A desktop entry's boolean: "true" (or the old "1").
bool EntryTrue(const std::string& value) {
    return value == "true" || value == "1";
}

// Whether a list value ("GNOME;Unity;") names GNOME.
bool ListsGnome(const std::string& value) {
    std::istringstream items(value);
    std::string item;
    while (std::getline(items, item, ';')) {
        if (item == "GNOME") return true;
    }
    return false;
}

// The minutes and the saver's options of an Exec line, read by corvantis-idle's own option rules
// (so --minutes=3 and -minutes 3 read as it reads them). False when corvantis-idle would not run
// it as a watch with an idle time.
bool ReadExec(const std::string& value, IdleStart& start) {
    std::vector<std::string> words;
    if (!ExecWords(value, words) || words.empty()) return false;
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    IdleOptions options;
    std::string error;
    if (!ParseIdleOptions(static_cast<int>(argv.size()), argv.data(), options, error) ||
        options.task != IdleTask::watch || !options.idleGiven) {
        return false;
    }
    // An entry in seconds (a trial) shows as the whole minutes that hold it.
    start.minutes = std::clamp((options.idleSeconds + 59) / 60, fewestIdleMinutes, mostIdleMinutes);
    start.saverOptions.clear();
    if (options.saverGiven) start.saverOptions = {"--saver", options.saver};
    start.saverOptions.insert(start.saverOptions.end(), options.passedOn.begin(), options.passedOn.end());
    return true;
}

}  // namespace

IdleStart ReadIdleStart(const std::string& entryText) {
    IdleStart start;
    std::istringstream lines(entryText);
    std::string line;
    bool inEntry = false;
    bool execRead = false;
    bool gnomeRunsIt = true;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const std::string::size_type equals = line.find('=');
        if (!inEntry || equals == std::string::npos) continue;
        std::string key = line.substr(0, equals);
        while (!key.empty() && key.back() == ' ') key.pop_back();
        std::string value = line.substr(equals + 1);
        value.erase(0, value.find_first_not_of(' ') == std::string::npos ? value.size() : value.find_first_not_of(' '));
        if (key == "Exec") {
            execRead = ReadExec(value, start);
        } else if (key == "Hidden" && EntryTrue(value)) {
            gnomeRunsIt = false;
        } else if (key == "X-GNOME-Autostart-enabled" && !EntryTrue(value)) {
            gnomeRunsIt = false;
        } else if (key == "OnlyShowIn" && !ListsGnome(value)) {
            gnomeRunsIt = false;
        } else if (key == "NotShowIn" && ListsGnome(value)) {
            gnomeRunsIt = false;
        }
    }
    if (!execRead) return IdleStart{};
    start.on = gnomeRunsIt;
    return start;
}

std::vector<std::string> IdleStartCommand(const std::string& program, const IdleStart& start) {
    if (!start.on) return {program, "--no-autostart"};
    std::vector<std::string> command = {program, "--autostart", std::to_string(start.minutes)};
    command.insert(command.end(), start.saverOptions.begin(), start.saverOptions.end());
    return command;
}
