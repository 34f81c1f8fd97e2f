/*
 * Parses corvantis-idle's command line against two tables: its own idleRows and the saver's
 * optionRows. Each argument is looked up in idleRows first; on a miss, any saver option that
 * PassedOnName allows is copied into passedOn without being interpreted. After the loop, --help
 * overrides everything else. Then clashing options are refused, and passedOn is checked by the
 * saver's own parser. SaverArguments and AutostartArguments build command lines from the filled
 * IdleOptions.
 */
#include "autostart/idle_options.h"

#include <cstdlib>
#include <cstring>

#include "autostart/idle_messages.h"
#include "linux/program_options.h"
#include "linux/quoted_text.h"
#include "options/option_table.h"

namespace {

// none takes no value, count a whole number within the row's low and high, and path a non-empty
// text.
enum class IdleValue { none, count, path };

struct IdleRow {
    const char* name;
    IdleValue value;
    int32_t low;  // the range of a count
    int32_t high;
    const char* valueName;
    const char* help;  // null: left out of the usage text
    // Receives the checked number (for counts only) and the option's text.
    void (*store)(IdleOptions& options, int32_t number, const char* text);
};

// A day in minutes: 1440. The seconds row allows 1440 * 60 = 86400, which still fits int32_t after
// the minutes row multiplies by 60.
constexpr int32_t longestMinutes = 24 * 60;

// A row's place here is its place in the usage text.
const IdleRow idleRows[] = {
    {"minutes", IdleValue::count, 1, longestMinutes, "N", "start the saver after N minutes without input (default 5)",
     [](IdleOptions& o, int32_t n, const char*) { o.idleSeconds = n * 60, o.idleGiven = true; }},
    {"seconds", IdleValue::count, 1, longestMinutes * 60, "N", "the same in seconds, for a short trial",
     [](IdleOptions& o, int32_t n, const char*) { o.idleSeconds = n, o.idleGiven = true; }},
    {"saver", IdleValue::path, 0, 0, "PROGRAM",
     "the saver to start as PROGRAM --mode saver ... (default corvantis, found on PATH)",
     [](IdleOptions& o, int32_t, const char* t) { o.saver = t, o.saverGiven = true; }},
    {"autostart", IdleValue::count, 1, longestMinutes, "N",
     "write the login entry that starts corvantis-idle --minutes N (with the options given), then end",
     [](IdleOptions& o, int32_t n, const char*) { o.task = IdleTask::autostart, o.autostartMinutes = n; }},
    {"no-autostart", IdleValue::none, 0, 0, "", "remove that entry, then end",
     [](IdleOptions& o, int32_t, const char*) { o.task = IdleTask::noAutostart; }},
    {"help", IdleValue::none, 0, 0, "", "show this text",
     [](IdleOptions& o, int32_t, const char*) { o.task = IdleTask::help; }},
    {"h", IdleValue::none, 0, 0, "", nullptr, [](IdleOptions& o, int32_t, const char*) { o.task = IdleTask::help; }},
};

// The saver's options that make no sense for a saver started here: the mode is always saver, and
// --png and --help are not a saver's.
bool PassedOnName(const OptionRow& row) {
    if (row.use == OptionUse::x11 || row.use == OptionUse::png) return false;
    for (const char* name : {"mode", "png", "help", "h"}) {
        if (std::strcmp(row.name, name) == 0) return false;
    }
    return true;
}

// Only digits are accepted, so "-5", "+5" and "5s" get the whole-number message. "0" passes that
// test but fails the range check against low 1.
bool TakeCount(const char* argument, const char* text, int32_t low, int32_t high, int32_t& out, std::string& error) {
    const std::size_t digits = std::strspn(text, "0123456789");
    if (digits == 0 || text[digits] != '\0') {
        error = MessageFrom(idleProgramName, "%s needs a whole number, not %s", argument, QuotedText(text).c_str());
        return false;
    }
    // Beyond the range however many digits there are; strtoll stops at its largest value.
    const long long value = std::strtoll(text, nullptr, 10);
    if (value < low || value > high) {
        error = MessageFrom(idleProgramName, "%s must lie between %d and %d, not %s", argument, low, high,
                            QuotedText(text).c_str());
        return false;
    }
    out = static_cast<int32_t>(value);
    return true;
}

// The options passed on, checked as the saver will read them; its message, under this program's
// name.
bool CheckPassedOn(const std::vector<std::string>& passedOn, std::string& error) {
    // The saver's parser sees exactly what a started saver would get: its name, --mode saver, then
    // passedOn.
    std::vector<const char*> argv = {programName, "--mode", "saver"};
    for (const std::string& argument : passedOn) argv.push_back(argument.c_str());
    ProgramOptions saver;
    std::string saverError;
    if (ParseProgramOptions(static_cast<int>(argv.size()), argv.data(), saver, saverError)) return true;
    const std::string prefix = std::string(programName) + ": ";
    // The saver's name is stripped from the front of its message, so the message goes out under
    // idleProgramName instead.
    if (saverError.compare(0, prefix.size(), prefix) == 0) saverError.erase(0, prefix.size());
    error = MessageFrom(idleProgramName, "%s", saverError.c_str());
    return false;
}

// The checks run in a fixed order: the minutes/seconds clash, then --autostart with an idle time,
// then --no-autostart with anything else, and last the passed-on options.
bool CheckCombinations(const IdleOptions& options, bool minutes, bool seconds, std::string& error) {
    if (minutes && seconds) {
        error = MessageFrom(idleProgramName, "--minutes and --seconds do not go together");
        return false;
    }
    if (options.task == IdleTask::autostart && options.idleGiven) {
        // idleGiven can only be set by --minutes or --seconds, and both together were refused
        // above, so the ternary names the one that was given.
        error = MessageFrom(idleProgramName, "--autostart takes the minutes itself, so it does not go with %s",
                            minutes ? "--minutes" : "--seconds");
        return false;
    }
    if (options.task == IdleTask::noAutostart &&
        (options.idleGiven || options.saverGiven || !options.passedOn.empty())) {
        error = MessageFrom(idleProgramName, "--no-autostart takes no other option");
        return false;
    }
    return CheckPassedOn(options.passedOn, error);
}

}  // namespace

