#pragma once
#include <windows.h>

#include <cstdint>

// The saver's own window procedure, the middle one of the saver window's chain: the host's class
// procedure hands it every message it does not end itself, and it hands every message it does not
// handle to the procedure named by SetLogoNextProc.
LRESULT CALLBACK LogoSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The procedure after LogoSaverProc: the host's default procedure, named by the layer that makes the
// saver window before it makes one. DefWindowProcA until then.
void SetLogoNextProc(WNDPROC next);

// The saver's own state: a preview (1) or full screen (0), and the frame timer (0 while none
// runs). isPreview is set before the window is made, from the command line's preview scan.
extern int32_t isPreview;
extern UINT_PTR frameTimer;
