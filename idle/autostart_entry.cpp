/*
 * Builds the text of an XDG autostart entry. DesktopExecLine quotes and escapes each argument for
 * the Exec key and joins them with single blanks, and AutostartEntryText wraps that line in a
 * GNOME-only entry. QuoteArgument works in two passes: first the Exec key's own quoting, then the
 * string escapes of the key's value over that result.
 */
#include "idle/autostart_entry.h"

#include <cstring>

#include "settings/user_settings_path.h"

namespace {

// The characters after which an Exec argument must be quoted.
constexpr char reserved[] = " \t\n\"'\\><~|&;$*?#()`";

bool QuoteArgument(const std::string& argument, std::string& out) {
    if (argument.empty()) return false;
    std::string quoted;
    bool needsQuotes = false;
    for (const char c : argument) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Newline, tab and carriage return pass on, to be quoted and escaped. Any other control
        // character, or DEL, makes the argument, and so the whole line, unfit.
        if (u < 0x20 && c != '\n' && c != '\t' && c != '\r') return false;
        if (u == 0x7f) return false;
        if (std::strchr(reserved, c) != nullptr || c == '\r') needsQuotes = true;
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    // Example: the argument a b$ becomes "a b\$" in the first pass, and the second pass doubles
    // that backslash, giving "a b\\$".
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

}  // namespace

std::string AutostartPath(const char* xdgConfigHome, const char* home) {
    return UserConfigPath(xdgConfigHome, home, "autostart/corvantis-idle.desktop");
}

bool DesktopExecLine(const std::vector<std::string>& arguments, std::string& line) {
    if (arguments.empty()) return false;
    std::string out;
    for (const std::string& argument : arguments) {
        if (!out.empty()) out += ' ';
        if (!QuoteArgument(argument, out)) return false;
    }
    // The line is written only on success, so a failed call leaves the caller's line as it was.
    line = out;
    return true;
}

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
