/*
 * Reads one value from INI-style text held in memory, or sets several values in it. SplitLines
 * turns the text after any UTF-8 byte order mark into ProfileLine records. Their offsets and name
 * views point into that text, so the records must not outlive it. FindSection and FindKey search
 * the records case-insensitively and stop at the first match. ReadProfileValue answers the matched
 * value, unquoted, or the default. WriteProfileValues copies every line back out, splicing new
 * values into the found key lines and adding missing keys inside the section, or appending a whole
 * new section.
 */
#include "settings/profile_text.h"

#include <vector>

namespace {

// '\n' is left out because lines are already split at it, so Trim on the whole text treats a text
// of only line breaks as not blank.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Returns a narrower view into the same characters, so offsets taken from its data() still index
// the caller's text.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

// substr(0, 3) on a shorter text just yields that text, so inputs under three bytes pass through
// unchanged.
std::string_view SkipByteOrderMark(std::string_view text) {
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    if (text.substr(0, mark.size()) == mark) {
        text.remove_prefix(mark.size());
    }
    return text;
}

// One line of the file as the rules read it. Offsets are into the text after the byte order mark.
struct ProfileLine {
    std::size_t begin = 0;  // first character of the line
    std::size_t end = 0;    // one past its last character, the '\n' left out
    bool isSection = false;
    std::string_view name;       // the section's name, or the key
    bool hasValue = false;       // a key line with '='
    std::size_t valueBegin = 0;  // the value, blanks around it left out (quotes kept)
    std::size_t valueEnd = 0;
};

// Empty text gives no lines, and a final '\n' starts no empty last line: "a\nb\n" gives [0,1) and
// [2,3). A '\r' before '\n' stays inside the line's range but is trimmed off its name and value.
std::vector<ProfileLine> SplitLines(std::string_view text) {
    std::vector<ProfileLine> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        ProfileLine line;
        line.begin = begin;
        line.end = end;
        const std::string_view whole = Trim(text.substr(begin, end - begin));
        const std::size_t closing = whole.rfind(']');
        // The name runs to the last ']', so "[a]b]" names section "a]b" and "[]" names the empty
        // section.
        if (!whole.empty() && whole.front() == '[' && closing != std::string_view::npos) {
            line.isSection = true;
            line.name = whole.substr(1, closing - 1);
        } else {
            // With no '=', equals is npos, the whole trimmed line becomes the key, and hasValue
            // stays false.
            const std::size_t equals = whole.find('=');
            line.name = Trim(whole.substr(0, equals));
            if (equals != std::string_view::npos) {
                const std::string_view value = Trim(whole.substr(equals + 1));
                line.hasValue = true;
                // The offset comes from the view's address, since Trim moves data(). For "  k = v
                // \r" at offset 0 this gives valueBegin 6 and valueEnd 7.
                line.valueBegin = static_cast<std::size_t>(value.data() - text.data());
                line.valueEnd = line.valueBegin + value.size();
            }
        }
        lines.push_back(line);
        begin = end + 1;
    }
    return lines;
}

// The lines of the first section of that name: [first, last) of `lines`; first == last == size
// when there is none.
struct SectionLines {
    std::size_t header;
    std::size_t first;
    std::size_t last;
};

SectionLines FindSection(const std::vector<ProfileLine>& lines, std::string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].isSection && SameName(lines[i].name, section)) {
            std::size_t last = i + 1;
            // The section ends at the next header of any name, so a later section of the same name
            // is never looked at.
            while (last < lines.size() && !lines[last].isSection) {
                ++last;
            }
            return {i, i + 1, last};
        }
    }
    return {lines.size(), lines.size(), lines.size()};
}

// The first line of the key in the section, or section.last.
std::size_t FindKey(const std::vector<ProfileLine>& lines, const SectionLines& section, std::string_view key) {
    for (std::size_t i = section.first; i < section.last; ++i) {
        // Blank lines and lines such as "=x" have an empty name and never match, not even an empty
        // key.
        if (!lines[i].name.empty() && SameName(lines[i].name, key)) {
            return i;
        }
    }
    return section.last;
}

// Only a matching pair is removed: "'a\"" stays as it is, and "\"\"" becomes empty.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

}  // namespace

std::string ReadProfileValue(std::string_view fileText, std::string_view section, std::string_view key,
                             std::string_view defaultText, std::size_t maximum) {
    const std::string_view text = SkipByteOrderMark(fileText);
    const std::vector<ProfileLine> lines = SplitLines(text);
    const SectionLines found = FindSection(lines, section);
    const std::size_t at = FindKey(lines, found, key);
    std::string_view value = defaultText;
    // A key line without '=' counts as absent, so the default is answered for it.
    if (at < found.last && lines[at].hasValue) {
        value = Unquote(text.substr(lines[at].valueBegin, lines[at].valueEnd - lines[at].valueBegin));
    }
    // The cuts at NUL and at maximum apply to the default too; maximum 0 gives an empty string.
    value = value.substr(0, value.find('\0'));
    return std::string(value.substr(0, maximum));
}

