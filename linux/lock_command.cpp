#include "linux/lock_command.h"

#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "linux/messages.h"
#include "linux/quoted_text.h"

extern char** environ;

bool StartLockCommand(const std::string& command, LockCommand& lock, std::string& error) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    const char* arguments[] = {"sh", "-c", command.c_str(), nullptr};
    pid_t pid = -1;
    const int fault = posix_spawn(&pid, "/bin/sh", nullptr, &attributes, const_cast<char**>(arguments), environ);
    posix_spawnattr_destroy(&attributes);
    if (fault != 0) {
        error = ProgramMessage("cannot start the lock command %s: %s", QuotedText(command.c_str()).c_str(),
                               std::strerror(fault));
        return false;
    }
    lock.pid = pid;
#ifdef SYS_pidfd_open
    lock.endFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    lock.endFd = -1;
#endif
    return true;
}

LockEnd CheckLockCommand(LockCommand& lock, std::string& message) {
    if (lock.pid <= 0) return LockEnd::failed;
    int status = 0;
    pid_t reaped = 0;
    do {
        reaped = waitpid(lock.pid, &status, WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == 0) return LockEnd::running;
    if (lock.endFd >= 0) close(lock.endFd);
    lock = LockCommand{};
    if (reaped < 0) {
        message = ProgramMessage("lost the lock command: %s", std::strerror(errno));
        return LockEnd::failed;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return LockEnd::succeeded;
    if (WIFEXITED(status)) {
        message = ProgramMessage("the lock command failed (exit status %d); the saver goes on", WEXITSTATUS(status));
    } else {
        message = ProgramMessage("the lock command ended by signal %d; the saver goes on", WTERMSIG(status));
    }
    return LockEnd::failed;
}
