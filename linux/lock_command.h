#pragma once
#include <sys/types.h>

#include <string>

// The screen lock that the saver starts: a command run through /bin/sh -c as a child process,
// followed through a descriptor that becomes readable when it ends (pidfd).
struct LockCommand {
    pid_t pid = -1;
    int endFd = -1;  // readable once the child has ended; -1 where the kernel has no pidfd
};

// Starts `command`. The child gets the default signal dispositions and an empty signal mask. On a
// fault, returns false with a one-line message in `error`.
bool StartLockCommand(const std::string& command, LockCommand& lock, std::string& error);

// What became of the command.
enum class LockEnd { running, succeeded, failed };

// Reaps the child if it has ended; `message` tells a failure in one line.
LockEnd CheckLockCommand(LockCommand& lock, std::string& message);
