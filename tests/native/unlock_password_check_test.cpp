#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>

#include "unlock/password_check.h"

namespace {

// The longest any wait here may take; the checks answer far sooner.
constexpr int boundMilliseconds = 60000;

bool BecomesReadable(int fd, int milliseconds) {
    struct pollfd watch = {fd, POLLIN, 0};
    int ready;
    do {
        ready = poll(&watch, 1, milliseconds);
    } while (ready < 0 && errno == EINTR);
    return ready == 1;
}

// A private PAM configuration folder with one service file per case, and a folder for the
// programs that pam_exec runs in some of them.
class UnlockPasswordCheck : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/corvantis-pam-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        gate = folder + "/go";
        // A fallback that lets everybody in: no check may ever reach it.
        Write("other", "auth required pam_permit.so\naccount required pam_permit.so\n");
        Write("permit", "auth required pam_permit.so\naccount required pam_permit.so\n");
        Write("deny", "auth required pam_deny.so\naccount required pam_permit.so\n");
        Write("account-deny", "auth required pam_permit.so\naccount requisite pam_deny.so\n");
        // Accepts exactly one password: pam_exec hands the password it asked for to the program.
        Write("exact.sh",
              "#!/bin/bash\nIFS= read -r -d '' typed\n[ \"$typed\" = 'p\xC3\xA4ss w\xC3\xB6rd \xE2\x82\xAC' ]\n", 0755);
        Write("exact", "auth [success=1 default=ignore] pam_exec.so quiet expose_authtok " + folder +
                           "/exact.sh\nauth requisite pam_deny.so\nauth required pam_permit.so\n"
                           "account required pam_permit.so\n");
        // Answers only once the test makes the gate file (or after a minute, refusing).
        Write("gate.sh",
              "#!/bin/bash\nfor i in $(seq 6000); do [ -e '" + gate + "' ] && exit 0; sleep 0.01; done\nexit 1\n",
              0755);
        Write("gated", "auth required pam_exec.so quiet " + folder + "/gate.sh\naccount required pam_permit.so\n");
    }

    void TearDown() override {
        OpenGate();  // lets a gate program that outlived its check end
        std::string command = "rm -rf '" + folder + "'";
        EXPECT_EQ(system(command.c_str()), 0);
    }

    void Write(const std::string& name, const std::string& text, mode_t mode = 0644) {
        const std::string path = folder + "/" + name;
        std::ofstream(path) << text;
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
    }

    void OpenGate() { std::ofstream(gate) << ""; }

    PamService Service(const char* name) const { return {name, folder.c_str()}; }

    CheckResult Check(const char* service, std::string_view typed) {
        PasswordBuffer password;
        EXPECT_TRUE(AppendPassword(password, typed));
        PasswordCheck check;
        const CheckStartResult start = StartPasswordCheck(check, password, Service(service));
        EXPECT_EQ(start.start, CheckStart::started) << start.reason;
        // The check took the password: nothing of it is left in the buffer.
        EXPECT_EQ(password.size, 0u);
        EXPECT_EQ(std::string_view(password.bytes, passwordCapacity), std::string(passwordCapacity, '\0'));
        if (start.start != CheckStart::started) return {CheckOutcome::failed, start.reason};
        EXPECT_TRUE(BecomesReadable(check.resultFd, boundMilliseconds));
        const CheckResult result = FinishPasswordCheck(check);
        EXPECT_FALSE(PasswordCheckRunning(check));
        return result;
    }

    std::string folder;
    std::string gate;
};

TEST_F(UnlockPasswordCheck, OutcomesOfTheServices) {
    const struct {
        const char* service;
        CheckOutcome outcome;
        const char* reasonHolds;  // with failed
    } cases[] = {
        {"permit", CheckOutcome::accepted, ""},
        {"deny", CheckOutcome::refused, ""},
        // The right password on an account that PAM refuses: no unlock, and no "wrong password".
        {"account-deny", CheckOutcome::failed, "PAM refuses the account"},
        // A missing service file never falls back to "other" (here one that lets everybody in).
        {"corvantis", CheckOutcome::failed, "PAM has no service file "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.service);
        const CheckResult result = Check(c.service, "secret");
        EXPECT_EQ(result.outcome, c.outcome) << result.reason;
        EXPECT_NE(result.reason.find(c.reasonHolds), std::string::npos) << result.reason;
        EXPECT_EQ(result.reason.find('\n'), std::string::npos);
    }
    EXPECT_NE(Check("corvantis", "secret").reason.find(folder + "/corvantis"), std::string::npos)
        << "the reason names the file that is missing";
    // What the program asks before it locks.
    EXPECT_EQ(PamServiceFile(Service("permit")), folder + "/permit");
    EXPECT_EQ(PamServiceFile(Service("corvantis")), "");
}

// The conversation hands PAM the typed bytes exactly, UTF-8 and spaces included.
TEST_F(UnlockPasswordCheck, PamGetsExactlyThePasswordTyped) {
    EXPECT_EQ(Check("exact", "p\xC3\xA4ss w\xC3\xB6rd \xE2\x82\xAC").outcome, CheckOutcome::accepted);
    for (std::string_view wrong : {"p\xC3\xA4ss w\xC3\xB6rd", "p\xC3\xA4ss w\xC3\xB6rd \xE2\x82\xAC ", "x"}) {
        EXPECT_EQ(Check("exact", wrong).outcome, CheckOutcome::refused);
    }
}

