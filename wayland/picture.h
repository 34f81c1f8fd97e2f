#pragma once
#include <wayland-client.h>

#include <cstdint>
#include <vector>

#include "logo/raster_frame.h"
#include "wayland/buffer_size.h"
#include "wayland/session.h"
#include "wayland/shm_buffer.h"

struct xdg_surface;
struct xdg_toplevel;
struct zxdg_toplevel_decoration_v1;
struct zwlr_layer_surface_v1;
struct wp_viewport;
struct wp_fractional_scale_v1;
struct ext_session_lock_v1;
struct ext_session_lock_surface_v1;
struct WindowDecoration;
struct Prompt;

// Where a picture is in its life.
enum class PictureStage {
    awaitingConfigure,  // made; nothing may be committed before the compositor's first configure
    shown,              // configured: frames (or black) are committed to it
    closed,             // the compositor will not show it again, or its output went
};

// What a picture shows.
enum class PictureContent { animation, black };

// One surface that the program shows: a layer surface covering an output, a lock surface of the
// session's lock on an output, or the window.
struct Picture {
    WaylandSession* session = nullptr;
    WaylandOutput* output = nullptr;  // the output a layer surface covers; null for the window
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    ext_session_lock_surface_v1* lockSurface = nullptr;
    xdg_surface* xdgSurface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    zxdg_toplevel_decoration_v1* decoration = nullptr;  // the window's title bar, where offered
    WindowDecoration* ownDecoration = nullptr;          // the window's toplevel with libdecor's title bar, where not
    wp_viewport* viewport = nullptr;
    wp_fractional_scale_v1* fractional = nullptr;
    std::vector<WaylandOutput*> entered;  // the outputs the window is on

    PictureStage stage = PictureStage::awaitingConfigure;
    PictureContent content = PictureContent::black;
    bool committed = false;  // something was shown on the output
    bool cover = false;      // a black cover while the saver stands aside for a lock
    // While the saver yields to a screen lock: the picture this black cover takes the place of once
    // it shows, and whether the animation goes on here should the lock fail.
    Picture* replaces = nullptr;
    bool resumesAnimation = false;
    // What the compositor shows: wlroots from 0.16 tells a surface that it entered an output only
    // where some of it is seen, so a session lock on top takes every output from it. A layer
    // surface of the saver asks for the keyboard only while it is seen, never below a lock (sway
    // 1.10 to 1.12 give a layer surface that asks the keyboard even under a session lock); a
    // cover on an output that came while the saver stood aside never asks (sway 1.7 gives it the
    // keyboard past a locker's input inhibitor).
    bool onOutput = false;
    bool answered = false;  // the compositor has handled its first commit (a sync came back)
    wl_callback* firstAnswer = nullptr;
    bool asksKeyboard = false;
    bool keyboardBarred = false;

    // Size and scale, from the compositor.
    int32_t logicalWidth = 0;  // surface coordinates; 0 before the first configure
    int32_t logicalHeight = 0;
    uint32_t fractionalScale = 0;  // in 120ths, once the compositor has said; 0 before

    // The buffers: made anew before the next commit whenever size or scale changed.
    bool buffersStale = true;
    BufferSize size;
    ShmBuffer buffers[2];
    bool blackCommitted = false;  // a black picture is committed once, then left alone

    // The animation, drawn by the core into the canvas (a bit a pixel) and painted into a free
    // buffer.
    std::vector<uint8_t> canvas;
    RasterFrame raster;
    AnimationState animation;
    std::vector<PixelBox> damage;           // boxes of tiles: those a buffer lags by, then those damaged
    wl_callback* redrawCallback = nullptr;  // the compositor has not yet asked for the next frame

    // The password prompt drawn over the frames of a lock surface (null: none), and the box of it
    // that each buffer holds: the canvas knows nothing of the prompt, so a buffer gets the canvas
    // back under its old box before the prompt is drawn anew.
    const Prompt* prompt = nullptr;
    PixelBox promptDrawn[2] = {emptyBox, emptyBox};
};
