#include "settings_window/xscreensaver_list.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string Trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// The lines of `text` with each line that ends in a backslash joined to the next, as X resource
// files are read.
std::vector<std::string> LogicalLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    std::string physical;
    while (std::getline(in, physical)) {
        if (!physical.empty() && physical.back() == '\r') physical.pop_back();
        if (!physical.empty() && physical.back() == '\\') {
            physical.pop_back();
            line += physical;
            continue;
        }
        lines.push_back(line + physical);
        line.clear();
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The resource's name before the colon, without the "*" or "Class." that the system file puts
// before it; empty when the line is a comment or holds no resource.
std::string ResourceName(const std::string& line, std::string& value) {
    const std::string text = Trimmed(line);
    if (text.empty() || text[0] == '!' || text[0] == '#') return "";
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return "";
    std::string name = Trimmed(text.substr(0, colon));
    const size_t dot = name.find_last_of(".*");
    if (dot != std::string::npos) name = name.substr(dot + 1);
    value = text.substr(colon + 1);
    return name;
}

// Whether one entry of the list is switched on and runs corvantis.
bool EntryRunsCorvantis(const std::string& entry) {
    std::string text = Trimmed(entry);
    if (text.empty() || text[0] == '-') return false;
    // A visual before the command: one word ending in a colon ("GL:", "default-n:").
    const size_t word = text.find_first_of(" \t");
    const std::string first = text.substr(0, word);
    if (!first.empty() && first.back() == ':') text = Trimmed(word == std::string::npos ? "" : text.substr(word));
    // The name shown in the list, in quotes.
    if (!text.empty() && text[0] == '"') {
        const size_t close = text.find('"', 1);
        text = close == std::string::npos ? "" : Trimmed(text.substr(close + 1));
    }
    const std::string program = text.substr(0, text.find_first_of(" \t"));
    const size_t slash = program.rfind('/');
    return (slash == std::string::npos ? program : program.substr(slash + 1)) == "corvantis";
}

std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

bool ProgramsListNamesCorvantis(const std::string& resources, bool& names) {
    bool found = false;
    for (const std::string& line : LogicalLines(resources)) {
        std::string value;
        if (ResourceName(line, value) != "programs") continue;
        // The last line of a name wins, as for any X resource.
        found = true;
        names = false;
        size_t start = 0;
        while (start <= value.size()) {
            const size_t end = value.find("\\n", start);
            if (EntryRunsCorvantis(value.substr(start, end == std::string::npos ? std::string::npos : end - start))) {
                names = true;
            }
            if (end == std::string::npos) break;
            start = end + 2;
        }
    }
    return found;
}

bool XScreenSaverRunsCorvantis(const std::string& userResources, const std::string& systemResources) {
    bool names = false;
    if (ProgramsListNamesCorvantis(userResources, names)) return names;
    return ProgramsListNamesCorvantis(systemResources, names) && names;
}

bool XScreenSaverRunsCorvantis(const char* home) {
    const std::string user = home != nullptr && home[0] == '/' ? FileText(std::string(home) + "/.xscreensaver") : "";
    return XScreenSaverRunsCorvantis(user, FileText("/etc/X11/app-defaults/XScreenSaver"));
}
