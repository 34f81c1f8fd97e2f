/*
 * Defines the shared settings object, starting from the defaults.
 */
#include "settings/saver_settings.h"

SaverSettings saverSettings = defaultSaverSettings;
