#pragma once
#include <string>
#include <vector>

#include "idle/saver_end.h"

// The one saver that corvantis-idle runs: started with its stderr on a pipe that is read as it
// comes (SaverLines: every line passed on to ours but the last), and reported once it has ended,
// with its last line.

using SaverEndedCallback = void (*)(const SaverEnd& end, const std::string& lastLine, const std::string& why);

// Starts the saver; `ended` is called once, from the main loop, when it has ended (also when it
// could not start).
void StartSaver(const std::vector<std::string>& arguments, SaverEndedCallback ended);

// Sends the running saver SIGTERM (nothing when none runs).
void StopSaver();
