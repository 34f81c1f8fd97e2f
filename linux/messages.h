#pragma once
#include <string>

// The program's messages: one line each, on stderr, after the program's name. A function that
// fails hands its message up (made with ProgramMessage); a listener deep in an event loop, which
// has nobody to hand it to, complains at once.

inline constexpr char programName[] = "corvantis";

// How the saver's line begins when the compositor closed its connection while it ran (the reason
// follows, then ")"): corvantis-idle tells a compositor that went away from a failing saver by it.
inline constexpr char compositorGoneWords[] = "the Wayland compositor closed the connection (";

// "corvantis: " and the text that the printf-style format makes.
std::string ProgramMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same for a companion program of another name ("corvantis-idle: ...").
std::string MessageFrom(const char* program, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Writes ProgramMessage(format, ...) and a newline to stderr.
void Complain(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes a message made by ProgramMessage, and a newline, to stderr.
void ShowMessage(const std::string& message);
