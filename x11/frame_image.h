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
// show the new frame above a band and the old one below it. A frame lights its pixels in one
// colour on black, so the image is a bitmap, one bit a pixel, that the server paints in the
// frame's colour where a bit is 1 and black where it is 0: whatever the window's true-colour
// layout, the program keeps and sends a 32nd of a full-colour image.
struct FrameImage {
    XImage* image = nullptr;
    bool shared = false;
    XShmSegmentInfo segment = {};
    int completionType = 0;                    // the event by which the server says it has read a shared image
    bool reading = false;                      // the server may still be reading the shared image for the last frame
    Pixmap staging = 0;                        // without MIT-SHM: the frame's copy on the server
    BitCanvas canvas = {nullptr, 0, 0, 0, 0};  // where frames are drawn
    GC gc = nullptr;                           // for whole copies: into the staging pixmap
    GC windowGc = nullptr;                     // for the copy to the window, clipped to the boxes of the frame
    std::vector<XRectangle> clip;
    unsigned long masks[3] = {0, 0, 0};  // the window's red, green and blue in its pixels
    uint32_t colour = 0;                 // the GCs' foreground, as 0x00RRGGBB
};

// Makes the image for a width x height window. False when not even a plain image can be made.
bool CreateFrameImage(const DrawTarget& target, int32_t width, int32_t height, FrameImage& frame);

void DestroyFrameImage(const DrawTarget& target, FrameImage& frame);

// Sends the pixels of `boxes` to the same place in the window, its lit pixels in `colour`
// (0x00RRGGBB). The boxes do not overlap, as
// MarkedTileBoxes gives them, and `around` is the box around them: the window takes them in one
// request, the copy of `around` clipped to the boxes, so that the server moves only their pixels.
// A shared image must not be drawn into again until the server has read it: `reading` stays set
// until its completion event comes (see TakeCompletion).
void PutFrameBoxes(const DrawTarget& target, FrameImage& frame, const std::vector<PixelBox>& boxes,
                   const PixelBox& around, uint32_t colour);

// True when `event` is the server's word that it has read the shared image; clears `reading`.
bool TakeCompletion(FrameImage& frame, const XEvent& event);
