#include "wayland/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

namespace {

void OnBufferRelease(void* data, wl_buffer*) {
    static_cast<ShmBuffer*>(data)->busy = false;
}

const wl_buffer_listener bufferListener = {.release = OnBufferRelease};

}  // namespace

bool CreateShmBuffer(wl_shm* shm, int32_t width, int32_t height, ShmBuffer& buffer) {
    buffer = ShmBuffer{};
    const int32_t stride = width * 4;
    const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
    const int fd = memfd_create("corvantis-frame", MFD_CLOEXEC);
    if (fd < 0) return false;
    int grown;
    do grown = ftruncate(fd, static_cast<off_t>(bytes));
    while (grown < 0 && errno == EINTR);
    void* memory = grown == 0 ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    if (memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    // A fresh memfd reads as zeros: the buffer starts black.
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
    buffer.buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(buffer.buffer, &bufferListener, &buffer);
    buffer.memory = memory;
    buffer.bytes = bytes;
    buffer.pixels = {static_cast<uint32_t*>(memory), width, height, width};
    SizeTileMarks(buffer.behind, width, height);
    return true;
}

void DestroyShmBuffer(ShmBuffer& buffer) {
    if (buffer.buffer != nullptr) wl_buffer_destroy(buffer.buffer);
    if (buffer.memory != nullptr) munmap(buffer.memory, buffer.bytes);
    buffer = ShmBuffer{};
}
