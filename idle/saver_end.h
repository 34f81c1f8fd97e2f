#pragma once
#include <string>
#include <vector>

// How a saver that corvantis-idle started has ended, and what the program says about it.
//
// A saver's own lines on stderr are passed on as they come, all but the last one, which is held
// back until the next comes or the saver ends: a saver that fails (the compositor offers it no way
// to show, say) ends with its reason as its last line, and that reason then goes into the one
// line that corvantis-idle writes, not into two.

struct SaverEnd {
    bool started = true;  // false: the process could not be started at all
    bool exited = false;  // it called exit (status), or else a signal ended it (signal)
    int status = 0;
    int signal = 0;
};

// The saver failed: it could not start, or it ended with a status other than 0 or by a signal
// that corvantis-idle did not send. A failure ends corvantis-idle, since the next saver would fail
// the same way at every idle period. A saver that ends because the compositor closed its
// connection while it showed (`lastLine` says so: the compositor restarted or crashed) has not
// failed: the next idle period starts another one.
bool SaverFailed(const SaverEnd& end, bool stopping, const std::string& lastLine);

// The one line about a failed saver, with the program's name before it: the saver's last line
// (its own program's "name: " dropped), or the status or signal when it wrote none; `why` is the
// reason that starting it failed.
std::string SaverFailureMessage(const std::string& saver, const SaverEnd& end, const std::string& lastLine,
                                const std::string& why);

// The saver's stderr as it comes, in pieces of any size: whole lines to show at once, with the
// last one held back. A line with no newline yet waits for the rest of it.
class SaverLines {
public:
    // The lines to show now, each without its newline.
    std::vector<std::string> Feed(const std::string& bytes);
    // At the saver's end: the held line, with what came after the last newline when it is not
    // empty (a last line without a newline), taking its place as the last one. Clears both.
    std::string Finish(std::vector<std::string>& toShow);
    const std::string& Held() const { return held_; }

private:
    std::string partial_;  // after the last newline
    std::string held_;
    bool holding_ = false;
};
