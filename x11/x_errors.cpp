/*
 * Installs Xlib handlers that count protocol errors into xErrors, keeping the last code, and end
 * with status 1 when the server connection is lost.
 */
#include "x11/x_errors.h"

#include <cstdlib>

#include "linux/messages.h"

XErrorRecord xErrors = {0, 0};

namespace {

int RecordError(Display*, XErrorEvent* event) {
    ++xErrors.count;
    xErrors.lastCode = event->error_code;
    return 0;
}

int LoseConnection(Display*) {
    Complain("lost the connection to the X server");
    // _Exit skips atexit handlers and static destructors.
    std::_Exit(1);
}

}  // namespace

void InstallXErrorHandlers() {
    XSetErrorHandler(RecordError);
    XSetIOErrorHandler(LoseConnection);
}
