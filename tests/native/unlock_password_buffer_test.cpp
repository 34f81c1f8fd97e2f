#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "unlock/password_buffer.h"

namespace {

// Every character form that xkb hands over: one to four bytes of UTF-8.
constexpr std::string_view a = "a";                    // 1 byte
constexpr std::string_view eAcute = "\xC3\xA9";        // é, 2 bytes
constexpr std::string_view euro = "\xE2\x82\xAC";      // €, 3 bytes
constexpr std::string_view clef = "\xF0\x9D\x84\x9E";  // 𝄞, 4 bytes

TEST(UnlockPasswordBuffer, BackspaceRemovesOneWholeCharacterOfAnyLength) {
    PasswordBuffer password;
    for (std::string_view c : {a, eAcute, euro, clef, a}) ASSERT_TRUE(AppendPassword(password, c));
    EXPECT_EQ(PasswordCharacters(password), 5u);
    EXPECT_EQ(password.size, 11u);
    const struct {
        std::string_view left;
        size_t characters;
    } steps[] = {{"a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E", 4},
                 {"a\xC3\xA9\xE2\x82\xAC", 3},
                 {"a\xC3\xA9", 2},
                 {"a", 1},
                 {"", 0}};
    for (const auto& step : steps) {
        ASSERT_TRUE(RemoveLastCharacter(password));
        EXPECT_EQ(PasswordView(password), step.left);
        EXPECT_EQ(PasswordCharacters(password), step.characters);
        // The view always ends in a NUL, for PAM.
        EXPECT_EQ(PasswordView(password).data()[step.left.size()], '\0');
    }
    EXPECT_FALSE(RemoveLastCharacter(password));
    EXPECT_EQ(PasswordCharacters(password), 0u);
}

// A key's text is taken whole or not at all: malformed UTF-8 and NULs never reach PAM, and a
// character that would not fit is refused without touching what is there.
TEST(UnlockPasswordBuffer, RefusesWhatIsNotCleanUtf8AndWhatDoesNotFit) {
    PasswordBuffer password;
    ASSERT_TRUE(AppendPassword(password, "x"));
    for (std::string_view bad :
         {std::string_view(), std::string_view("\0", 1), std::string_view("a\0b", 3), std::string_view("\x80"),
          std::string_view("\xC3"), std::string_view("\xC0\xAF"), std::string_view("\xED\xA0\x80"),
          std::string_view("\xF4\x90\x80\x80"), std::string_view("\xE2\x82"), std::string_view("\xFF")}) {
        EXPECT_FALSE(AppendPassword(password, bad)) << "bytes: " << bad.size();
        EXPECT_EQ(PasswordView(password), "x");
    }

    ClearPassword(password);
    const std::string full(passwordCapacity - 2, 'p');
    ASSERT_TRUE(AppendPassword(password, full));
    EXPECT_FALSE(AppendPassword(password, euro));  // 3 bytes into 2 left
    EXPECT_TRUE(AppendPassword(password, eAcute));
    EXPECT_EQ(password.size, passwordCapacity);
    EXPECT_FALSE(AppendPassword(password, a));
    EXPECT_EQ(PasswordCharacters(password), passwordCapacity - 1);
    EXPECT_EQ(PasswordView(password).data()[passwordCapacity], '\0');
    ASSERT_TRUE(RemoveLastCharacter(password));
    EXPECT_TRUE(AppendPassword(password, a));
}

// The bytes are zeroed where they lay, not just forgotten: a view taken before a clear or a
// backspace sees zeroes there afterwards, and so does the whole capacity.
TEST(UnlockPasswordBuffer, ClearAndBackspaceZeroTheBytesTheyDrop) {
    PasswordBuffer password;
    ASSERT_TRUE(AppendPassword(password, "secret"));
    ASSERT_TRUE(AppendPassword(password, clef));
    const std::string_view before = PasswordView(password);
    ASSERT_TRUE(RemoveLastCharacter(password));
    EXPECT_EQ(before.substr(0, 6), "secret");
    EXPECT_EQ(before.substr(6), std::string(4, '\0'));

    ClearPassword(password);
    EXPECT_EQ(password.size, 0u);
    EXPECT_EQ(PasswordView(password), "");
    EXPECT_EQ(std::string_view(password.bytes, passwordCapacity), std::string(passwordCapacity, '\0'));
}

// A forked child (the check's) finds the buffer's page zeroed, not a copy of the password.
TEST(UnlockPasswordBuffer, AForkedChildSeesNoPassword) {
    PasswordBuffer password;
    ASSERT_TRUE(AppendPassword(password, "hunter2"));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool zero = true;
        for (size_t i = 0; i < passwordCapacity; ++i) zero = zero && password.bytes[i] == '\0';
        _exit(zero ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child saw the password's bytes";
    EXPECT_EQ(PasswordView(password), "hunter2");
}

// Where mlock is refused (no RLIMIT_MEMLOCK left, and no privilege to pass it), the buffer works
// all the same, unlocked. Run in a child, which may lower its limit for good.
TEST(UnlockPasswordBuffer, WorksUnlockedWhereMlockIsRefused) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Dropping root would take the privilege that passes the limit; without root, lowering
        // the limit to 0 is enough.
        if (geteuid() == 0 && setuid(65534) != 0) _exit(3);
        const struct rlimit none = {0, 0};
        if (setrlimit(RLIMIT_MEMLOCK, &none) != 0) _exit(4);
        PasswordBuffer password;
#if !defined(__SANITIZE_ADDRESS__)  // AddressSanitizer makes mlock a no-op that succeeds
        if (password.locked) _exit(5);
#endif
        if (!AppendPassword(password, "ab") || !RemoveLastCharacter(password) || PasswordView(password) != "a")
            _exit(6);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
