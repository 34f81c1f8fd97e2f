/*
 * Builds and reads back corvantis-idle's GNOME login entry. DesktopExecLine turns an argument list
 * into an Exec value through QuoteArgument, and AutostartEntryText wraps that value in the entry's
 * text. ReadAutostartEntry reads the keys of an entry. ExecWords reverses the writing steps:
 * Unescape undoes the value's string escapes, and the quoting is then split into words.
 * ReadExecLine hands those words to ParseIdleOptions, as if they were corvantis-idle's own command
 * line.
 */
#include "autostart/autostart_entry.h"

#include <cstring>
#include <sstream>

#include "settings/user_settings_path.h"

namespace {

// The characters after which an Exec argument must be quoted.
constexpr char reserved[] = " \t\n\"'\\><~|&;$*?#()`";

// Appends one argument to out in two layers: first the Exec quoting, then the value's string
// escapes over the quoted text. Out is touched only after every character has passed, so a refused
// argument adds nothing. Example: a b$ becomes "a b\$" (quoted for the blank, $ escaped), and the
// second pass doubles that backslash, appending "a b\\$".
bool QuoteArgument(const std::string& argument, std::string& out) {
    if (argument.empty()) return false;
    std::string quoted;
    bool needsQuotes = false;
    for (const char c : argument) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Newline, tab and carriage return are the only control characters kept; the second pass
        // writes them as \n, \t and \r.
        if (u < 0x20 && c != '\n' && c != '\t' && c != '\r') return false;
        if (u == 0x7f) return false;
        // A carriage return is not in reserved but still forces the quotes.
        if (std::strchr(reserved, c) != nullptr || c == '\r') needsQuotes = true;
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    // The quotes are added after the escaping loop, so they are never escaped themselves.
    if (needsQuotes) quoted = '"' + quoted + '"';
    // The string escapes of the key's value come last, over the quoted text.
    for (const char c : quoted) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return true;
}

// The desktop entry string escapes of a key's value.
bool Unescape(const std::string& value, std::string& text) {
    // Text is cleared first, so a failed call leaves only the part read so far. The call fails on
    // a trailing lone backslash or on any escape other than \s, \n, \t, \r and \\.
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

// A desktop entry's boolean: "true" (or the old "1").
bool EntryTrue(const std::string& value) {
    return value == "true" || value == "1";
}

// Whether a list value ("GNOME;Unity;") names GNOME.
bool ListsGnome(const std::string& value) {
    // Each item must equal GNOME exactly, so "GNOME-Classic;" does not count but "Unity;GNOME"
    // does.
    std::istringstream items(value);
    std::string item;
    while (std::getline(items, item, ';')) {
        if (item == "GNOME") return true;
    }
    return false;
}

}  // namespace

std::string AutostartPath(const char* xdgConfigHome, const char* home) {
    return UserConfigPath(xdgConfigHome, home, "autostart/corvantis-idle.desktop");
}

// Words are joined with single blanks; for example {"corvantis-idle", "--minutes", "5"} gives
// corvantis-idle --minutes 5. Line is written only when every argument is accepted, so a failure
// leaves it as it was.
bool DesktopExecLine(const std::vector<std::string>& arguments, std::string& line) {
    if (arguments.empty()) return false;
    std::string out;
    for (const std::string& argument : arguments) {
        if (!out.empty()) out += ' ';
        if (!QuoteArgument(argument, out)) return false;
    }
    line = out;
    return true;
}

// minutes == 1 picks "minute". The OnlyShowIn and X-GNOME-Autostart-enabled keys written here are
// among those that ReadAutostartEntry checks.
std::string AutostartEntryText(const std::string& execLine, int minutes) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Corvantis Screen Saver idle start\n"
           "Comment=Starts the Corvantis saver after " +
           std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes") +
           " without input\n"
           "Exec=" +
           execLine +
           "\n"
           "OnlyShowIn=GNOME;\n"
           "X-GNOME-Autostart-enabled=true\n";
}

// Quoted tracks whether the scan is inside "..."; an opening quote also sets inWord, so a "" pair
// makes an empty word. Example: a "" b gives a, an empty word, and b.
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
                // Inside quotes, any character after a backslash is taken as it stands.
                word += text[i];
            } else {
                // Inside quotes, %% becomes one %, and a lone % is kept.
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
    // An unclosed quote fails.
    if (quoted) return false;
    if (inWord) words.push_back(word);
    return true;
}

// Blank lines, # comments and keys outside [Desktop Entry] are skipped, and a trailing carriage
// return is dropped. Each later group header switches inEntry again. gnomeRunsIt only ever goes
// from true to false, so one disqualifying key decides, whatever its place. A later Exec replaces
// an earlier one.
AutostartEntry ReadAutostartEntry(const std::string& text) {
    AutostartEntry entry;
    std::istringstream lines(text);
    std::string line;
    bool inEntry = false;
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
        // Blanks before the value are dropped, and blanks after it are kept.
        value.erase(0, value.find_first_not_of(' ') == std::string::npos ? value.size() : value.find_first_not_of(' '));
        if (key == "Exec") {
            entry.hasExec = true;
            entry.exec = value;
        } else if (key == "Hidden" && EntryTrue(value)) {
            entry.gnomeRunsIt = false;
        } else if (key == "X-GNOME-Autostart-enabled" && !EntryTrue(value)) {
            entry.gnomeRunsIt = false;
        } else if (key == "OnlyShowIn" && !ListsGnome(value)) {
            entry.gnomeRunsIt = false;
        } else if (key == "NotShowIn" && ListsGnome(value)) {
            entry.gnomeRunsIt = false;
        }
    }
    return entry;
}

// The argv pointers borrow from words, which outlives the call. words[0] takes the program's
// place, and ParseIdleOptions's message is dropped.
bool ReadExecLine(const std::string& value, IdleOptions& options) {
    std::vector<std::string> words;
    if (!ExecWords(value, words) || words.empty()) return false;
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    std::string error;
    return ParseIdleOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}
