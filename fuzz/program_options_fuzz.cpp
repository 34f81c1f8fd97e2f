// Fuzz target for the native program's options. The input is a list of arguments, each ended by
// a NUL (the bytes after the last NUL are one more argument). ParseProgramOptions must agree with a
// reference model written from the options' grammar: the same arguments accepted, the same values
// taken, every accepted value inside its range, and every refusal told in one line. The first
// argument is also read as a window id, and the first 16 bytes as a size.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "settings/settings_text.h"
#include "linux/program_options.h"

namespace {

// ---- The reference model: texts are matched against small grammars, numbers kept exact. ----

constexpr int64_t tooLarge = int64_t{1} << 40;  // any magnitude at or beyond stands for "too large"

// Reads the text from `at` and moves past what it matched.
struct Scanner {
    // Only a reference is held, so the scanned string must outlive the scanner; every caller here
    // scans a parameter that does.
    const std::string& text;
    // Never exceeds text.size(): each step forward comes only after a bounds check.
    std::size_t at = 0;

    bool AtEnd() const { return at == text.size(); }
    bool Take(char c) {
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    bool TakeAny(const char* set) {
        // strchr also finds the set's terminating NUL, so without the '\0' test a NUL byte in the
        // text would count as a member of every set.
        if (at < text.size() && text[at] != '\0' && std::strchr(set, text[at]) != nullptr) {
            ++at;
            return true;
        }
        return false;
    }
    void SkipBlanks() {
        // The six C whitespace characters count as blanks.
        while (TakeAny(" \t\n\v\f\r")) {
        }
    }
    // One or more digits of the base, their value capped at tooLarge; nullopt without a digit.
    std::optional<int64_t> Digits(int base) {
        // On failure `at` stays at `first`, so the caller can keep scanning from the same place.
        const std::size_t first = at;
        int64_t value = 0;
        for (; at < text.size() && DigitValue(text[at]) < base; ++at) {
            // The cap keeps value at most 2^40, and 2^40 * 16 + 15 fits in int64, so the loop
            // never overflows; for example, thirteen 9s stop at 2^40 and are then refused by any
            // int32 range check.
            value = std::min(value * base + DigitValue(text[at]), tooLarge);
        }
        if (at == first) return std::nullopt;
        return value;
    }
    static int DigitValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        // 99 is not below any base used here (10 or 16), so any other character ends a run of
        // digits.
        return 99;
    }
};

// Blanks, an optional sign, decimal digits, blanks: the value when it lies in [low, high].
std::optional<int64_t> WholeNumber(const std::string& text, int64_t low, int64_t high) {
    Scanner s{text};
    s.SkipBlanks();
    const bool negative = s.Take('-');
    // Only one sign is taken: in "+-5" the '-' reaches Digits, which finds no digit.
    if (!negative) s.Take('+');
    const std::optional<int64_t> digits = s.Digits(10);
    s.SkipBlanks();
    if (!digits || !s.AtEnd()) return std::nullopt;
    // For example, " -12 " gives -12; a capped magnitude becomes -2^40, still outside any int32
    // range.
    const int64_t value = negative ? -*digits : *digits;
    // Both bounds are inclusive, so WholeNumber("0", 0, INT32_MAX) gives 0.
    if (value < low || value > high) return std::nullopt;
    return value;
}

// Blanks, an optional sign, digits with an optional point (at least one digit on either side), an
// optional exponent (e, E, d or D, an optional sign, digits), blanks.
bool IsWhollyReal(const std::string& text) {
    Scanner s{text};
    s.SkipBlanks();
    s.TakeAny("+-");
    const bool before = s.Digits(10).has_value();
    // "5." passes: the point is consumed with no digit after it, but `before` holds; "." alone
    // fails both sides.
    const bool after = s.Take('.') && s.Digits(10).has_value();
    if (!before && !after) return false;
    const std::size_t beforeExponent = s.at;
    if (s.TakeAny("eEdD")) {
        s.TakeAny("+-");
        // An exponent letter with no digits is given back, so "1e" and "1e+" leave the letter
        // unread and fail the AtEnd test below.
        if (!s.Digits(10)) s.at = beforeExponent;
    }
    s.SkipBlanks();
    return s.AtEnd();
}

// Blanks, decimal digits or 0x and hexadecimal digits, blanks; 1 to 2^32 - 1.
std::optional<uint32_t> WindowId(const std::string& text) {
    Scanner s{text};
    s.SkipBlanks();
    // compare reads at most the bytes left, so a one-character text such as "0" simply fails both
    // prefixes.
    const bool hexadecimal = text.compare(s.at, 2, "0x") == 0 || text.compare(s.at, 2, "0X") == 0;
    if (hexadecimal) s.at += 2;
    const std::optional<int64_t> value = s.Digits(hexadecimal ? 16 : 10);
    s.SkipBlanks();
    // "0", "0x0", a bare "0x" and "4294967296" are all refused; "0x1F" gives 31.
    if (!value || !s.AtEnd() || *value == 0 || *value > int64_t{UINT32_MAX}) return std::nullopt;
    return static_cast<uint32_t>(*value);
}

// Sides run from 1 to 16384 and the area is at most 8192 * 8192; the bounds are tested first, so
// the product is formed only for sides of at most 16384 and cannot overflow; 16384x4096 (67108864)
// passes, 16384x4097 does not.
bool Drawable(int64_t width, int64_t height) {
    return width >= 1 && height >= 1 && width <= 16384 && height <= 16384 && width * height <= 8192 * 8192;
}

// Decimal digits, x or X, decimal digits, nothing else; a size that can be drawn.
bool Size(const std::string& text, int32_t& width, int32_t& height) {
    // Unlike the numbers above, a size takes no blanks and no sign: " 640x480" and "+640x480" are
    // refused.
    Scanner s{text};
    const std::optional<int64_t> w = s.Digits(10);
    if (!w || !s.TakeAny("xX")) return false;
    const std::optional<int64_t> h = s.Digits(10);
    if (!h || !s.AtEnd() || !Drawable(*w, *h)) return false;
    // Drawable has bounded both sides to 16384, so the casts keep the values; on refusal width and
    // height are left as they were.
    width = static_cast<int32_t>(*w);
    height = static_cast<int32_t>(*h);
    return true;
}

// Every option the reference model knows, each reached by one or more spellings in OptionOf.
enum class Option {
    Help,
    Root,
    Fps,
    WindowId,
    Delay,
    Speed,
    XOffset,
    YOffset,
    Margin,
    Png,
    Frames,
    Size,
    Every,
    Mode,
    Output,
    EveryOutput,
    Screen,
    LockCommand,
    LockAfter,
    Fullscreen,
    Daemonize
};

// The option an argument names, with the value written after "=" in it, if any.
struct Named {
    Option option;
    // Present but empty for "--output=", which then counts as a value and not as a missing one.
    std::optional<std::string> attached;
};

// Declared ahead because NamedOption, defined first, calls it.
std::optional<Option> OptionOf(const std::string& argument);

std::optional<Named> NamedOption(const std::string& argument) {
    // The split is at the first '=': "--delay=5=6" names --delay with the value "5=6".
    const std::size_t equals = argument.find('=');
    const std::optional<Option> option = OptionOf(argument.substr(0, equals));
    if (!option) return std::nullopt;
    if (equals == std::string::npos) return Named{*option, std::nullopt};
    return Named{*option, argument.substr(equals + 1)};
}

std::optional<Option> OptionOf(const std::string& argument) {
    // One entry per spelling; "h" and "help" both give Help.
    static const struct {
        const char* name;
        Option option;
    } names[] = {{"help", Option::Help},
                 {"h", Option::Help},
                 {"root", Option::Root},
                 {"fps", Option::Fps},
                 {"window-id", Option::WindowId},
                 {"delay", Option::Delay},
                 {"speed", Option::Speed},
                 {"x-offset", Option::XOffset},
                 {"y-offset", Option::YOffset},
                 {"margin", Option::Margin},
                 {"png", Option::Png},
                 {"frames", Option::Frames},
                 {"size", Option::Size},
                 {"every", Option::Every},
                 {"mode", Option::Mode},
                 {"output", Option::Output},
                 {"every-output", Option::EveryOutput},
                 {"screen", Option::Screen},
                 {"lock-command", Option::LockCommand},
                 {"lock-after", Option::LockAfter},
                 {"fullscreen", Option::Fullscreen},
                 {"daemonize", Option::Daemonize}};
    for (const auto& entry : names) {
        // One or two leading dashes are accepted ("-delay" and "--delay"), but not three, and a
        // name must match in full.
        if (argument == std::string("-") + entry.name || argument == std::string("--") + entry.name) {
            return entry.option;
        }
    }
    return std::nullopt;
}

// What ParseProgramOptions should give: the options, or nullopt for a refusal.
std::optional<ProgramOptions> Reference(const std::vector<std::string>& arguments) {
    ProgramOptions options;
    bool frames = false, size = false, every = false, display = false;
    bool x11 = false, layers = false;  // options of X11 only, and of the saver and the background
    bool saver = false;                // options of the saver only
    bool lock = false;                 // options of the lock only
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::optional<Named> named = NamedOption(arguments[i]);
        // Any argument that names no option, a stray value or "-" included, refuses the whole
        // list.
        if (!named) return std::nullopt;
        const std::optional<Option> option = named->option;
        // Switches take no value; even an empty attached one, as in "--fps=", is refused.
        const bool isSwitch = *option == Option::Help || *option == Option::Root || *option == Option::Fps ||
                              *option == Option::EveryOutput || *option == Option::Fullscreen ||
                              *option == Option::Daemonize;
        if (isSwitch && named->attached) return std::nullopt;
        if (*option == Option::Help) {
            options.help = true;
            // Help still lets the remaining arguments be checked, but later skips every conflict
            // test below.
            continue;
        }
        if (*option == Option::Root || *option == Option::Fps) {
            (*option == Option::Root ? options.root : options.showFps) = true;
            display = true;
            // Both set display, but only --root counts as an X11 option.
            x11 = x11 || *option == Option::Root;
            continue;
        }
        if (*option == Option::Fullscreen) {
            options.fullscreen = true;
            display = x11 = true;
            continue;
        }
        if (*option == Option::Daemonize) {
            options.daemonize = true;
            // --daemonize is checked as a layer option and also as a lock-only option.
            display = layers = lock = true;
            continue;
        }
        if (*option == Option::EveryOutput) {
            options.everyOutput = true;
            display = layers = true;
            continue;
        }
        // A value-taking option as the last argument, with no "=", has nothing to read.
        if (!named->attached && i + 1 == arguments.size()) return std::nullopt;
        // The next argument is taken as the value even when it looks like an option: in "--delay
        // --fps" the text "--fps" is read as a number and refused.
        const std::string& value = named->attached ? *named->attached : arguments[++i];
        std::optional<int64_t> number;
        // A repeated option overwrites the earlier value, so "--delay 5 --delay 7" ends with 7.
        switch (*option) {
        case Option::WindowId: {
            const std::optional<uint32_t> id = WindowId(value);
            if (!id) return std::nullopt;
            options.hasWindowId = true;
            options.windowId = *id;
            display = x11 = true;
            break;
        }
        case Option::Mode:
            if (value == "window")
                options.mode = WaylandMode::window;
            else if (value == "saver")
                options.mode = WaylandMode::saver;
            else if (value == "background")
                options.mode = WaylandMode::background;
            else if (value == "lock")
                options.mode = WaylandMode::lock;
            else
                return std::nullopt;
            // Only the last --mode counts, since the conflict tests run after the loop.
            display = true;
            break;
        case Option::Output:
            if (value.empty()) return std::nullopt;
            options.output = value;
            display = layers = true;
            break;
        case Option::Delay:
            number = WholeNumber(value, 0, INT32_MAX);
            if (!number) return std::nullopt;
            options.delayMicroseconds = static_cast<int32_t>(*number);
            display = true;
            break;
        case Option::Speed:
        case Option::XOffset:
        case Option::YOffset:
            number = WholeNumber(value, INT32_MIN, INT32_MAX);
            if (!number) return std::nullopt;
            (*option == Option::Speed     ? options.settings.speed
             : *option == Option::XOffset ? options.settings.xOffset
                                          : options.settings.yOffset) = static_cast<int32_t>(*number);
            // Speed and the offsets set no flag, so they are allowed with --png as well as with a
            // display.
            break;
        case Option::Margin:
            if (!IsWhollyReal(value)) return std::nullopt;
            // The settings file's reading of the number (its own fuzz target checks that reading).
            options.settings.margin = NarrowToSingle(ParseSettingReal(value.c_str()));
            break;
        case Option::Png:
            if (value.empty()) return std::nullopt;
            // --png is the only option that selects the headless run.
            options.headless = true;
            options.pngDirectory = value;
            break;
        case Option::Frames:
        case Option::Every:
            number = WholeNumber(value, 1, INT32_MAX);
            if (!number) return std::nullopt;
            (*option == Option::Frames ? options.frames : options.every) = static_cast<int32_t>(*number);
            (*option == Option::Frames ? frames : every) = true;
            break;
        case Option::Size:
            if (!Size(value, options.width, options.height)) return std::nullopt;
            size = true;
            break;
        case Option::LockCommand:
            if (value.empty()) return std::nullopt;
            options.lockCommand = value;
            display = saver = true;
            break;
        case Option::LockAfter:
            number = WholeNumber(value, 0, INT32_MAX);
            if (!number) return std::nullopt;
            options.hasLockAfter = true;
            options.lockAfterSeconds = static_cast<int32_t>(*number);
            display = saver = true;
            break;
        case Option::Screen:
            if (!Size(value, options.screenWidth, options.screenHeight)) return std::nullopt;
            every = true;  // like --every, it belongs to --png
            break;
        // Switches have all continued earlier, so no option reaches this case.
        default:
            break;
        }
    }
    // With help, the conflict tests below are skipped.
    if (options.help) return options;
    // Headless runs refuse any display option and need both --frames and --size; otherwise
    // --frames, --size, --every and --screen are refused.
    if (options.headless ? display || !frames || !size : frames || size || every) return std::nullopt;
    // The window mode refuses the layer options (--output, --every-output, --daemonize); the other
    // modes refuse the X11 ones (--root, --window-id, --fullscreen).
    if (!options.headless && (options.mode == WaylandMode::window ? layers : x11)) return std::nullopt;
    if (!options.headless && options.mode != WaylandMode::saver && saver) return std::nullopt;
    if (!options.headless && options.mode != WaylandMode::lock && lock) return std::nullopt;
    // This holds even in headless runs, though these never reach here with --fullscreen.
    if (options.fullscreen && (options.root || options.hasWindowId)) return std::nullopt;
    return options;
}

