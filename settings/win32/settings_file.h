#pragma once
#include <cstdint>

#include "settings/saver_settings.h"

// The Windows saver's process-wide settings. Filled from the settings file once per saver window
// and once per opening of the configuration dialog; read by the frame renderer. It starts with the
// default values, but every user loads the file first.
extern SaverSettings saverSettings;

// Fills saverSettings from "CorvantisZireRE.ini" (section "Setting"), defaults for missing keys.
void LoadSaverSettings();
// Writes the four keys as signed decimal text.
void SaveSaverSettings(int32_t speed, int32_t xOffset, int32_t yOffset, int32_t margin);
