#include "wayland/picture_life.h"

#include <algorithm>
#include <string>

#include "ext-session-lock-client.h"
#include "fractional-scale-client.h"
#include "layer-shell-client.h"
#include "linux/messages.h"
#include "linux/window_rules.h"
#include "logo/animation_state.h"
#include "unlock/prompt_drawing.h"
#include "viewporter-client.h"
#include "wayland/window_decoration.h"
#include "xdg-decoration-client.h"
#include "xdg-shell-client.h"

namespace {

// The most boxes a frame's damage takes. Each box costs the compositor: on sway, eight boxes
// around bands of rows cost it less than a box for each run of changed tiles (hundreds a frame),
// though they hold more pixels.
constexpr int32_t mostDamageBoxes = 8;

const char* OutputName(const Picture& picture) {
    return picture.output != nullptr && !picture.output->name.empty() ? picture.output->name.c_str() : "an output";
}

void MarkConfigured(Picture& picture) {
    if (picture.stage == PictureStage::awaitingConfigure) picture.stage = PictureStage::shown;
}

// ---- The compositor's word on size and scale. ----

// The size a layer or lock surface's configure gives (none ends the program: such a surface has
// no size of its own to fall back on), then the picture is configured.
void TakeOutputSize(Picture& picture, const char* what, uint32_t width, uint32_t height) {
    if (width == 0 || height == 0) {
        Complain("the compositor gave %s%s a size of %ux%u", what, OutputName(picture), width, height);
        EndProgram(*picture.session, 1);
        return;
    }
    if (static_cast<int32_t>(width) != picture.logicalWidth || static_cast<int32_t>(height) != picture.logicalHeight) {
        picture.logicalWidth = static_cast<int32_t>(std::min<uint32_t>(width, INT32_MAX / 256));
        picture.logicalHeight = static_cast<int32_t>(std::min<uint32_t>(height, INT32_MAX / 256));
        picture.buffersStale = true;
    }
    MarkConfigured(picture);
}

void OnLayerSurfaceConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                             uint32_t height) {
    Picture& picture = *static_cast<Picture*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    TakeOutputSize(picture, "", width, height);
}

void OnLayerSurfaceClosed(void* data, zwlr_layer_surface_v1*) {
    Picture& picture = *static_cast<Picture*>(data);
    picture.stage = PictureStage::closed;
    picture.session->outputChanges.pending = true;
}

const zwlr_layer_surface_v1_listener layerListener = {
    .configure = OnLayerSurfaceConfigure,
    .closed = OnLayerSurfaceClosed,
};

void OnLockSurfaceConfigure(void* data, ext_session_lock_surface_v1* lockSurface, uint32_t serial, uint32_t width,
                            uint32_t height) {
    Picture& picture = *static_cast<Picture*>(data);
    ext_session_lock_surface_v1_ack_configure(lockSurface, serial);
    TakeOutputSize(picture, "the lock of ", width, height);
}

const ext_session_lock_surface_v1_listener lockSurfaceListener = {.configure = OnLockSurfaceConfigure};

// The window's size from the compositor: none (0, or less) keeps the size it has, at first the
// default.
void TakeWindowSize(Picture& picture, int32_t width, int32_t height) {
    if (width <= 0) width = picture.logicalWidth > 0 ? picture.logicalWidth : defaultWindowWidth;
    if (height <= 0) height = picture.logicalHeight > 0 ? picture.logicalHeight : defaultWindowHeight;
    if (width != picture.logicalWidth || height != picture.logicalHeight) {
        picture.logicalWidth = std::min(width, INT32_MAX / 256);
        picture.logicalHeight = std::min(height, INT32_MAX / 256);
        picture.buffersStale = true;
    }
}

void OnToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
    Picture& picture = *static_cast<Picture*>(data);
    // A fullscreen window that the compositor leaves the size to takes its output's logical size.
    if (picture.output != nullptr && picture.logicalWidth == 0 && (width <= 0 || height <= 0)) {
        const WaylandOutput& output = *picture.output;
        const bool turned = (output.transform & 1) != 0;
        const int32_t scale = std::max(1, output.scale);
        width = width > 0 ? width : (turned ? output.pixelHeight : output.pixelWidth) / scale;
        height = height > 0 ? height : (turned ? output.pixelWidth : output.pixelHeight) / scale;
    }
    TakeWindowSize(picture, width, height);
}

