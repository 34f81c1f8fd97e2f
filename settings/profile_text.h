#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The rules by which the Windows profile functions (GetPrivateProfileStringA,
// WritePrivateProfileStringA) read and change an INI file, for a file held as text:
// - A line ends at '\n'; blanks (space, tab, '\r', '\v', '\f') around a line do not count. A UTF-8
//   byte order mark before the first line is skipped.
// - A line that begins with '[' and holds a ']' starts a section; its name is the text between the
//   '[' and the last ']', as written (blanks inside the brackets are part of the name). A line
//   that begins with '[' and has no ']' is read as a key line.
// - Any other line is a key line: the key is the text before the first '=', the value the text
//   after it, both without the blanks around them. A line without '=' is a key with no value: the
//   reader answers the default for it. Lines before the first section belong to no section.
// - Section and key names compare without regard to ASCII case. Only the first section of the
//   name is looked at, and in it only the first line of the key (as the profile functions do).
// - A value enclosed in the same quotation mark at both ends (' or ") loses the two marks.
// - A value is cut to its first `maximum` characters, and at a NUL byte: the buffer that the
//   caller hands the profile function holds no more.
// There is no comment syntax of its own: a line such as ";speed=9" is the key ";speed".

// The value of the key in the section, or defaultText when the file has none.
std::string ReadProfileValue(std::string_view fileText, std::string_view section, std::string_view key,
                             std::string_view defaultText, std::size_t maximum);

// One key and its new value, for WriteProfileValues.
struct ProfileEntry {
    std::string_view key;
    std::string_view value;
};

// The file's text with each key of `entries` set to its value in the section. A key line that
// exists keeps its place, its indentation and the spelling of its key; only its value changes
// (written without quotes). Missing keys follow the section's last line that is not blank, in the
// order given; a missing section is added at the end, after a blank line. Every other line, of this
// section and of every other one, stays as it was, byte for byte. New lines end as the file's first
// line does ("\r\n" or "\n").
std::string WriteProfileValues(std::string_view fileText, std::string_view section, const ProfileEntry* entries,
                               std::size_t count);
