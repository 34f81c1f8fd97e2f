#pragma once
// User input as the saver sees it: keyboard and button input through SendInput (it reaches the
// foreground window), pointer motion through SetCursorPos (Wine moves the X pointer).
#include <windows.h>

void PressKey(WORD virtualKey);
void PressLeftButton();
void MoveCursorTo(int x, int y);

// Moves the pointer to x,y and waits (at most timeoutMs) until the system reports it there. The first
// move of a fresh Wine session may be lost, so the move is repeated until it holds.
bool PlacePointer(int x, int y, DWORD timeoutMs = 5000);