void OnToplevelClose(void* data, xdg_toplevel*) {
    EndProgram(*static_cast<Picture*>(data)->session, 0);
}

void OnToplevelConfigureBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void OnToplevelWmCapabilities(void*, xdg_toplevel*, wl_array*) {}

const xdg_toplevel_listener toplevelListener = {
    .configure = OnToplevelConfigure,
    .close = OnToplevelClose,
    .configure_bounds = OnToplevelConfigureBounds,
    .wm_capabilities = OnToplevelWmCapabilities,
};

// The compositor's answer: server side where it draws the title bar. A compositor that wants the
// window to draw its own leaves it without one.
void OnDecorationConfigure(void*, zxdg_toplevel_decoration_v1*, uint32_t) {}

const zxdg_toplevel_decoration_v1_listener decorationListener = {.configure = OnDecorationConfigure};

void OnXdgSurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    MarkConfigured(*static_cast<Picture*>(data));
}

const xdg_surface_listener xdgSurfaceListener = {.configure = OnXdgSurfaceConfigure};

// libdecor's frame acknowledges the configure itself once the window has taken its size.
ContentSize OnOwnDecorationConfigure(void* data, int32_t width, int32_t height) {
    Picture& picture = *static_cast<Picture*>(data);
    TakeWindowSize(picture, width, height);
    MarkConfigured(picture);
    return {picture.logicalWidth, picture.logicalHeight};
}

void OnOwnDecorationClose(void* data) {
    EndProgram(*static_cast<Picture*>(data)->session, 0);
}

void OnOwnDecorationFault(void* data) {
    EndProgram(*static_cast<Picture*>(data)->session, 1);
}

void OnPreferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale) {
    Picture& picture = *static_cast<Picture*>(data);
    if (scale != picture.fractionalScale) {
        picture.fractionalScale = scale;
        picture.buffersStale = true;
    }
}

const wp_fractional_scale_v1_listener fractionalListener = {.preferred_scale = OnPreferredScale};

int32_t IntegerScale(const Picture& picture) {
    if (picture.output != nullptr) return std::max(1, picture.output->scale);
    int32_t scale = 1;
    for (const WaylandOutput* output : picture.entered) scale = std::max(scale, output->scale);
    return scale;
}

// What a window's buffers depend on besides its size: the largest scale of the outputs it is on,
// and the largest of those outputs in device pixels, whose frames a smaller window shows in
// miniature.
struct BufferBasis {
    int32_t scale = 1;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    bool operator==(const BufferBasis&) const = default;
};

BufferBasis BufferBasisOf(const Picture& picture) {
    BufferBasis basis;
    basis.scale = IntegerScale(picture);
    for (const WaylandOutput* output : picture.entered) {
        if (int64_t{output->pixelWidth} * output->pixelHeight > int64_t{basis.screenWidth} * basis.screenHeight) {
            const bool turned = (output->transform & 1) != 0;
            basis.screenWidth = turned ? output->pixelHeight : output->pixelWidth;
            basis.screenHeight = turned ? output->pixelWidth : output->pixelHeight;
        }
    }
    return basis;
}

// A layer surface keeps to its own output's scale: entering that output changes nothing. A window
// makes new buffers when the outputs it is on change that basis.
void OnSurfaceEnter(void* data, wl_surface*, wl_output* output) {
    Picture& picture = *static_cast<Picture*>(data);
    if (picture.output != nullptr) {
        if (output == picture.output->output) picture.onOutput = true;
        return;
    }
    const BufferBasis before = BufferBasisOf(picture);
    for (auto& known : picture.session->outputs) {
        if (known->output == output) picture.entered.push_back(known.get());
    }
    if (!(BufferBasisOf(picture) == before)) picture.buffersStale = true;
}

void OnSurfaceLeave(void* data, wl_surface*, wl_output* output) {
    Picture& picture = *static_cast<Picture*>(data);
    if (picture.output != nullptr) {
        if (output == picture.output->output) picture.onOutput = false;
        return;
    }
    const BufferBasis before = BufferBasisOf(picture);
    std::erase_if(picture.entered, [output](WaylandOutput* known) { return known->output == output; });
    if (!(BufferBasisOf(picture) == before)) picture.buffersStale = true;
}

const wl_surface_listener surfaceListener = {.enter = OnSurfaceEnter, .leave = OnSurfaceLeave};

