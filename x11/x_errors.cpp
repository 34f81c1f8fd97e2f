#include "x11/x_errors.h"

#include <cstdio>
#include <cstdlib>

XErrorRecord xErrors = {0, 0};

namespace {

int RecordError(Display*, XErrorEvent* event) {
    ++xErrors.count;
    xErrors.lastCode = event->error_code;
    return 0;
}

int LoseConnection(Display*) {
    std::fputs("corvantis: lost the connection to the X server\n", stderr);
    std::_Exit(1);
}

}  // namespace

void InstallXErrorHandlers() {
    XSetErrorHandler(RecordError);
    XSetIOErrorHandler(LoseConnection);
}
