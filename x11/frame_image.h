#pragma once
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <vector>

#include "logo/stroke_raster.h"
#include "x11/draw_target.h"

// The image through which frames reach the window: in shared memory where the server has MIT-SHM
// (and shares this machine's memory), else sent with XPutImage to a pixmap on the server and
// copied from there to the window. Either way the window takes each frame in one request: Xlib
// splits a large XPutImage into bands of rows, and a window that took those bands one by one would
// show the new frame above a band and the old one below it. Frames are drawn straight into the
// image when its pixels are 32-bit 0x00RRGGBB in this machine's byte order; for any other
// true-colour layout they are drawn into `converted` and turned into the image's pixels.
struct FrameImage {
    XImage* image = nullptr;
    bool shared = false;
    XShmSegmentInfo segment = {};
    int completionType = 0;  // the event by which the server says it has read a shared image
    bool reading = false;    // the server may still be reading the shared image for the last frame
    Pixmap staging = 0;      // without MIT-SHM: the frame's copy on the server
    std::vector<uint32_t> converted;
    PixelCanvas canvas = {nullptr, 0, 0, 0};  // where frames are drawn
    GC gc = nullptr;                          // for whole copies: into the staging pixmap
    GC windowGc = nullptr;                    // for the copy to the window, clipped to the boxes of the frame
    std::vector<XRectangle> clip;
};

// Makes the image for a width x height window. False when not even a plain image can be made.
bool CreateFrameImage(const DrawTarget& target, int32_t width, int32_t height, FrameImage& frame);

void DestroyFrameImage(const DrawTarget& target, FrameImage& frame);

// Sends the pixels of `boxes` to the same place in the window. The boxes do not overlap, as
// MarkedTileBoxes gives them, and `around` is the box around them: the window takes them in one
// request, the copy of `around` clipped to the boxes, so that the server moves only their pixels.
// A shared image must not be drawn into again until the server has read it: `reading` stays set
// until its completion event comes (see TakeCompletion).
void PutFrameBoxes(const DrawTarget& target, FrameImage& frame, const std::vector<PixelBox>& boxes,
                   const PixelBox& around);

// True when `event` is the server's word that it has read the shared image; clears `reading`.
bool TakeCompletion(FrameImage& frame, const XEvent& event);
