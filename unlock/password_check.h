#pragma once
#include <sys/types.h>

#include <string>

#include "unlock/password_buffer.h"

// One PAM check of the typed password at a time, in a child process, so that the caller's loop
// never waits for PAM (pam_unix sleeps seconds after a wrong password; other modules may ask the
// network). The child is a fork of this program, not another program: it reads the password from
// a pipe (never argv or the environment), locks its memory, runs pam_start, pam_authenticate and
// pam_acct_mgmt for the user of this process, writes one answer back and ends with _exit.
//
// Call it from a single-threaded program: the child goes on to use PAM after the fork.

// The PAM service: its name, and the folder of its configuration. The folder is for tests only,
// which point PAM at a private folder (pam_start_confdir); the program leaves it null: the
// system's /etc/pam.d.
struct PamService {
    const char* name = "corvantis";
    const char* configFolder = nullptr;
};

// The service's configuration file (in the given folder, else /etc/pam.d or /usr/lib/pam.d), or
// "" when there is none. A check fails without asking PAM then: PAM would quietly take the service
// "other" instead, which lets everybody in on some systems and nobody on others. The program can
// ask this before it locks, and refuse to lock what it could never unlock.
std::string PamServiceFile(const PamService& service = {});

enum class CheckOutcome {
    running,   // no answer yet: poll the descriptor again
    accepted,  // the password is right and the account may log in
    refused,   // the password is wrong
    failed,    // no answer about the password: `reason` says why in one line
};

struct CheckResult {
    CheckOutcome outcome = CheckOutcome::running;
    std::string reason;  // only with failed
};

// How long a check may take before it is given up as failed: PAM modules that ask the network
// may hang, and a lock must stay usable (the person types the password again).
inline constexpr double checkSecondsLimit = 30.0;

struct PasswordCheck {
    pid_t child = -1;                      // the running check's process (and its process group), -1 when none runs
    int resultFd = -1;                     // readable once the child has answered or ended; -1 when none runs
    double timeLimit = checkSecondsLimit;  // seconds, for the next check to start
    double giveUpAt = 0.0;                 // when the running check is given up, on the monotonic clock (seconds)
};

enum class CheckStart {
    started,  // poll check.resultFd, then call FinishPasswordCheck
    busy,     // a check runs already: nothing happened, the password stays in the buffer
    failed,   // no check could start (reason given); the password was taken and zeroed
};

struct CheckStartResult {
    CheckStart start = CheckStart::failed;
    std::string reason;  // only with failed
};

// Starts a check of the password in `password` and zeroes the buffer once the password is in
// the pipe to the child.
CheckStartResult StartPasswordCheck(PasswordCheck& check, PasswordBuffer& password, const PamService& service = {});

// Whether a check runs (has been started and not yet finished or cancelled).
bool PasswordCheckRunning(const PasswordCheck& check);

// Takes the answer once check.resultFd is readable: reaps the child and returns the outcome
// (a child that ended without answering is a failure). Before that it returns `running` and
// waits for nothing, until giveUpAt: then the check is ended (its child and whatever PAM started
// in its process group) and fails. With no check running it returns a failure.
CheckResult FinishPasswordCheck(PasswordCheck& check);

// When the loop must call FinishPasswordCheck even if the descriptor stays silent, on the
// monotonic clock in seconds; infinity when no check runs.
double PasswordCheckGivesUpAt(const PasswordCheck& check);

// Ends a running check at once (the program leaves): kills the child and reaps it.
void CancelPasswordCheck(PasswordCheck& check);