bool SameFloat(float a, float b) {
    // Compares the bits, so 0.0f and -0.0f count as different and a NaN equals itself only with
    // the same bits.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameOptions(const ProgramOptions& a, const ProgramOptions& b) {
    return a.settings.speed == b.settings.speed && a.settings.xOffset == b.settings.xOffset &&
           a.settings.yOffset == b.settings.yOffset && SameFloat(a.settings.margin, b.settings.margin) &&
           a.delayMicroseconds == b.delayMicroseconds && a.showFps == b.showFps && a.root == b.root &&
           a.hasWindowId == b.hasWindowId && a.windowId == b.windowId && a.help == b.help && a.headless == b.headless &&
           a.pngDirectory == b.pngDirectory && a.frames == b.frames && a.width == b.width && a.height == b.height &&
           a.every == b.every && a.mode == b.mode && a.output == b.output && a.everyOutput == b.everyOutput &&
           a.screenWidth == b.screenWidth && a.screenHeight == b.screenHeight && a.lockCommand == b.lockCommand &&
           a.lockAfterSeconds == b.lockAfterSeconds && a.hasLockAfter == b.hasLockAfter &&
           a.fullscreen == b.fullscreen && a.daemonize == b.daemonize;
}

// The ranges an accepted option set promises, checked directly.
void CheckRanges(const ProgramOptions& options) {
    Check(options.delayMicroseconds >= 0, "delay not negative");
    Check(!options.hasWindowId || options.windowId != 0, "a window id is never 0");
    Check(!std::isnan(options.settings.margin), "margin is a number");
    Check(options.every >= 1, "every at least 1");
    Check(options.frames >= 0, "frames not negative");
    // Zero by zero is the unset size; a size set by --size must also meet the drawable bounds.
    const bool noSize = options.width == 0 && options.height == 0;
    Check(noSize || (options.width >= 1 && options.height >= 1 && options.width <= largestSide &&
                     options.height <= largestSide && int64_t{options.width} * options.height <= largestArea),
          "size drawable");
    if (options.headless && !options.help) {
        Check(!options.pngDirectory.empty() && options.frames >= 1 && !noSize, "headless has a folder, frames, a size");
        Check(!options.root && !options.showFps && !options.hasWindowId && !options.fullscreen &&
                  options.mode == WaylandMode::window && options.output.empty() && !options.everyOutput &&
                  options.lockCommand.empty(),
              "headless needs no display");
    }
    if (!options.headless && !options.help) {
        // Only screenWidth is tested for --screen, and --every must keep its value of 1.
        Check(options.frames == 0 && noSize && options.every == 1 && options.screenWidth == 0,
              "frames, size, screen and every only with --png");
        // Every mode other than window runs on layers.
        const bool layers = options.mode != WaylandMode::window;
        Check(!layers || (!options.root && !options.hasWindowId), "no X11 window with the saver or the background");
        Check(layers || (options.output.empty() && !options.everyOutput),
              "outputs only for the saver or the background");
        Check(options.mode == WaylandMode::saver || (options.lockCommand.empty() && !options.hasLockAfter),
              "a lock only for the saver");
        Check(options.mode == WaylandMode::lock || !options.daemonize, "--daemonize only for the lock");
    }
}

