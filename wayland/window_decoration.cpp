#include "wayland/window_decoration.h"

#include <libdecor.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "linux/messages.h"
#include "wayland/library_messages.h"

namespace {

// libdecor's error callback names only the context: the program's one frame is found here.
WindowDecoration* current = nullptr;

void OnLibdecorError(libdecor*, libdecor_error, const char* message) {
    Complain("window decorations failed: %s", message != nullptr ? message : "(no message)");
    if (current != nullptr) current->events.fault(current->events.data);
}

// libdecor's tables end in reserved fields: value-initialized, then the handlers set by name.
libdecor_interface contextInterface = [] {
    libdecor_interface table{};
    table.error = OnLibdecorError;
    return table;
}();

// The content size comes without the decorations; none (or one smaller than the decorations)
// leaves the choice to the window. The state committed back is the size the window took.
void OnOwnDecorationConfigure(libdecor_frame* frame, libdecor_configuration* configuration, void* data) {
    WindowDecoration& window = *static_cast<WindowDecoration*>(data);
    int width = 0;
    int height = 0;
    if (!libdecor_configuration_get_content_size(configuration, frame, &width, &height)) width = height = 0;
    const ContentSize taken = window.events.configure(window.events.data, width, height);
    libdecor_state* state = libdecor_state_new(taken.width, taken.height);
    libdecor_frame_commit(frame, state, configuration);
    libdecor_state_free(state);
}

void OnOwnDecorationClose(libdecor_frame*, void* data) {
    WindowDecoration& window = *static_cast<WindowDecoration*>(data);
    window.events.close(window.events.data);
}

// The decorations are synchronized subsurfaces: their new look shows with the surface's commit.
void OnOwnDecorationCommit(libdecor_frame*, void* data) {
    wl_surface_commit(static_cast<WindowDecoration*>(data)->surface);
}

void OnDismissPopup(libdecor_frame*, const char*, void*) {}

libdecor_frame_interface frameInterface = [] {
    libdecor_frame_interface table{};
    table.configure = OnOwnDecorationConfigure;
    table.close = OnOwnDecorationClose;
    table.commit = OnOwnDecorationCommit;
    table.dismiss_popup = OnDismissPopup;
    return table;
}();

// Everything in `fd` from its start.
std::string ReadAll(int fd) {
    std::string text;
    char chunk[4096];
    off_t at = 0;
    for (ssize_t got; (got = pread(fd, chunk, sizeof chunk, at)) > 0; at += got) {
        text.append(chunk, static_cast<size_t>(got));
    }
    return text;
}

// libdecor_new loads the plugin and says on stderr, in as many lines as it likes, when it finds
// none. What it writes meanwhile is held back: the protocol log (WAYLAND_DEBUG) goes on to stderr
// as it was, and libdecor's own last line becomes the program's one line.
libdecor* StartLibdecor(wl_display* display) {
    std::fflush(stderr);
    const int kept = dup(STDERR_FILENO);
    const int sink = memfd_create("libdecor-messages", MFD_CLOEXEC);
    if (kept < 0 || sink < 0 || dup2(sink, STDERR_FILENO) < 0) {
        if (kept >= 0) close(kept);
        if (sink >= 0) close(sink);
        return libdecor_new(display, &contextInterface);
    }
    libdecor* context = libdecor_new(display, &contextInterface);
    std::fflush(stderr);
    dup2(kept, STDERR_FILENO);
    close(kept);
    const LibraryMessages said = SortLibraryMessages(ReadAll(sink));
    close(sink);
    std::fputs(said.protocolLog.c_str(), stderr);
    if (!said.lastOwnLine.empty()) Complain("window decorations: libdecor says: %s", said.lastOwnLine.c_str());
    return context;
}

}  // namespace

WindowDecoration* DecorateWindow(wl_display* display, wl_surface* surface, const char* title, const char* appId,
                                 const DecorationEvents& events) {
    libdecor* context = StartLibdecor(display);
    if (context == nullptr) return nullptr;
    auto* window = new WindowDecoration{context, nullptr, surface, events};
    window->frame = libdecor_decorate(context, surface, &frameInterface, window);
    if (window->frame == nullptr) {
        libdecor_unref(context);
        delete window;
        return nullptr;
    }
    current = window;
    libdecor_frame_set_title(window->frame, title);
    libdecor_frame_set_app_id(window->frame, appId);
    libdecor_frame_map(window->frame);
    return window;
}

void DestroyDecoration(WindowDecoration* window) {
    if (window == nullptr) return;
    if (current == window) current = nullptr;
    libdecor_frame_unref(window->frame);
    libdecor_unref(window->context);
    delete window;
}
