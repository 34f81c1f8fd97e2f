#pragma once
#include <cstdint>

#include "settings/saver_settings.h"

// The Windows saver's process-wide settings. Filled from the settings file once per saver window
// and once per opening of the configuration dialog; read by the frame renderer. It starts with the
// default values, but every user loads the file first.
extern SaverSettings saverSettings;

// Fills saverSettings from "CorvantisZireRE.ini" (section "Setting"), defaults for missing keys.
void LoadSaverSettings();
// The four settings as the configuration dialog's fields hold them: whole numbers, the margin too.
// SaverSettings holds the margin as a float, which cannot carry every 32-bit number a field may
// hold, so the file gets the numbers as they were typed.
struct SettingsFields {
    int32_t speed;
    int32_t xOffset;
    int32_t yOffset;
    int32_t margin;
};

// Writes the four keys as signed decimal text.
void SaveSaverSettings(const SettingsFields& fields);