void OnRedraw(void* data, wl_callback* callback, uint32_t) {
    Picture& picture = *static_cast<Picture*>(data);
    wl_callback_destroy(callback);
    picture.redrawCallback = nullptr;
}

const wl_callback_listener redrawListener = {.done = OnRedraw};

void OnFirstAnswer(void* data, wl_callback* callback, uint32_t) {
    Picture& picture = *static_cast<Picture*>(data);
    wl_callback_destroy(callback);
    picture.firstAnswer = nullptr;
    picture.answered = true;
}

const wl_callback_listener firstAnswerListener = {.done = OnFirstAnswer};

// After the first commit of something to show: a sync, whose answer comes once the compositor has
// placed the surface, and said whether it shows it.
void NoteCommitted(Picture& picture) {
    if (!picture.committed && picture.firstAnswer == nullptr) {
        picture.firstAnswer = wl_display_sync(picture.session->display);
        wl_callback_add_listener(picture.firstAnswer, &firstAnswerListener, &picture);
    }
    picture.committed = true;
}

// ---- Buffers at the size and scale the compositor gave. ----

void ReleaseBuffers(Picture& picture) {
    for (ShmBuffer& buffer : picture.buffers) DestroyShmBuffer(buffer);
    picture.canvas.clear();
    picture.canvas.shrink_to_fit();
}

// Makes the buffers at the size SizeBuffers gives. False when no buffer can be made.
bool FitBuffers(Picture& picture) {
    ReleaseBuffers(picture);
    picture.buffersStale = false;
    picture.blackCommitted = false;
    picture.promptDrawn[0] = picture.promptDrawn[1] = emptyBox;
    const bool animated = picture.content == PictureContent::animation;
    const BufferSize size =
        SizeBuffers({picture.logicalWidth, picture.logicalHeight, IntegerScale(picture), picture.fractionalScale,
                     picture.viewport != nullptr, animated, picture.cover});
    picture.size = size;
    if (animated && !size.drawable) {
        ComplainStaysBlack(std::string(OutputName(picture)) + " of " + std::to_string(size.deviceWidth) + "x" +
                           std::to_string(size.deviceHeight) + " pixels");
    }
    if (!size.fits) {
        Complain("%s is %lldx%lld pixels, more than it can cover", OutputName(picture),
                 static_cast<long long>(size.deviceWidth), static_cast<long long>(size.deviceHeight));
        return false;
    }
    wl_surface_set_buffer_scale(picture.surface, size.bufferScale);
    if (picture.viewport != nullptr) {
        if (size.viewported) {
            wp_viewport_set_destination(picture.viewport, picture.logicalWidth, picture.logicalHeight);
        } else {
            wp_viewport_set_destination(picture.viewport, -1, -1);
        }
        const int32_t inset = size.sourceInset;
        const wl_fixed_t none = wl_fixed_from_int(-1);
        if (inset > 0) {
            wp_viewport_set_source(picture.viewport, wl_fixed_from_int(inset), wl_fixed_from_int(inset),
                                   wl_fixed_from_int(size.pixelWidth - 2 * inset),
                                   wl_fixed_from_int(size.pixelHeight - 2 * inset));
        } else {
            wp_viewport_set_source(picture.viewport, none, none, none, none);
        }
    }
    const int count = size.black ? 1 : 2;
    for (int i = 0; i < count; ++i) {
        if (!CreateShmBuffer(picture.session->globals.shm, size.pixelWidth, size.pixelHeight, picture.buffers[i])) {
            Complain("no memory for a buffer of %dx%d pixels", size.pixelWidth, size.pixelHeight);
            return false;
        }
    }
    if (size.black) {
        picture.content = PictureContent::black;
        return true;
    }
    // A window smaller than the output it is on shows that output's frames in miniature.
    const BufferBasis basis = BufferBasisOf(picture);
    const int32_t strideBytes = (size.pixelWidth + 7) / 8;
    picture.canvas.assign(static_cast<size_t>(strideBytes) * size.pixelHeight, 0u);
    AttachRasterCanvas(picture.raster,
                       BitCanvas{picture.canvas.data(), size.pixelWidth, size.pixelHeight, strideBytes, 0},
                       basis.screenWidth, basis.screenHeight);
    return true;
}

