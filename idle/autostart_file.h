#pragma once
#include <string>

#include "autostart/idle_options.h"

// Writes the login entry that runs corvantis-idle (`self`) with the options given, replacing an
// older one in one step; or removes it (no entry is no fault). False with one line in `message`.
bool WriteAutostartEntry(const std::string& self, const IdleOptions& options, std::string& message);
bool RemoveAutostartEntry(std::string& message);
