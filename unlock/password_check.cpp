#include "unlock/password_check.h"

#include <fcntl.h>
#include <pwd.h>
#include <security/pam_appl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <cerrno>
#include <cstdio>
#include <limits>
#include <cstdlib>
#include <cstring>

namespace {

// The child's answer: one byte, then for a failure the reason, all in one write (shorter than
// PIPE_BUF, so that it arrives whole).
constexpr char acceptedMark = 'A';
constexpr char refusedMark = 'R';
constexpr char failedMark = 'F';
constexpr size_t reasonLimit = 200;

struct Conversation {
    const char* password;
    char errorText[reasonLimit + 1];  // the first error message a module showed, if any
};

void WriteAll(int fd, const char* bytes, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
}

// PAM's questions: the password for every prompt that hides its echo. A prompt that shows what is
// typed asks for something we do not have (a user name is given to pam_start): the conversation
// fails. Messages are kept for the reason of a failure, never shown.
int Converse(int count, const struct pam_message** messages, struct pam_response** responses, void* data) {
    auto* conversation = static_cast<Conversation*>(data);
    if (count <= 0) return PAM_CONV_ERR;
    auto* answers = static_cast<pam_response*>(calloc(static_cast<size_t>(count), sizeof(pam_response)));
    if (answers == nullptr) return PAM_BUF_ERR;
    for (int i = 0; i < count; ++i) {
        switch (messages[i]->msg_style) {
        case PAM_PROMPT_ECHO_OFF:
            answers[i].resp = strdup(conversation->password);
            if (answers[i].resp == nullptr) goto fail;
            break;
        case PAM_ERROR_MSG:
            if (conversation->errorText[0] == '\0' && messages[i]->msg != nullptr) {
                strncpy(conversation->errorText, messages[i]->msg, reasonLimit);
            }
            break;
        case PAM_TEXT_INFO:
            break;
        default:
            goto fail;
        }
    }
    *responses = answers;
    return PAM_SUCCESS;
fail:
    for (int i = 0; i < count; ++i) {
        if (answers[i].resp != nullptr) {
            WipeBytes(answers[i].resp, strlen(answers[i].resp));
            free(answers[i].resp);
        }
    }
    free(answers);
    return PAM_CONV_ERR;
}

bool IsFile(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

std::string PamServiceFile(const PamService& service) {
    if (service.configFolder != nullptr) {
        const std::string path = std::string(service.configFolder) + "/" + service.name;
        return IsFile(path) ? path : "";
    }
    for (const char* folder : {"/etc/pam.d/", "/usr/lib/pam.d/"}) {
        const std::string path = folder + std::string(service.name);
        if (IsFile(path)) return path;
    }
    return "";
}

namespace {

// The child's memory stays in RAM where the system allows it. Locking future memory too is safe
// only without a limit: under RLIMIT_MEMLOCK it would make PAM's own allocations fail.
void LockChildMemory() {
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's shadow memory is terabytes of reservation
    struct rlimit limit;
    const bool unlimited =
        geteuid() == 0 || (getrlimit(RLIMIT_MEMLOCK, &limit) == 0 && limit.rlim_cur == RLIM_INFINITY);
    (void)mlockall(unlimited ? MCL_CURRENT | MCL_FUTURE : MCL_CURRENT);
#endif
}

struct ChildAnswer {
    char mark;
    std::string reason;
};

// The check itself, in the child: the service file, the user, then PAM.
ChildAnswer CheckWithPam(const PasswordBuffer& password, const PamService& service) {
    if (password.bytes == nullptr) return {failedMark, "no memory for the password"};
    if (PamServiceFile(service).empty()) {
        return {failedMark, std::string("PAM has no service file ") +
                                (service.configFolder != nullptr ? service.configFolder : "/etc/pam.d") + "/" +
                                service.name};
    }
    const struct passwd* user = getpwuid(getuid());
    if (user == nullptr || user->pw_name == nullptr) {
        return {failedMark, "no user name for user id " + std::to_string(getuid())};
    }
    Conversation conversation = {PasswordView(password).data(), {}};
    const struct pam_conv conv = {Converse, &conversation};
    pam_handle_t* handle = nullptr;
    int status = service.configFolder != nullptr
                     ? pam_start_confdir(service.name, user->pw_name, &conv, service.configFolder, &handle)
                     : pam_start(service.name, user->pw_name, &conv, &handle);
    if (status != PAM_SUCCESS) return {failedMark, std::string("PAM cannot start: ") + pam_strerror(handle, status)};

    ChildAnswer answer = {acceptedMark, ""};
    status = pam_authenticate(handle, 0);
    if (status == PAM_AUTH_ERR || status == PAM_CRED_INSUFFICIENT || status == PAM_MAXTRIES) {
        answer = {refusedMark, ""};
    } else if (status == PAM_USER_UNKNOWN) {
        answer = {failedMark, std::string("PAM does not know the user ") + user->pw_name};
    } else if (status != PAM_SUCCESS) {
        answer = {failedMark, std::string("PAM: ") + pam_strerror(handle, status)};
    } else {
        // The password is right. An expired password is for the next login to change; every other
        // refusal of the account keeps the lock.
        status = pam_acct_mgmt(handle, 0);
        if (status != PAM_SUCCESS && status != PAM_NEW_AUTHTOK_REQD) {
            answer = {failedMark,
                      std::string("PAM refuses the account: ") +
                          (conversation.errorText[0] != '\0' ? conversation.errorText : pam_strerror(handle, status))};
        }
    }
    pam_end(handle, status);
    return answer;
}

[[noreturn]] void RunCheck(int passwordFd, int answerFd, const PamService& service, pid_t parent) {
    // Ends with its parent; no core dump and no debugger of the same user sees the password.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    prctl(PR_SET_DUMPABLE, 0);
    LockChildMemory();

    PasswordBuffer password;
    while (password.bytes != nullptr && password.size < passwordCapacity) {
        const ssize_t got = read(passwordFd, password.bytes + password.size, passwordCapacity - password.size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        password.size += static_cast<size_t>(got);
    }
    close(passwordFd);
    const ChildAnswer answer = CheckWithPam(password, service);
    ClearPassword(password);
    std::string bytes(1, answer.mark);
    bytes += answer.reason.substr(0, reasonLimit);
    WriteAll(answerFd, bytes.data(), bytes.size());
    _exit(0);
}

// The reason as one line of printable text.
std::string OneLine(const char* bytes, size_t size) {
    std::string line(bytes, size);
    for (char& c : line) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = ' ';
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line.empty() ? "the check gave no reason" : line;
}

void Reap(pid_t child, int* status) {
    while (waitpid(child, status, 0) < 0 && errno == EINTR) {
    }
}

double MonotonicSeconds() {
    timespec time;
    clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

// Kills the check's process group (the child and what PAM modules started) and reaps the child.
void EndCheck(PasswordCheck& check) {
    kill(-check.child, SIGKILL);
    kill(check.child, SIGKILL);
    int status = 0;
    Reap(check.child, &status);
    close(check.resultFd);
    check = PasswordCheck{};
}

void CloseBoth(int fds[2]) {
    close(fds[0]);
    close(fds[1]);
}

}  // namespace

CheckStartResult StartPasswordCheck(PasswordCheck& check, PasswordBuffer& password, const PamService& service) {
    if (PasswordCheckRunning(check)) return {CheckStart::busy, ""};
    // The password goes into the pipe before the fork, and out of this process's memory: the child
    // reads it from there and has no other copy.
    int passwordPipe[2];
    if (pipe2(passwordPipe, O_CLOEXEC) != 0) {
        ClearPassword(password);
        return {CheckStart::failed, std::string("cannot start the check: ") + strerror(errno)};
    }
    const std::string_view bytes = PasswordView(password);
    WriteAll(passwordPipe[1], bytes.data(), bytes.size());  // at most 1024 bytes: never blocks
    ClearPassword(password);
    close(passwordPipe[1]);

    int answerPipe[2];
    if (pipe2(answerPipe, O_CLOEXEC) != 0) {
        const int error = errno;
        close(passwordPipe[0]);
        return {CheckStart::failed, std::string("cannot start the check: ") + strerror(error)};
    }
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        close(passwordPipe[0]);
        CloseBoth(answerPipe);
        return {CheckStart::failed, std::string("cannot start the check: ") + strerror(error)};
    }
    if (child == 0) {
        setpgid(0, 0);
        close(answerPipe[0]);
        RunCheck(passwordPipe[0], answerPipe[1], service, parent);
    }
    setpgid(child, child);  // whichever of the two comes first
    check.giveUpAt = MonotonicSeconds() + check.timeLimit;
    close(passwordPipe[0]);
    close(answerPipe[1]);
    fcntl(answerPipe[0], F_SETFL, fcntl(answerPipe[0], F_GETFL) | O_NONBLOCK);
    check.child = child;
    check.resultFd = answerPipe[0];
    return {CheckStart::started, ""};
}

bool PasswordCheckRunning(const PasswordCheck& check) {
    return check.child > 0;
}

CheckResult FinishPasswordCheck(PasswordCheck& check) {
    if (!PasswordCheckRunning(check)) return {CheckOutcome::failed, "no password check runs"};
    char answer[reasonLimit + 2];
    ssize_t got;
    do {
        got = read(check.resultFd, answer, sizeof answer);
    } while (got < 0 && errno == EINTR);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (MonotonicSeconds() < check.giveUpAt) return {CheckOutcome::running, ""};
        const double limit = check.timeLimit;
        EndCheck(check);
        char reason[96];
        std::snprintf(reason, sizeof reason, "PAM gave no answer within %g seconds", limit);
        return {CheckOutcome::failed, reason};
    }
    close(check.resultFd);
    int status = 0;
    Reap(check.child, &status);
    check = PasswordCheck{};
    if (got <= 0) {
        std::string how = "the password check ended without an answer";
        if (WIFSIGNALED(status)) how += " (signal " + std::to_string(WTERMSIG(status)) + ")";
        return {CheckOutcome::failed, how};
    }
    switch (answer[0]) {
    case acceptedMark:
        return {CheckOutcome::accepted, ""};
    case refusedMark:
        return {CheckOutcome::refused, ""};
    default:
        return {CheckOutcome::failed, OneLine(answer + 1, static_cast<size_t>(got) - 1)};
    }
}

void CancelPasswordCheck(PasswordCheck& check) {
    if (PasswordCheckRunning(check)) EndCheck(check);
}

double PasswordCheckGivesUpAt(const PasswordCheck& check) {
    return PasswordCheckRunning(check) ? check.giveUpAt : std::numeric_limits<double>::infinity();
}
