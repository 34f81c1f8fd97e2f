#pragma once
#include <gtk/gtk.h>

#include "settings/saver_settings.h"

// A drawing area that shows the saver's frames with the given settings, 20 a second as the saver
// draws them, by the time of the widget's frame clock, while it is shown. The frames are drawn by the core at the
// area's size in device pixels (its size times the scale factor), so they stay sharp on a scale-2 monitor, and show the
// monitor's frames in miniature, as a preview of the user's screen.
G_DECLARE_FINAL_TYPE(CorvantisPreview, corvantis_preview, CORVANTIS, PREVIEW, GtkDrawingArea)
#define CORVANTIS_TYPE_PREVIEW (corvantis_preview_get_type())

// Starts the animation again with these settings; the next frame shows them.
void corvantis_preview_set_settings(CorvantisPreview* preview, const SaverSettings& settings);

// While paused the animation stands still and costs nothing (the full-screen saver covers the
// window); resumed, it goes on from the frame it showed.
void corvantis_preview_set_paused(CorvantisPreview* preview, bool paused);
