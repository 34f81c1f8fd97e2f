#pragma once
#include <windows.h>

#include <cstdint>

// The saver window's chain of three window procedures, declared here, below both layers that
// define them: the host layer (host/win32) and the saver's own (logo/win32) call each other only
// through these declarations.

// The class procedure of the saver window: the host layer, first of the three.
LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The saver's own window procedure, between the host layer and SaverDefaultProc.
LRESULT CALLBACK LogoSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The last layer before DefWindowProcA: input becomes a close request, the password lock applies.
LRESULT CALLBACK SaverDefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The six messages of user input that can close the full-screen saver: key and system key
// presses, mouse movement and the three button presses.
bool IsCloseInput(UINT message);

// The saver's own state that the host layer reads: a preview (1) or full screen (0), and the
// frame timer (0 while none runs).
extern int32_t isPreview;
extern UINT_PTR frameTimer;
