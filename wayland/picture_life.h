#pragma once
#include <memory>

#include "wayland/picture.h"

// A picture's life: made, configured by the compositor, shown frame by frame (or black once),
// resized, closed, destroyed. Each function here moves a picture from one stage to the next.

// A layer surface that covers `output` from edge to edge: on the overlay layer with the keyboard
// for the saver, on the background layer without input for the background.
std::unique_ptr<Picture> MakeLayerPicture(WaylandSession& session, WaylandOutput& output, bool animated);

// The window of its own: an xdg-shell toplevel "Corvantis".
std::unique_ptr<Picture> MakeWindowPicture(WaylandSession& session);

// Destroys the picture's surface and everything made for it.
void DestroyPicture(Picture& picture);

// Drops `output`, which is going away, from the outputs the picture is on.
void ForgetOutput(Picture& picture, const WaylandOutput* output);

// `output` changed its scale: a picture on it makes new buffers.
void NoteScaleChange(Picture& picture, const WaylandOutput* output);

// The picture goes on with `animation`, which an output that went was showing.
void TakeAnimation(Picture& picture, const AnimationState& animation);

// The saver's picture steps below the screen lock: off the overlay layer's top (on sway 1.7 a
// layer surface that comes back to a layer goes below those already there), without keyboard or
// pointer, and draws no more frames. A compositor whose layer shell cannot change a layer (before
// version 2) only takes the keyboard and the pointer back.
void StepBelowLock(Picture& picture);

// The saver's picture is the saver again: on top of the overlay layer, with the keyboard and the
// pointer, drawing frames.
void RiseAsSaver(Picture& picture);

// Commits a black picture once it is configured (and again after a resize). Does nothing for an
// animated one.
void ShowBlack(Picture& picture);

// True when the picture waits only for the next tick to draw a frame.
bool WantsFrame(const Picture& picture);

// Draws and commits the next frame of an animated picture, when the compositor has asked for it
// and a buffer is free; otherwise leaves the animation where it is.
void ShowNextFrame(Picture& picture);
