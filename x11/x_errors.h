#pragma once
#include <X11/Xlib.h>

// Protocol errors are recorded instead of ending the program: the window the hack draws on may be
// destroyed by its owner at any moment, and a missing window or extension is reported to the user
// as a one-line message. A lost connection ends the program with status 1.
struct XErrorRecord {
    int count;               // protocol errors seen since the handlers were installed
    unsigned char lastCode;  // error code of the last one
};

extern XErrorRecord xErrors;

void InstallXErrorHandlers();
