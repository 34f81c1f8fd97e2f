#pragma once
#include "wayland/wayland_client.h"

// The program's pictures on the outputs: found by output or by surface, dropped, and made as
// outputs come, go and change (the saver's, the background's, and the lock surfaces of the
// program's own lock).

// The saver's or the background's picture on `output` (not a lock surface), or null.
Picture* PictureOn(WaylandClient& client, const WaylandOutput* output);

// The lock surface on `output`, or null.
Picture* LockPictureOn(WaylandClient& client, const WaylandOutput* output);

// The picture whose surface is `surface`, or null.
Picture* FindPicture(WaylandClient& client, wl_surface* surface);

void RemovePicture(WaylandClient& client, Picture* picture);

// Every picture that is not a lock surface goes (the saver's, once the lock surfaces show), or
// every lock surface (after the unlock).
void RemovePictures(WaylandClient& client, bool lockSurfaces);

// Every picture has shown something on its output.
bool EveryOutputShown(const WaylandClient& client);

// The compositor has answered for every picture: whether it shows it, and its size.
bool AllAnswered(const WaylandClient& client);

// Follows what changed among the outputs: pictures on outputs that went, and those the compositor
// closed, go (the saver's one animation waits to go on elsewhere); pictures on an output of a new
// scale make new buffers; then PlanOutputs says which outputs get a new picture.
void ArrangeOutputs(WaylandClient& client);
