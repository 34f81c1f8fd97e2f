/*
 * Keeps a password in one anonymous private mapping, sized in whole pages to hold passwordCapacity
 * bytes plus a NUL. The mapping is locked in memory when mlock succeeds, and the buffer is edited
 * only as whole UTF-8 characters. An append is accepted only if it is well-formed UTF-8 with no
 * NUL and fits whole. A removal drops the last lead byte together with its continuation bytes, and
 * every byte given up is wiped with explicit_bzero. If the mapping fails, bytes stays null and the
 * other functions refuse or return empty.
 */
#include "unlock/password_buffer.h"

#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

size_t MappedSize() {
    const long page = sysconf(_SC_PAGESIZE);
    const size_t pageSize = page > 0 ? static_cast<size_t>(page) : 4096;
    // Rounds capacity plus the NUL up to whole pages. With 4096-byte pages, a capacity of 4095
    // needs 4096 bytes and takes one page, while a capacity of 4096 needs 4097 and takes two.
    return (passwordCapacity + 1 + pageSize - 1) / pageSize * pageSize;  // and the NUL
}

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Whether `text` is well-formed UTF-8 (no overlong form, no surrogate, nothing past U+10FFFF)
// with no NUL.
bool IsCleanUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        // Limits on the second byte. After E0 it must be A0..BF and after F0 it must be 90..BF,
        // which rejects overlong forms. ED stops at 9F, which rejects surrogates, and F4 stops at
        // 8F, which keeps the value at or below U+10FFFF.
        unsigned int low = 0x80, high = 0xBF;  // the range of the second byte
        if (lead == 0) return false;
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // A sequence cut short by the end of the text is rejected before any of its bytes are
        // read.
        if (text.size() - i < length) return false;
        for (size_t k = 1; k < length; ++k) {
            const unsigned char byte = static_cast<unsigned char>(text[i + k]);
            if (k == 1 ? byte < low || byte > high : !IsContinuation(byte)) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

void WipeBytes(void* bytes, size_t size) {
    if (bytes != nullptr && size > 0) explicit_bzero(bytes, size);
}

PasswordBuffer::PasswordBuffer() {
    void* page = mmap(nullptr, MappedSize(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) return;
    bytes = static_cast<char*>(page);
    // locked records whether mlock succeeded, so the destructor calls munlock only in that case.
    locked = mlock(page, MappedSize()) == 0;
    // Best effort, each on its own: no core dump holds it, and a forked child gets zeroes.
    (void)madvise(page, MappedSize(), MADV_DONTDUMP);
    (void)madvise(page, MappedSize(), MADV_WIPEONFORK);
}

PasswordBuffer::~PasswordBuffer() {
    if (bytes == nullptr) return;
    // Only the capacity bytes are wiped, because these functions never write the NUL slot past
    // them.
    WipeBytes(bytes, passwordCapacity);
    if (locked) munlock(bytes, MappedSize());
    munmap(bytes, MappedSize());
}

bool AppendPassword(PasswordBuffer& password, std::string_view utf8) {
    if (password.bytes == nullptr || utf8.empty() || !IsCleanUtf8(utf8)) return false;
    // Because size never exceeds capacity, the subtraction cannot wrap. An append that does not
    // fit whole is refused, not truncated.
    if (utf8.size() > passwordCapacity - password.size) return false;
    memcpy(password.bytes + password.size, utf8.data(), utf8.size());
    password.size += utf8.size();
    return true;
}

bool RemoveLastCharacter(PasswordBuffer& password) {
    if (password.size == 0) return false;
    size_t end = password.size;
    // Steps back over continuation bytes to the lead byte. For example, "aé" (61 C3 A9) with size
    // 3 stops at index 1 and wipes 2 bytes, leaving size 1.
    do {
        --end;
    } while (end > 0 && IsContinuation(static_cast<unsigned char>(password.bytes[end])));
    WipeBytes(password.bytes + end, password.size - end);
    password.size = end;
    return true;
}

void ClearPassword(PasswordBuffer& password) {
    if (password.bytes != nullptr) WipeBytes(password.bytes, passwordCapacity);
    password.size = 0;
}

// Counts only non-continuation bytes. Since appends are well-formed, this gives one per character.
size_t PasswordCharacters(const PasswordBuffer& password) {
    size_t count = 0;
    for (size_t i = 0; i < password.size; ++i) {
        if (!IsContinuation(static_cast<unsigned char>(password.bytes[i]))) ++count;
    }
    return count;
}

std::string_view PasswordView(const PasswordBuffer& password) {
    if (password.bytes == nullptr) return {};
    return std::string_view(password.bytes, password.size);
}