// Brings `buffer` up to the canvas in the tiles where it lags. A buffer is made black with the
// canvas, so a new one lags by the frames drawn since, as the others do; the pixels it never
// needs stay untouched, and cost no memory.
void CatchUp(Picture& picture, ShmBuffer& buffer) {
    PaintMarkedTiles(picture.raster.bitCanvas, picture.raster.colour, buffer.pixels, buffer.behind, picture.damage);
    ClearTileMarks(buffer.behind);
}

// The prompt over a buffer that was just brought up to the canvas: the canvas comes back under the
// prompt this buffer held, then the prompt is drawn as it is now. Returns what changed against the
// buffer on screen (the other one, whose prompt may differ): the union of the three boxes.
PixelBox DrawPromptOver(Picture& picture, ShmBuffer& buffer) {
    if (picture.prompt == nullptr) return emptyBox;
    const size_t index = &buffer == &picture.buffers[0] ? 0 : 1;
    const PixelBox held = picture.promptDrawn[index];
    if (!IsEmptyBox(held)) PaintBitBox(picture.raster.bitCanvas, picture.raster.colour, buffer.pixels, held);
    const PixelBox drawn = DrawPrompt(buffer.pixels, *picture.prompt);
    picture.promptDrawn[index] = drawn;
    return UniteBoxes(UniteBoxes(held, drawn), picture.promptDrawn[1 - index]);
}

// The picture's surface as an xdg-shell toplevel "Corvantis".
void MakeToplevel(Picture& picture) {
    picture.xdgSurface = xdg_wm_base_get_xdg_surface(picture.session->globals.wmBase, picture.surface);
    xdg_surface_add_listener(picture.xdgSurface, &xdgSurfaceListener, &picture);
    picture.toplevel = xdg_surface_get_toplevel(picture.xdgSurface);
    xdg_toplevel_add_listener(picture.toplevel, &toplevelListener, &picture);
    xdg_toplevel_set_title(picture.toplevel, "Corvantis");
    xdg_toplevel_set_app_id(picture.toplevel, "corvantis");
}

std::unique_ptr<Picture> MakeSurface(WaylandSession& session, bool animated) {
    auto picture = std::make_unique<Picture>();
    const WaylandGlobals& globals = session.globals;
    picture->session = &session;
    picture->content = animated ? PictureContent::animation : PictureContent::black;
    picture->animation = StartAnimation(session.options->settings);
    picture->surface = wl_compositor_create_surface(globals.compositor);
    wl_surface_add_listener(picture->surface, &surfaceListener, picture.get());
    if (globals.viewporter != nullptr) {
        picture->viewport = wp_viewporter_get_viewport(globals.viewporter, picture->surface);
    }
    if (globals.fractionalManager != nullptr && globals.viewporter != nullptr) {
        picture->fractional =
            wp_fractional_scale_manager_v1_get_fractional_scale(globals.fractionalManager, picture->surface);
        wp_fractional_scale_v1_add_listener(picture->fractional, &fractionalListener, picture.get());
    }
    return picture;
}

}  // namespace