bool ParseIdleOptions(int argc, const char* const* argv, IdleOptions& options, std::string& error) {
    bool minutes = false, seconds = false, autostart = false, noAutostart = false, help = false;
    for (int i = 1; i < argc; ++i) {
        // A lone "-" is no option here.
        OptionWord word;
        // ReadOptionWord refuses words that are not options; argv[i][1] == '\0' catches a lone
        // "-".
        if (!ReadOptionWord(argv[i], word) || argv[i][1] == '\0') {
            error = MessageFrom(idleProgramName, "unexpected argument %s", QuotedText(argv[i]).c_str());
            return false;
        }
        const std::string& argument = word.argument;
        // The saver's table is searched only when this program's own table has no match, so a name
        // in both tables counts as this program's.
        const IdleRow* own = FindOptionRow(idleRows, sizeof idleRows / sizeof idleRows[0], word);
        const OptionRow* saverRow =
            own == nullptr ? FindOptionRow(optionRows, static_cast<std::size_t>(optionRowCount), word) : nullptr;
        // A saver option that PassedOnName refuses is reported as unknown.
        if (saverRow != nullptr && !PassedOnName(*saverRow)) saverRow = nullptr;
        if (own == nullptr && saverRow == nullptr) {
            error = MessageFrom(idleProgramName, "unknown option %s", QuotedText(argv[i]).c_str());
            return false;
        }
        const bool takesValue = own != nullptr ? own->value != IdleValue::none : saverRow->value != OptionValue::none;
        const char* text = "";
        std::string fault;
        if (!TakeOptionText(argc, argv, i, word, takesValue, text, fault)) {
            error = MessageFrom(idleProgramName, "%s", fault.c_str());
            return false;
        }
        if (saverRow != nullptr) {
            // The option is stored under its table name with two dashes, with its value as a
            // separate word. For example, -lock-after=3 becomes "--lock-after", "3".
            options.passedOn.push_back(std::string("--") + saverRow->name);
            if (takesValue) options.passedOn.push_back(text);
            continue;
        }
        int32_t number = 0;
        if (own->value == IdleValue::count && !TakeCount(argument.c_str(), text, own->low, own->high, number, error)) {
            return false;
        }
        if (own->value == IdleValue::path && text[0] == '\0') {
            error = MessageFrom(idleProgramName, "%s needs a program", argument.c_str());
            return false;
        }
        // These flags are set by name so the checks after the loop do not depend on order. A
        // repeated option stores again and the last one wins: --minutes 3 --minutes 7 gives 420
        // seconds.
        minutes = minutes || std::strcmp(own->name, "minutes") == 0;
        seconds = seconds || std::strcmp(own->name, "seconds") == 0;
        autostart = autostart || std::strcmp(own->name, "autostart") == 0;
        noAutostart = noAutostart || std::strcmp(own->name, "no-autostart") == 0;
        own->store(options, number, text);
        // Help is remembered apart from task, because a later --autostart or --no-autostart would
        // overwrite task.
        help = help || options.task == IdleTask::help;
    }
    // --help wins over whatever else is given, as in the saver's program.
    if (help) {
        // This return comes before the clash checks, so --help --autostart 5 --no-autostart
        // succeeds as help. Bad values are still refused inside the loop.
        options.task = IdleTask::help;
        return true;
    }
    if (autostart && noAutostart) {
        error = MessageFrom(idleProgramName, "--autostart and --no-autostart do not go together");
        return false;
    }
    return CheckCombinations(options, minutes, seconds, error);
}

// Example: saver "corvantis" with passedOn {"--output", "DP-1"} gives corvantis --mode saver
// --output DP-1.
std::vector<std::string> SaverArguments(const IdleOptions& options) {
    std::vector<std::string> arguments = {options.saver, "--mode", "saver"};
    arguments.insert(arguments.end(), options.passedOn.begin(), options.passedOn.end());
    return arguments;
}

std::vector<std::string> AutostartArguments(const std::string& self, const IdleOptions& options) {
    // autostartMinutes becomes the entry's --minutes. --saver is added only when it was given, so
    // otherwise the entry's command line leaves the saver to its default.
    std::vector<std::string> arguments = {self, "--minutes", std::to_string(options.autostartMinutes)};
    if (options.saverGiven) {
        arguments.push_back("--saver");
        arguments.push_back(options.saver);
    }
    arguments.insert(arguments.end(), options.passedOn.begin(), options.passedOn.end());
    return arguments;
}

// Lines come in table order, and rows with null help (the h row) are left out.
std::string IdleUsage() {
    std::string usage = std::string("usage: ") + idleProgramName + " [options] [options of corvantis --mode saver]\n";
    for (const IdleRow& row : idleRows) {
        if (row.help != nullptr) usage += OptionUsageLine(row.name, row.valueName, row.help);
    }
    usage +=
        "On GNOME it watches mutter's idle time and starts one saver after each idle period, while\n"
        "nothing asks GNOME not to idle and GNOME's blank or lock is not up; GNOME's lock ends the\n"
        "saver. The saver's options (--lock-after, --lock-command, --output, --every-output, ...)\n"
        "are passed on to every saver it starts.\n";
    return usage;
}