std::string WriteProfileValues(std::string_view fileText, std::string_view section, const ProfileEntry* entries,
                               std::size_t count) {
    // mark is the byte order mark when present, or empty, and is copied to the output unchanged.
    const std::string_view mark = fileText.substr(0, fileText.size() - SkipByteOrderMark(fileText).size());
    const std::string_view text = fileText.substr(mark.size());
    const std::vector<ProfileLine> lines = SplitLines(text);
    const std::size_t firstNewline = text.find('\n');
    // The break style comes from the first line only, and a text without '\n' gets "\n". The
    // firstNewline > 0 test keeps text[-1] from being read.
    const std::string newline =
        firstNewline != std::string_view::npos && firstNewline > 0 && text[firstNewline - 1] == '\r' ? "\r\n" : "\n";
    const SectionLines found = FindSection(lines, section);

    // What replaces each key line that exists, and the lines that missing keys add.
    std::vector<std::string> replaced(lines.size());
    std::vector<bool> isReplaced(lines.size(), false);
    std::string added;
    for (std::size_t e = 0; e < count; ++e) {
        const std::size_t at = FindKey(lines, found, entries[e].key);
        // When entries repeat an existing key, only the first entry's value is written, because
        // later ones find the line already replaced. A repeated missing key is added once per
        // entry.
        if (at < found.last && !isReplaced[at]) {
            const ProfileLine& line = lines[at];
            if (line.hasValue) {
                // Everything before valueBegin (indentation, key, '=', blanks) and after valueEnd
                // (trailing blanks, '\r') is kept. So `len = "250"\r` with value 12.5 becomes `len
                // = 12.5\r`, losing the quotes.
                replaced[at] = std::string(text.substr(line.begin, line.valueBegin - line.begin)) +
                               std::string(entries[e].value) +
                               std::string(text.substr(line.valueEnd, line.end - line.valueEnd));
            } else {
                // "key" alone: the key as written, then its value.
                const std::size_t keyEnd = static_cast<std::size_t>(line.name.data() - text.data()) + line.name.size();
                // The '=' goes right after the key, before its trailing blanks: "speed  \r" with
                // value 4 becomes "speed=4  \r".
                replaced[at] = std::string(text.substr(line.begin, keyEnd - line.begin)) + "=" +
                               std::string(entries[e].value) + std::string(text.substr(keyEnd, line.end - keyEnd));
            }
            isReplaced[at] = true;
        } else if (at >= found.last) {
            added += std::string(entries[e].key) + "=" + std::string(entries[e].value) + newline;
        }
    }

    std::string out(mark);
    // When the section is missing, every entry has landed in added. The header is appended even
    // when count is 0. For "a=1", section "S" and entry speed=4, the result is
    // "a=1\n\n[S]\nspeed=4\n".
    if (found.header == lines.size()) {
        out += text;
        if (!added.empty() || count == 0) {
            if (!text.empty() && text.back() != '\n') {
                out += newline;
            }
            // The blank separating line is added only when the text holds something other than
            // blanks, so empty text yields just the header and keys.
            if (!Trim(text).empty()) {
                out += newline;
            }
            out += "[" + std::string(section) + "]" + newline + added;
        }
        return out;
    }

    // The added keys go after the section's last line that is not blank.
    std::size_t insertAfter = found.header;
    // Trailing blank lines of the section stay after the added keys, keeping any gap before the
    // next header. With no non-blank line, the keys go right after the header.
    for (std::size_t i = found.first; i < found.last; ++i) {
        if (!Trim(text.substr(lines[i].begin, lines[i].end - lines[i].begin)).empty()) {
            insertAfter = i;
        }
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ProfileLine& line = lines[i];
        // A line ended by '\n' gets it back. Any '\r' lies inside the line's range and is copied
        // with it, so untouched lines keep their bytes.
        const bool hasNewline = line.end < text.size();
        if (isReplaced[i]) {
            out += replaced[i];
        } else {
            out += text.substr(line.begin, line.end - line.begin);
        }
        if (hasNewline) {
            out += '\n';
        }
        if (i == insertAfter && !added.empty()) {
            // When the insertion point is a last line with no line break, one is added first so
            // the new keys start on their own line.
            if (!hasNewline) {
                out += newline;
            }
            out += added;
        }
    }
    return out;
}
