#include "idle/saver_process.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixinputstream.h>
#include <glib-unix.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

struct Running {
    GSubprocess* process = nullptr;
    int errorFd = -1;
    guint errorSource = 0;
    SaverLines lines;
    SaverEndedCallback ended = nullptr;
} saver;

void Show(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) std::fprintf(stderr, "%s\n", line.c_str());
}

// Reads what the pipe holds now; false at its end (or on an error).
bool ReadErrors() {
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(saver.errorFd, buffer, sizeof buffer);
        if (count > 0) {
            Show(saver.lines.Feed(std::string(buffer, static_cast<size_t>(count))));
            continue;
        }
        return count < 0 && errno == EAGAIN;
    }
}

gboolean ErrorsReady(gint, GIOCondition, gpointer) {
    if (ReadErrors()) return G_SOURCE_CONTINUE;
    saver.errorSource = 0;
    return G_SOURCE_REMOVE;
}

void Ended(GObject*, GAsyncResult*, gpointer) {
    // What the saver wrote before it ended is in the pipe by now; a program that it started (a
    // screen lock) may hold the pipe open for longer, so the reading stops here.
    ReadErrors();
    if (saver.errorSource != 0) g_source_remove(saver.errorSource);
    saver.errorSource = 0;
    SaverEnd end;
    end.exited = g_subprocess_get_if_exited(saver.process);
    end.status = end.exited ? g_subprocess_get_exit_status(saver.process) : 0;
    end.signal = g_subprocess_get_if_signaled(saver.process) ? g_subprocess_get_term_sig(saver.process) : 0;
    std::vector<std::string> toShow;
    const std::string last = saver.lines.Finish(toShow);
    Show(toShow);
    g_clear_object(&saver.process);
    saver.errorFd = -1;
    saver.ended(end, last, std::string());
}

}  // namespace

void StartSaver(const std::vector<std::string>& arguments, SaverEndedCallback ended) {
    saver.ended = ended;
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    GError* error = nullptr;
    saver.process = g_subprocess_newv(argv.data(), G_SUBPROCESS_FLAGS_STDERR_PIPE, &error);
    if (saver.process == nullptr) {
        SaverEnd end;
        end.started = false;
        const std::string why = error->message;
        g_error_free(error);
        ended(end, std::string(), why);
        return;
    }
    GInputStream* errors = g_subprocess_get_stderr_pipe(saver.process);
    saver.errorFd = g_unix_input_stream_get_fd(G_UNIX_INPUT_STREAM(errors));
    fcntl(saver.errorFd, F_SETFL, fcntl(saver.errorFd, F_GETFL) | O_NONBLOCK);
    saver.errorSource =
        g_unix_fd_add(saver.errorFd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), ErrorsReady, nullptr);
    g_subprocess_wait_async(saver.process, nullptr, Ended, nullptr);
}

void StopSaver() {
    // kill at once, not g_subprocess_send_signal, which sends it later from GLib's worker thread:
    // a program that ends right after asking would never send it. The identifier is there until
    // the process has been reaped, so no other process gets the signal.
    const char* pid = saver.process != nullptr ? g_subprocess_get_identifier(saver.process) : nullptr;
    if (pid != nullptr) kill(static_cast<pid_t>(std::atoi(pid)), SIGTERM);
}
