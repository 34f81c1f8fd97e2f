// Fuzz target for corvantis-idle's options and its login entry. The input is a list of arguments,
// each ended by a NUL (the bytes after the last NUL are one more argument). ParseIdleOptions must
// refuse in one line under the program's name, or accept options that keep their promises: an
// idle time in range, options passed on that the saver's own parser accepts, and a command line
// made again from them (the login entry's, or a watch's) that reads back as the same options. The
// arguments, written as an Exec value, must read back as the same words, or be refused for a
// character no entry can hold; a value of plain words is those words with one blank between.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "autostart/autostart_entry.h"
#include "autostart/idle_options.h"
#include "fuzz/fuzz_checks.h"
#include "linux/program_options.h"

namespace {

std::vector<std::string> Arguments(const uint8_t* data, size_t size) {
    std::vector<std::string> arguments(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.emplace_back();
        } else {
            arguments.back() += static_cast<char>(data[i]);
        }
    }
    return arguments;
}

// A word that an entry can hold: not empty, and no control character but newline, tab and return.
bool Writable(const std::string& word) {
    if (word.empty()) return false;
    for (const char c : word) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\n' && c != '\t' && c != '\r') || u == 0x7f) return false;
    }
    return true;
}

// A word that needs neither quotes nor escapes in an Exec value: letters, digits and - . / _ = + , :
bool Plain(const std::string& word) {
    if (word.empty()) return false;
    for (const char c : word) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letter && std::string("-./_=+,:").find(c) == std::string::npos) return false;
    }
    return true;
}

bool Parse(const std::vector<std::string>& words, IdleOptions& options) {
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    std::string error;
    return ParseIdleOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

// What a watch does: the same idle time, the same saver and the same options passed on.
bool SameWatch(const IdleOptions& a, const IdleOptions& b) {
    return a.task == b.task && a.idleSeconds == b.idleSeconds && a.idleGiven == b.idleGiven && a.saver == b.saver &&
           a.saverGiven == b.saverGiven && a.passedOn == b.passedOn;
}

// The words, written as an Exec value and read back, come back the same.
void CheckExecRoundTrip(const std::vector<std::string>& words) {
    std::string line;
    bool writable = !words.empty();
    for (const std::string& word : words) writable = writable && Writable(word);
    const bool written = DesktopExecLine(words, line);
    Check(written == writable, "every word that an entry can hold is written, and only those");
    if (!written) return;
    for (const char c : line) {
        Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, "the Exec value holds no control character");
    }
    // The key reads % as the start of a field code, inside quotes too: a % that stands for itself
    // is written twice.
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '%') continue;
        Check(i + 1 < line.size() && line[i + 1] == '%', "every % of a word is written as %%");
        ++i;
    }
    std::vector<std::string> read;
    Check(ExecWords(line, read), "the Exec value written is read");
    Check(read == words, "the Exec value reads back as the same words");
    bool plain = true;
    std::string joined;
    for (const std::string& word : words) {
        plain = plain && Plain(word);
        joined += (joined.empty() ? "" : " ") + word;
    }
    if (plain) Check(line == joined, "plain words are written as they are, one blank between");
    const AutostartEntry entry = ReadAutostartEntry(AutostartEntryText(line, 5));
    Check(entry.hasExec && entry.exec == line, "the entry holds the Exec value as written");
    Check(entry.gnomeRunsIt, "GNOME runs the entry written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> arguments = Arguments(data, size);

    std::vector<std::string> line = {"corvantis-idle"};
    line.insert(line.end(), arguments.begin(), arguments.end());
    std::vector<const char*> argv;
    for (const std::string& word : line) argv.push_back(word.c_str());
    IdleOptions options;
    std::string error;
    if (!ParseIdleOptions(static_cast<int>(argv.size()), argv.data(), options, error)) {
        Check(error.rfind("corvantis-idle: ", 0) == 0, "a refusal is told under corvantis-idle's name");
        Check(error.find('\n') == std::string::npos, "a refusal is one line");
    } else if (options.task == IdleTask::watch || options.task == IdleTask::autostart) {
        Check(options.idleSeconds >= 1 && options.idleSeconds <= 24 * 60 * 60, "the idle time lies in its range");
        const std::vector<std::string> saver = SaverArguments(options);
        std::vector<const char*> saverArgv;
        for (const std::string& word : saver) saverArgv.push_back(word.c_str());
        ProgramOptions parsed;
        std::string saverError;
        Check(ParseProgramOptions(static_cast<int>(saverArgv.size()), saverArgv.data(), parsed, saverError),
              "the saver accepts the options passed on");
        Check(parsed.mode == WaylandMode::saver, "the saver runs as --mode saver");

        if (options.task == IdleTask::watch) {
            // The watch, written again from its options, reads back as the same watch.
            std::vector<std::string> again = {"corvantis-idle"};
            if (options.idleGiven) again.insert(again.end(), {"--seconds", std::to_string(options.idleSeconds)});
            if (options.saverGiven) again.insert(again.end(), {"--saver", options.saver});
            again.insert(again.end(), options.passedOn.begin(), options.passedOn.end());
            IdleOptions reread;
            Check(Parse(again, reread) && SameWatch(reread, options), "a watch reads back as the same options");
        } else {
            // The login entry's command line, through its Exec value, starts the watch asked for;
            // one with a control character that no entry can hold is refused.
            const std::vector<std::string> entryLine = AutostartArguments("/usr/bin/corvantis-idle", options);
            CheckExecRoundTrip(entryLine);
            std::string exec;
            IdleOptions started;
            if (DesktopExecLine(entryLine, exec)) {
                Check(ReadExecLine(exec, started), "the login entry's Exec value is accepted");
                IdleOptions expected = options;
                expected.task = IdleTask::watch;
                expected.idleSeconds = options.autostartMinutes * 60;
                expected.idleGiven = true;
                Check(SameWatch(started, expected), "the login entry starts the watch asked for");
            }
        }
    }

    CheckExecRoundTrip(arguments);
    return 0;
}