// While a check runs, its descriptor stays quiet, Finish waits for nothing, and a second start is
// refused without taking the second password; the answer comes once PAM has one.
TEST_F(UnlockPasswordCheck, OneCheckAtATimeAndNoWaitingForIt) {
    PasswordBuffer password;
    ASSERT_TRUE(AppendPassword(password, "first"));
    PasswordCheck check;
    ASSERT_EQ(StartPasswordCheck(check, password, Service("gated")).start, CheckStart::started);
    EXPECT_TRUE(PasswordCheckRunning(check));
    EXPECT_FALSE(BecomesReadable(check.resultFd, 0));
    EXPECT_EQ(FinishPasswordCheck(check).outcome, CheckOutcome::running);

    PasswordBuffer second;
    ASSERT_TRUE(AppendPassword(second, "second"));
    EXPECT_EQ(StartPasswordCheck(check, second, Service("permit")).start, CheckStart::busy);
    EXPECT_EQ(PasswordView(second), "second") << "a refused start leaves the password where it was";

    OpenGate();
    ASSERT_TRUE(BecomesReadable(check.resultFd, boundMilliseconds));
    const pid_t child = check.child;
    EXPECT_EQ(FinishPasswordCheck(check).outcome, CheckOutcome::accepted);
    EXPECT_FALSE(PasswordCheckRunning(check));
    EXPECT_EQ(waitpid(child, nullptr, WNOHANG), -1) << "the child was reaped";
    EXPECT_EQ(StartPasswordCheck(check, second, Service("permit")).start, CheckStart::started);
    ASSERT_TRUE(BecomesReadable(check.resultFd, boundMilliseconds));
    EXPECT_EQ(FinishPasswordCheck(check).outcome, CheckOutcome::accepted);
}

// A child that dies before it answers is a failure, never an unlock.
TEST_F(UnlockPasswordCheck, AChildThatDiesIsAFailure) {
    PasswordBuffer password;
    ASSERT_TRUE(AppendPassword(password, "secret"));
    PasswordCheck check;
    ASSERT_EQ(StartPasswordCheck(check, password, Service("gated")).start, CheckStart::started);
    ASSERT_EQ(kill(check.child, SIGKILL), 0);
    ASSERT_TRUE(BecomesReadable(check.resultFd, boundMilliseconds));
    const CheckResult result = FinishPasswordCheck(check);
    EXPECT_EQ(result.outcome, CheckOutcome::failed);
    EXPECT_NE(result.reason.find("without an answer"), std::string::npos) << result.reason;
    EXPECT_NE(result.reason.find("signal 9"), std::string::npos) << result.reason;
    EXPECT_FALSE(PasswordCheckRunning(check));
}

// A check that PAM never answers is given up at its time limit as a failure, never an unlock; the
// loop learns when to look again from PasswordCheckGivesUpAt.
TEST_F(UnlockPasswordCheck, ACheckWithoutAnAnswerIsGivenUpAtItsLimit) {
    PasswordBuffer password;
    ASSERT_TRUE(AppendPassword(password, "secret"));
    PasswordCheck check;
    check.timeLimit = 0.2;
    ASSERT_EQ(StartPasswordCheck(check, password, Service("gated")).start, CheckStart::started);
    const double givesUpAt = PasswordCheckGivesUpAt(check);
    EXPECT_LT(givesUpAt, std::numeric_limits<double>::infinity());
    CheckResult result;
    for (int round = 0; round < boundMilliseconds / 10 && result.outcome == CheckOutcome::running; ++round) {
        BecomesReadable(check.resultFd, 10);
        result = FinishPasswordCheck(check);
    }
    EXPECT_EQ(result.outcome, CheckOutcome::failed);
    EXPECT_EQ(result.reason, "PAM gave no answer within 0.2 seconds");
    EXPECT_FALSE(PasswordCheckRunning(check));
    EXPECT_EQ(PasswordCheckGivesUpAt(check), std::numeric_limits<double>::infinity());
}

// At exit a running check is killed and reaped at once; then nothing runs, and a new check may start.
TEST_F(UnlockPasswordCheck, CancelEndsARunningCheck) {
    PasswordBuffer password;
    ASSERT_TRUE(AppendPassword(password, "secret"));
    PasswordCheck check;
    ASSERT_EQ(StartPasswordCheck(check, password, Service("gated")).start, CheckStart::started);
    const pid_t child = check.child;
    const int fd = check.resultFd;
    CancelPasswordCheck(check);
    EXPECT_FALSE(PasswordCheckRunning(check));
    EXPECT_EQ(waitpid(child, nullptr, WNOHANG), -1) << "the child was reaped";
    EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "the descriptor was closed";
    CancelPasswordCheck(check);  // nothing runs: nothing happens
    EXPECT_EQ(FinishPasswordCheck(check).outcome, CheckOutcome::failed);

    ASSERT_TRUE(AppendPassword(password, "again"));
    ASSERT_EQ(StartPasswordCheck(check, password, Service("permit")).start, CheckStart::started);
    ASSERT_TRUE(BecomesReadable(check.resultFd, boundMilliseconds));
    EXPECT_EQ(FinishPasswordCheck(check).outcome, CheckOutcome::accepted);
}

}  // namespace