void CheckRefusal(const std::string& error) {
    // rfind from position 0 tests for the prefix; the length test needs text after it, so the bare
    // prefix is refused.
    Check(error.rfind("corvantis: ", 0) == 0 && error.size() > std::strlen("corvantis: "),
          "a refusal names the program and says why");
    for (char c : error) {
        const unsigned char code = static_cast<unsigned char>(c);
        // Each byte of 32 or more other than 127 passes, so bytes of 128 and above are allowed,
        // while a newline or tab ends in a failed check.
        Check(code >= 32 && code != 127, "a refusal is one line of printable text");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments;
    const char* bytes = reinterpret_cast<const char*>(data);
    // "a\0b" gives two arguments and "a\0" only one, since a final NUL ends the input; "\0\0"
    // gives two empty ones, and empty input gives none.
    for (std::size_t start = 0; start < size;) {
        const void* nul = std::memchr(bytes + start, '\0', size - start);
        const std::size_t end = nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes) : size;
        arguments.emplace_back(bytes + start, end - start);
        start = end + 1;
    }

    std::vector<std::unique_ptr<char[]>> copies;
    std::vector<const char*> argv;
    // argv[0] is the program name, so argument k lands in copies[k + 1].
    copies.push_back(ExactCopy("corvantis"));
    for (const std::string& argument : arguments) copies.push_back(ExactCopy(argument));
    for (const auto& copy : copies) argv.push_back(copy.get());

    ProgramOptions options;
    std::string error;
    // Each argument has its own char buffer held by copies, so the argv pointers stay valid for
    // the whole call.
    const bool accepted = ParseProgramOptions(static_cast<int>(argv.size()), argv.data(), options, error);
    const std::optional<ProgramOptions> expected = Reference(arguments);
    Check(accepted == expected.has_value(), "accepts what the reference accepts");
    if (accepted) {
        CheckRanges(options);
        // Values are compared only after acceptance; a refusal has only its message checked.
        Check(SameOptions(options, *expected), "values agree with the reference");
    } else {
        CheckRefusal(error);
    }

    if (!arguments.empty()) {
        uint32_t id = 0;
        // copies[1] is the buffer of the first argument, arguments[0].
        const bool valid = ParseWindowId(copies[1].get(), id);
        const std::optional<uint32_t> expectedId = WindowId(arguments[0]);
        Check(valid == expectedId.has_value(), "window id accepted as the reference does");
        Check(!valid || id == *expectedId, "window id agrees with the reference");
    }
    // The same bytes are also read as two raw int64 values, so negative and huge sides reach
    // IsDrawableSize; Drawable bounds the sides first, so its product does not overflow.
    if (size >= 2 * sizeof(int64_t)) {
        int64_t width, height;
        std::memcpy(&width, data, sizeof width);
        std::memcpy(&height, data + sizeof width, sizeof height);
        Check(IsDrawableSize(width, height) == Drawable(width, height), "drawable size agrees with the reference");
    }
    return 0;
}
