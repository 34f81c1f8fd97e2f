#pragma once
#include <windows.h>

// The host layer's two window procedures of the saver window. Every message of the saver window
// passes three procedures in this order: HostWindowProc, the saver's own LogoSaverProc (logo/win32),
// and SaverDefaultProc, which ends in DefWindowProcA.

// The class procedure of the saver window, first of the three.
LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The last of the three: input becomes a close request, the password lock applies.
LRESULT CALLBACK SaverDefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Links the chain: SaverDefaultProc becomes the procedure after LogoSaverProc. Called before a
// window of the saver's class is made, so that the saver's own procedure never calls up into this
// layer by name.
void ChainSaverWindowProcs();

// The six messages of user input that can close the full-screen saver: key and system key
// presses, mouse movement and the three button presses.
bool IsCloseInput(UINT message);
