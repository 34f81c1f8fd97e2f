#pragma once
#include <memory>

#include "wayland/picture.h"

// A picture's life: made, configured by the compositor, shown frame by frame (or black once),
// resized, closed, destroyed. Each function here moves a picture from one stage to the next.

// A layer surface that covers `output` from edge to edge: on the overlay layer with the keyboard
// for the saver, on the background layer without input for the background.
std::unique_ptr<Picture> MakeLayerPicture(WaylandSession& session, WaylandOutput& output, bool animated);

// The saver's picture of `output` where the compositor has no layer shell (mutter, weston): a
// toplevel "Corvantis", fullscreen on that output, with no title bar.
std::unique_ptr<Picture> MakeFullscreenPicture(WaylandSession& session, WaylandOutput& output, bool animated);

// A layer surface where the compositor offers the layer shell, else a fullscreen window.
std::unique_ptr<Picture> MakeOutputPicture(WaylandSession& session, WaylandOutput& output, bool animated);

// A fullscreen window stands aside for a lock in place: it shows black (a few pixels, stretched,
// where there is a viewport) and keeps the animation to go on with should the lock fail.
void StandAside(Picture& picture);

// A lock surface of the session's lock on `output`: the compositor shows it, and nothing else
// there, while the session is locked. `prompt`, where given, is drawn over its frames.
std::unique_ptr<Picture> MakeLockPicture(WaylandSession& session, WaylandOutput& output, ext_session_lock_v1* lock,
                                         bool animated, const Prompt* prompt);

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

// A black cover of `output` on the overlay layer for a saver that stands aside for a screen lock:
// the compositor puts it below the surfaces already on that layer, the locker's among them. It
// asks for the keyboard from the start where the picture it takes the place of did, so that the
// keyboard stays with the saver's surfaces while they change places, and comes back to the cover
// once the locker's surfaces have gone (while they are there, they have it). Where the compositor
// offers a viewport its buffer is a few pixels, stretched.
std::unique_ptr<Picture> MakeCoverPicture(WaylandSession& session, WaylandOutput& output, bool asksKeyboard);

// A layer surface of the saver asks for the keyboard (exclusively) or gives up asking.
void AskForKeyboard(Picture& picture, bool wanted);

// The saver's cover is the saver again: the animation goes on where it was, at full size.
void ResumeSaver(Picture& picture);

// Commits a black picture once it is configured (and again after a resize). Does nothing for an
// animated one.
void ShowBlack(Picture& picture);

// True when the picture waits only for the next tick to draw a frame.
bool WantsFrame(const Picture& picture);

// Draws and commits the next frame of an animated picture, when the compositor has asked for it
// and a buffer is free; otherwise leaves the animation where it is.
void ShowNextFrame(Picture& picture);
