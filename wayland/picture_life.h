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

// The saver's picture yields to a screen lock: it draws no more frames and sinks below the locker's
// surfaces (SinkBelowLock). It keeps asking for the keyboard: the compositor gives it to the
// topmost such surface, the locker's once the saver is below it, and gives it back to the saver
// when the locker is gone (the unlock).
void YieldToLock(Picture& picture);

// Puts the picture below every other surface of the overlay layer, and so below a locker's
// surfaces that came after it, while it stays above everything else: it leaves the layer and
// comes back in two commits that reach the compositor together (sway 1.7 puts a surface that comes
// back to a layer below those already there). The saver does this again at every tick while it
// yields, since a locker's surfaces come some time after it took the seat. Nothing where the layer
// shell cannot change a layer (before version 2).
void SinkBelowLock(Picture& picture);

// The saver's picture is the saver again, drawing frames.
void RiseAsSaver(Picture& picture);

// Commits a black picture once it is configured (and again after a resize). Does nothing for an
// animated one.
void ShowBlack(Picture& picture);

// True when the picture waits only for the next tick to draw a frame.
bool WantsFrame(const Picture& picture);

// Draws and commits the next frame of an animated picture, when the compositor has asked for it
// and a buffer is free; otherwise leaves the animation where it is.
void ShowNextFrame(Picture& picture);
