#include "idle/saver_end.h"

#include "autostart/idle_messages.h"
#include "linux/messages.h"

namespace {

constexpr std::string::size_type longestLine = 4096;

// "corvantis: needs ..." -> "needs ...": the saver's name is already in the message.
std::string WithoutProgramName(const std::string& line) {
    const std::string::size_type colon = line.find(": ");
    if (colon == std::string::npos || colon == 0 || line.find(' ') < colon) return line;
    return line.substr(colon + 2);
}

}  // namespace

bool SaverFailed(const SaverEnd& end, bool stopping, const std::string& lastLine) {
    if (!end.started) return true;
    if (stopping) return false;
    // The saver's words when its connection ends while it runs; one that is closed before the
    // saver could show ("... at the start") is a failure like any other.
    static const std::string compositorGone = compositorGoneWords;
    if (WithoutProgramName(lastLine).compare(0, compositorGone.size(), compositorGone) == 0) return false;
    return end.exited ? end.status != 0 : true;
}

std::string SaverFailureMessage(const std::string& saver, const SaverEnd& end, const std::string& lastLine,
                                const std::string& why) {
    std::string reason;
    if (!end.started) {
        return MessageFrom(idleProgramName, "cannot start the saver %s: %s", saver.c_str(), why.c_str());
    }
    if (!lastLine.empty()) {
        reason = WithoutProgramName(lastLine);
    } else if (end.exited) {
        reason = "exit status " + std::to_string(end.status);
    } else {
        reason = "ended by signal " + std::to_string(end.signal);
    }
    return MessageFrom(idleProgramName, "the saver %s failed (%s); no saver is started again", saver.c_str(),
                       reason.c_str());
}

std::vector<std::string> SaverLines::Feed(const std::string& bytes) {
    std::vector<std::string> toShow;
    partial_ += bytes;
    std::string::size_type newline;
    while ((newline = partial_.find('\n')) != std::string::npos) {
        if (holding_) toShow.push_back(held_);
        held_ = partial_.substr(0, newline);
        holding_ = true;
        partial_.erase(0, newline + 1);
    }
    // A line that never ends (a stream of bytes with no newline) is cut, so that memory stays bounded.
    while (partial_.size() > longestLine) {
        if (holding_) toShow.push_back(held_);
        held_ = partial_.substr(0, longestLine);
        holding_ = true;
        partial_.erase(0, longestLine);
    }
    return toShow;
}

std::string SaverLines::Finish(std::vector<std::string>& toShow) {
    if (!partial_.empty()) {
        if (holding_) toShow.push_back(held_);
        held_ = partial_;
        holding_ = true;
    }
    std::string last = holding_ ? held_ : std::string();
    partial_.clear();
    held_.clear();
    holding_ = false;
    return last;
}