std::unique_ptr<Picture> MakeLayerPicture(WaylandSession& session, WaylandOutput& output, bool animated) {
    std::unique_ptr<Picture> made = MakeSurface(session, animated);
    Picture& picture = *made;
    picture.output = &output;
    const bool saver = session.options->mode == WaylandMode::saver;
    picture.layer = zwlr_layer_shell_v1_get_layer_surface(
        session.globals.layerShell, picture.surface, output.output,
        saver ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY : ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND,
        saver ? "corvantis-saver" : "corvantis-background");
    zwlr_layer_surface_v1_add_listener(picture.layer, &layerListener, &picture);
    zwlr_layer_surface_v1_set_anchor(picture.layer,
                                     ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                         ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_size(picture.layer, 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(picture.layer, -1);
    // The saver's surfaces ask for the keyboard once the compositor shows them (AskForKeyboard).
    if (!saver) {
        // The background takes no input: pointer and touch go through to what is below.
        wl_region* none = wl_compositor_create_region(session.globals.compositor);
        wl_surface_set_input_region(picture.surface, none);
        wl_region_destroy(none);
    }
    wl_surface_commit(picture.surface);
    return made;
}

std::unique_ptr<Picture> MakeFullscreenPicture(WaylandSession& session, WaylandOutput& output, bool animated) {
    std::unique_ptr<Picture> made = MakeSurface(session, animated);
    Picture& picture = *made;
    picture.output = &output;
    MakeToplevel(picture);
    xdg_toplevel_set_fullscreen(picture.toplevel, output.output);
    wl_surface_commit(picture.surface);
    return made;
}

std::unique_ptr<Picture> MakeOutputPicture(WaylandSession& session, WaylandOutput& output, bool animated) {
    if (session.globals.layerShell == nullptr) return MakeFullscreenPicture(session, output, animated);
    return MakeLayerPicture(session, output, animated);
}

std::unique_ptr<Picture> MakeLockPicture(WaylandSession& session, WaylandOutput& output, ext_session_lock_v1* lock,
                                         bool animated, const Prompt* prompt) {
    std::unique_ptr<Picture> made = MakeSurface(session, animated);
    Picture& picture = *made;
    picture.output = &output;
    picture.prompt = animated ? prompt : nullptr;
    picture.lockSurface = ext_session_lock_v1_get_lock_surface(lock, picture.surface, output.output);
    ext_session_lock_surface_v1_add_listener(picture.lockSurface, &lockSurfaceListener, &picture);
    return made;
}

std::unique_ptr<Picture> MakeWindowPicture(WaylandSession& session) {
    std::unique_ptr<Picture> made = MakeSurface(session, true);
    Picture& picture = *made;
    // Where the compositor draws no title bar, libdecor draws one around the surface, which stays
    // the frames alone; without it the window is the bare surface.
    if (session.globals.decorationManager == nullptr) {
        picture.ownDecoration =
            DecorateWindow(session.display, picture.surface, "Corvantis", "corvantis",
                           {&picture, OnOwnDecorationConfigure, OnOwnDecorationClose, OnOwnDecorationFault});
        if (picture.ownDecoration != nullptr) return made;
    }
    MakeToplevel(picture);
    // A title bar with a close button, drawn by the compositor where it offers that (sway, KWin);
    // the surface stays the frames alone.
    if (session.globals.decorationManager != nullptr) {
        picture.decoration =
            zxdg_decoration_manager_v1_get_toplevel_decoration(session.globals.decorationManager, picture.toplevel);
        zxdg_toplevel_decoration_v1_add_listener(picture.decoration, &decorationListener, &picture);
        zxdg_toplevel_decoration_v1_set_mode(picture.decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }
    wl_surface_commit(picture.surface);
    return made;
}

void DestroyPicture(Picture& picture) {
    if (picture.redrawCallback != nullptr) wl_callback_destroy(picture.redrawCallback);
    if (picture.firstAnswer != nullptr) wl_callback_destroy(picture.firstAnswer);
    if (picture.fractional != nullptr) wp_fractional_scale_v1_destroy(picture.fractional);
    if (picture.viewport != nullptr) wp_viewport_destroy(picture.viewport);
    if (picture.layer != nullptr) zwlr_layer_surface_v1_destroy(picture.layer);
    if (picture.lockSurface != nullptr) ext_session_lock_surface_v1_destroy(picture.lockSurface);
    if (picture.decoration != nullptr) zxdg_toplevel_decoration_v1_destroy(picture.decoration);
    DestroyDecoration(picture.ownDecoration);
    if (picture.toplevel != nullptr) xdg_toplevel_destroy(picture.toplevel);
    if (picture.xdgSurface != nullptr) xdg_surface_destroy(picture.xdgSurface);
    wl_surface_destroy(picture.surface);
    ReleaseBuffers(picture);
    picture.redrawCallback = nullptr;
    picture.firstAnswer = nullptr;
    picture.fractional = nullptr;
    picture.viewport = nullptr;
    picture.layer = nullptr;
    picture.lockSurface = nullptr;
    picture.decoration = nullptr;
    picture.ownDecoration = nullptr;
    picture.toplevel = nullptr;
    picture.xdgSurface = nullptr;
    picture.surface = nullptr;
    picture.stage = PictureStage::closed;
}

void ForgetOutput(Picture& picture, const WaylandOutput* output) {
    const BufferBasis before = BufferBasisOf(picture);
    std::erase(picture.entered, output);
    if (!(BufferBasisOf(picture) == before)) picture.buffersStale = true;
}

void NoteScaleChange(Picture& picture, const WaylandOutput* output) {
    const bool on = picture.output == output ||
                    std::find(picture.entered.begin(), picture.entered.end(), output) != picture.entered.end();
    if (on) picture.buffersStale = true;
}

void TakeAnimation(Picture& picture, const AnimationState& animation) {
    picture.animation = animation;
    picture.content = PictureContent::animation;
    picture.buffersStale = true;
}

void ShowBlack(Picture& picture) {
    if (picture.content == PictureContent::animation || picture.stage != PictureStage::shown) return;
    if (picture.buffersStale && !FitBuffers(picture)) {
        EndProgram(*picture.session, 1);
        return;
    }
    if (picture.blackCommitted) return;
    wl_surface_attach(picture.surface, picture.buffers[0].buffer, 0, 0);
    wl_surface_damage_buffer(picture.surface, 0, 0, picture.size.pixelWidth, picture.size.pixelHeight);
    wl_surface_commit(picture.surface);
    picture.blackCommitted = true;
    NoteCommitted(picture);
}

bool WantsFrame(const Picture& picture) {
    return picture.content == PictureContent::animation && picture.stage == PictureStage::shown &&
           picture.redrawCallback == nullptr;
}

void ShowNextFrame(Picture& picture) {
    if (!WantsFrame(picture)) return;
    const bool wholeDamage = picture.buffersStale;
    if (picture.buffersStale && !FitBuffers(picture)) {
        EndProgram(*picture.session, 1);
        return;
    }
    if (picture.content == PictureContent::black) {  // too large to draw: black from now on
        ShowBlack(picture);
        return;
    }
    ShmBuffer* free = nullptr;
    for (ShmBuffer& buffer : picture.buffers) {
        if (!buffer.busy) {
            free = &buffer;
            break;
        }
    }
    if (free == nullptr) return;

    DrawNextRasterFrame(picture.raster, picture.animation, picture.session->options->settings);
    for (ShmBuffer& buffer : picture.buffers) AddTileMarks(buffer.behind, picture.raster.changedTiles);
    CatchUp(picture, *free);
    const PixelBox promptDamage = DrawPromptOver(picture, *free);

    wl_surface_attach(picture.surface, free->buffer, 0, 0);
    if (wholeDamage) {
        wl_surface_damage_buffer(picture.surface, 0, 0, picture.size.pixelWidth, picture.size.pixelHeight);
    } else {
        MarkedBandBoxes(picture.raster.changedTiles, mostDamageBoxes, picture.damage);
        for (const PixelBox& box : picture.damage) {
            wl_surface_damage_buffer(picture.surface, box.left, box.top, box.right - box.left, box.bottom - box.top);
        }
        if (!IsEmptyBox(promptDamage)) {
            wl_surface_damage_buffer(picture.surface, promptDamage.left, promptDamage.top,
                                     promptDamage.right - promptDamage.left, promptDamage.bottom - promptDamage.top);
        }
    }
    picture.redrawCallback = wl_surface_frame(picture.surface);
    wl_callback_add_listener(picture.redrawCallback, &redrawListener, &picture);
    wl_surface_commit(picture.surface);
    free->busy = true;
    NoteCommitted(picture);
}

std::unique_ptr<Picture> MakeCoverPicture(WaylandSession& session, WaylandOutput& output, bool asksKeyboard) {
    std::unique_ptr<Picture> made = MakeLayerPicture(session, output, false);
    made->cover = true;
    if (asksKeyboard) {
        made->asksKeyboard = true;
        zwlr_layer_surface_v1_set_keyboard_interactivity(made->layer,
                                                         ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
        wl_surface_commit(made->surface);
    }
    return made;
}

void StandAside(Picture& picture) {
    if (picture.cover) return;
    picture.cover = true;
    picture.resumesAnimation = picture.resumesAnimation || picture.content == PictureContent::animation;
    picture.content = PictureContent::black;
    picture.buffersStale = true;
}

void AskForKeyboard(Picture& picture, bool wanted) {
    if (picture.layer == nullptr || picture.session->options->mode != WaylandMode::saver ||
        picture.asksKeyboard == wanted || picture.stage != PictureStage::shown) {
        return;
    }
    picture.asksKeyboard = wanted;
    zwlr_layer_surface_v1_set_keyboard_interactivity(picture.layer,
                                                     wanted ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE
                                                            : ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    wl_surface_commit(picture.surface);
}

void ResumeSaver(Picture& picture) {
    picture.keyboardBarred = false;
    if (picture.cover) {
        picture.cover = false;
        picture.buffersStale = true;
    }
    if (picture.resumesAnimation) {
        picture.resumesAnimation = false;
        TakeAnimation(picture, picture.animation);
    }
}
