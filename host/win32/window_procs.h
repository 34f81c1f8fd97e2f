#pragma once
#include <windows.h>

// The class procedure of the saver window: the host layer, first of the three.
LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The last layer before DefWindowProcA: input becomes a close request, the password lock applies.
LRESULT CALLBACK SaverDefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The six messages of user input that can close the full-screen saver: key and system key
// presses, mouse movement and the three button presses.
bool IsCloseInput(UINT message);
