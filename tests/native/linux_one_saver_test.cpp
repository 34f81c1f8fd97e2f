#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "linux/one_saver.h"

namespace {

TEST(OneSaver, TheLockFileIsNamedAfterTheDisplayInTheRuntimeFolder) {
    EXPECT_EQ(SaverClaimPath("/run/user/1000", "wayland-1"), "/run/user/1000/corvantis-saver-wayland-1.lock");
    EXPECT_EQ(SaverClaimPath("/run/user/1000/", nullptr), "/run/user/1000/corvantis-saver-wayland-0.lock");
    EXPECT_EQ(SaverClaimPath("/run/user/1000", "/tmp/w/socket"), "/run/user/1000/corvantis-saver-_tmp_w_socket.lock");
    EXPECT_EQ(SaverClaimPath(nullptr, "wayland-1"), "");
    EXPECT_EQ(SaverClaimPath("relative", "wayland-1"), "");
}

// A display given as the whole path of a socket in the runtime folder is the display of that name:
// two savers started one way and the other share one lock.
TEST(OneSaver, ADisplayGivenByItsPathIsTheDisplayOfItsName) {
    char folder[] = "/tmp/corvantis-one-saver-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string named = SaverClaimPath(folder, "wayland-1");
    EXPECT_EQ(SaverClaimPath(folder, (std::string(folder) + "/wayland-1").c_str()), named);
    EXPECT_EQ(SaverClaimPath(folder, (std::string(folder) + "//./wayland-1").c_str()), named);
    EXPECT_EQ(SaverClaimPath((std::string(folder) + "/").c_str(), (std::string(folder) + "/wayland-1").c_str()),
              SaverClaimPath((std::string(folder) + "/").c_str(), "wayland-1"));
    EXPECT_NE(SaverClaimPath(folder, "/elsewhere/wayland-1"), named);
    rmdir(folder);
}

// A second taker in another process finds the lock taken; once the first process has ended (in
// any way), the lock is free again.
TEST(OneSaver, OneHolderAtATimeAndNothingStaleAfterIt) {
    char folder[] = "/tmp/corvantis-one-saver-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = SaverClaimPath(folder, "wayland-9");
    int toChild[2];
    int fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        close(toChild[1]);
        const char held = ClaimSaver(path) == SaverClaim::held ? 'h' : 'x';
        (void)!write(fromChild[1], &held, 1);
        char any;
        (void)!read(toChild[0], &any, 1);  // holds the lock until the test lets it end
        _exit(0);
    }
    char held = 0;
    ASSERT_EQ(read(fromChild[0], &held, 1), 1);
    EXPECT_EQ(held, 'h');
    EXPECT_EQ(ClaimSaver(path), SaverClaim::taken);
    close(toChild[1]);
    int status = 0;
    waitpid(holder, &status, 0);
    EXPECT_EQ(ClaimSaver(path), SaverClaim::held);
    EXPECT_EQ(ClaimSaver(""), SaverClaim::unknown);
    unlink(path.c_str());
    rmdir(folder);
}

}  // namespace
