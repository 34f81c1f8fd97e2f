#pragma once
#include <cstddef>
#include <string_view>

// The password as it is typed, in memory of its own: one page mapped for it alone, locked into
// RAM (mlock) so that it never reaches swap, left out of core dumps and wiped in a forked child
// (madvise). When the lock is refused (RLIMIT_MEMLOCK) the buffer works all the same, unlocked.
// Every byte it held is zeroed on clear, when a check takes the password, and on destruction;
// nothing here copies the password anywhere else.
inline constexpr size_t passwordCapacity = 1024;  // bytes of UTF-8

struct PasswordBuffer {
    char* bytes = nullptr;  // passwordCapacity bytes and a NUL after the last byte held (the
                            // bytes past `size` are always zero); nullptr when no memory could be
                            // mapped
    size_t size = 0;        // bytes held
    bool locked = false;    // the page is locked into RAM

    PasswordBuffer();
    ~PasswordBuffer();
    PasswordBuffer(const PasswordBuffer&) = delete;
    PasswordBuffer& operator=(const PasswordBuffer&) = delete;
};

// Appends the UTF-8 text of one key. Refused (false, nothing changed) when the text is empty, is
// not well-formed UTF-8, holds a NUL, or would not fit whole.
bool AppendPassword(PasswordBuffer& password, std::string_view utf8);

// Removes the last character, all the bytes of its UTF-8 sequence. False when there is none.
bool RemoveLastCharacter(PasswordBuffer& password);

// Zeroes every byte and empties the buffer.
void ClearPassword(PasswordBuffer& password);

// Characters held (not bytes).
size_t PasswordCharacters(const PasswordBuffer& password);

// The bytes held, for the check, followed by a NUL; valid until the buffer next changes.
std::string_view PasswordView(const PasswordBuffer& password);

// Zeroes `size` bytes at `bytes` in a way the compiler keeps even when the memory is freed next.
void WipeBytes(void* bytes, size_t size);
