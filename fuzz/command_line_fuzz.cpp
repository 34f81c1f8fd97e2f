// Fuzz target for the saver's command-line rules: the tail after the program's path, the mode that
// the first significant character chooses, and the window handle after the preview and
// change-password letters. The input is a command line (up to its first NUL). It is read with
// single-byte characters and with two double-byte code pages, each stepped by a stand-in for
// CharNextA, and every result is compared with a reference model written over character lists.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "host/command_line.h"

namespace {

// The text under test, in a heap block of exactly its length and its NUL.
const char* textBegin = nullptr;
const char* textEnd = nullptr;  // the NUL

using LeadByteTest = bool (*)(unsigned char);

bool NoLeadBytes(unsigned char) {
    return false;
}

// Code page 932 (Shift-JIS).
bool ShiftJisLeadByte(unsigned char code) {
    return (code >= 0x81 && code <= 0x9F) || (code >= 0xE0 && code <= 0xFC);
}

// Code pages 936, 949 and 950.
bool WideLeadByte(unsigned char code) {
    return code >= 0x81 && code <= 0xFE;
}

// CharNextA over a code page: a lead byte with a byte after it starts a two-byte character; the
// NUL is never stepped past, not even when it follows a lead byte.
template <LeadByteTest isLead>
const char* NextCharacter(const char* p) {
    Check(p >= textBegin && p <= textEnd, "stepped from inside the text");
    const unsigned char code = static_cast<unsigned char>(*p);
    if (code == 0) return p;
    if (isLead(code) && p[1] != '\0') return p + 2;
    return p + 1;
}

struct CodePage {
    LeadByteTest isLead;
    NextCharacterFunction next;
};

const CodePage codePages[] = {
    {NoLeadBytes, NextByte},
    {ShiftJisLeadByte, NextCharacter<ShiftJisLeadByte>},
    {WideLeadByte, NextCharacter<WideLeadByte>},
};

// Where each character of the text starts.
std::vector<std::size_t> CharacterStarts(const std::string& text, LeadByteTest isLead) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size();) {
        starts.push_back(i);
        i += isLead(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    }
    return starts;
}

bool IsBlank(char c) {
    const unsigned char code = static_cast<unsigned char>(c);
    return code >= 1 && code <= 32;
}

// The offset of the tail: the program's path is a quoted text up to and with its closing quote
// (the rest of the line without one), an unquoted text up to the first blank character, or
// nothing when the line starts with a blank; the tail is the first character after it that is no
// blank.
std::size_t ReferenceTail(const std::string& text, LeadByteTest isLead) {
    const std::vector<std::size_t> starts = CharacterStarts(text, isLead);
    std::size_t pathEnd = 0;
    if (!text.empty() && text[0] == '"') {
        pathEnd = text.size();
        for (std::size_t k = 1; k < starts.size(); ++k) {
            if (text[starts[k]] == '"') {
                pathEnd = starts[k] + 1;
                break;
            }
        }
    } else if (!text.empty() && !IsBlank(text[0])) {
        pathEnd = text.size();
        for (std::size_t start : starts) {
            if (IsBlank(text[start])) {
                pathEnd = start;
                break;
            }
        }
    }
    for (std::size_t start : starts) {
        if (start >= pathEnd && !IsBlank(text[start])) return start;
    }
    return text.size();
}

struct ReferenceChoice {
    SaverMode mode;
    std::size_t rest;
};

ReferenceChoice ReferenceMode(const std::string& text, std::size_t from) {
    const std::size_t first = std::min(text.find_first_not_of(" -/", from), text.size());
    const char letter = first < text.size() ? text[first] : '\0';
    SaverMode mode = SaverMode::Unknown;
    switch (letter) {
    case '\0':
        mode = SaverMode::ConfigureWithoutOwner;
        break;
    case 'c':
    case 'C':
        mode = SaverMode::ConfigureOwned;
        break;
    case 's':
    case 'S':
        mode = SaverMode::FullScreen;
        break;
    case 'p':
    case 'P':
    case 'l':
    case 'L':
        mode = SaverMode::Preview;
        break;
    case 'a':
    case 'A':
        mode = SaverMode::ChangePassword;
        break;
    default:
        break;
    }
    if (mode != SaverMode::Preview && mode != SaverMode::ChangePassword) return {mode, first};
    return {mode, std::min(text.find_first_not_of(' ', first + 1), text.size())};
}

bool IsDefinedMode(SaverMode mode) {
    switch (mode) {
    case SaverMode::ConfigureWithoutOwner:
    case SaverMode::ConfigureOwned:
    case SaverMode::FullScreen:
    case SaverMode::Preview:
    case SaverMode::ChangePassword:
    case SaverMode::Unknown:
        return true;
    }
    return false;
}

// The decimal digits at the start, modulo 2^32.
uint32_t ReferenceHandle(const std::string& text, std::size_t from) {
    uint64_t value = 0;
    for (std::size_t i = from; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = (value * 10 + static_cast<uint64_t>(text[i] - '0')) % 0x100000000u;
    }
    return static_cast<uint32_t>(value);
}

void CheckHandle(const std::string& text, std::size_t from) {
    const uint32_t handle = ParseWindowHandle(textBegin + from);
    Check(handle == ReferenceHandle(text, from), "handle agrees with the reference");
    // The handle depends on its digits alone: the same digits with nothing after them read alike.
    const std::size_t digits = std::strspn(textBegin + from, "0123456789");
    const std::unique_ptr<char[]> alone = ExactCopy(std::string(textBegin + from, digits));
    Check(ParseWindowHandle(alone.get()) == handle, "handle read from its digits only");
    if (digits > 0 && digits <= 9) {
        Check(handle == std::strtoul(alone.get(), nullptr, 10), "short handle agrees with strtoul");
    }
}

void CheckMode(const std::string& text, std::size_t from) {
    const ModeChoice choice = ChooseSaverMode(textBegin + from);
    Check(IsDefinedMode(choice.mode), "a defined mode");
    Check(choice.rest >= textBegin + from && choice.rest <= textEnd, "rest inside the text");
    const ReferenceChoice expected = ReferenceMode(text, from);
    Check(choice.mode == expected.mode, "mode agrees with the reference");
    Check(choice.rest == textBegin + expected.rest, "rest agrees with the reference");
    if (choice.mode == SaverMode::Preview || choice.mode == SaverMode::ChangePassword) {
        Check(*choice.rest != ' ', "no space before the handle");
    }
    CheckHandle(text, static_cast<std::size_t>(choice.rest - textBegin));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // A command line ends at its first NUL.
    const std::size_t length = static_cast<std::size_t>(std::find(data, data + size, 0) - data);
    const std::string text(reinterpret_cast<const char*>(data), length);
    const std::unique_ptr<char[]> block = ExactCopy(text);
    textBegin = block.get();
    textEnd = block.get() + text.size();

    for (const CodePage& codePage : codePages) {
        const char* tail = FindCommandLineTail(textBegin, codePage.next);
        Check(tail >= textBegin && tail <= textEnd, "tail inside the command line");
        Check(!IsBlank(*tail), "tail starts with no blank");
        const std::size_t offset = static_cast<std::size_t>(tail - textBegin);
        Check(offset == ReferenceTail(text, codePage.isLead), "tail agrees with the reference");
        CheckMode(text, offset);
    }
    // The mode and handle rules on the whole text too, as a tail may be any text.
    CheckMode(text, 0);
    CheckHandle(text, 0);
    return 0;
}
