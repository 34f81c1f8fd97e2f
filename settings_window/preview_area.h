#pragma once
#include <gtk/gtk.h>

#include "settings/saver_settings.h"

// A drawing area that shows the saver's frames with the given settings, 20 a second as the saver
// draws them, paced by the widget's frame clock. The frames are drawn by the core at the area's
// size in device pixels (its size times the scale factor), so they stay sharp on a scale-2
// monitor, and show the monitor's frames in miniature, as a preview of the user's screen.
GtkWidget* NewPreviewArea();

// Starts the animation again with these settings; the next frame shows them.
void SetPreviewSettings(GtkWidget* area, const SaverSettings& settings);
