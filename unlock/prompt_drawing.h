#pragma once
#include <cstdint>

#include "logo/stroke_raster.h"
#include "unlock/prompt.h"

// The prompt drawn over the lock screen's frame: a dark panel in the middle of the canvas with
// a border in the colour of its state, one line of text (what the prompt shows, or the check's
// reason), a row of dots for what is typed, and a yellow "Caps Lock is on" line while it is.
//
// The dots: twelve places, one lit per character typed; past twelve all are lit and one of them,
// moving with each character, shows in the border's colour, so that every key changes the row.
// The count shows exactly up to twelve: what a person needs to see a key that was lost or taken
// twice, and no more than anybody watching the keyboard learns.
//
// Everything scales with the canvas: the font's pixels are min(width, height) / 240 pixels
// square (at least 1: 2 at 640x480, 4 at 1920x1080, 9 at 3840x2160). On a canvas too narrow for
// the panel, the panel takes the whole width and the text is cut short with an ellipsis.

// The box the prompt covers on a width x height canvas; empty while it is hidden. It depends on
// the state (the lines differ in length): damage the union of the old and the new box.
PixelBox PromptBox(const Prompt& prompt, int32_t width, int32_t height);

// Draws the prompt over what the canvas holds and returns the box it touched (PromptBox's), the
// only pixels it changes. A hidden prompt draws nothing.
PixelBox DrawPrompt(const PixelCanvas& canvas, const Prompt& prompt);

// The text line of a prompt that shows (the reason for an error).
const char* PromptMessage(const Prompt& prompt);
