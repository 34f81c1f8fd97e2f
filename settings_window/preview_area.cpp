#include "settings_window/preview_area.h"

#include <cairo.h>

#include <new>

#include "logo/animation_state.h"
#include "logo/raster_frame.h"

namespace {

// The saver's 50 ms between frames.
constexpr gint64 frameMicroseconds = 50000;
// After a stall (a busy machine, a hidden window) the preview goes on from where it was rather
// than drawing every frame it missed.
constexpr gint64 mostFramesAtOnce = 4;

// What the frames are drawn with and on.
struct Frames {
    SaverSettings settings = defaultSaverSettings;
    AnimationState animation;
    RasterFrame raster;
    cairo_surface_t* image = nullptr;  // device pixels, 0x00RRGGBB as the raster draws them
    int screenWidth = 0;
    int screenHeight = 0;
    gint64 nextFrameTime = 0;  // frame clock time of the next frame; 0: draw one at once
};

}  // namespace

struct _CorvantisPreview {
    GtkDrawingArea parent;
    Frames frames;
    bool paused;
    guint timer;  // while the area is shown and not paused: asks for a frame every 50 ms
};

G_DEFINE_FINAL_TYPE(CorvantisPreview, corvantis_preview, GTK_TYPE_DRAWING_AREA)

namespace {

// The monitor the area is on, else the display's first, in device pixels.
void MonitorSize(GtkWidget* area, int& width, int& height) {
    GdkDisplay* display = gtk_widget_get_display(area);
    GdkMonitor* monitor = nullptr;
    if (GtkNative* native = gtk_widget_get_native(area)) {
        if (GdkSurface* canvas = gtk_native_get_surface(native)) {
            monitor = gdk_display_get_monitor_at_surface(display, canvas);
        }
    }
    GListModel* monitors = gdk_display_get_monitors(display);
    g_autoptr(GdkMonitor) first = nullptr;
    if (monitor == nullptr && g_list_model_get_n_items(monitors) > 0) {
        first = GDK_MONITOR(g_list_model_get_item(monitors, 0));
        monitor = first;
    }
    width = height = 0;
    if (monitor != nullptr) {
        GdkRectangle geometry;
        gdk_monitor_get_geometry(monitor, &geometry);
        const int scale = gdk_monitor_get_scale_factor(monitor);
        width = geometry.width * scale;
        height = geometry.height * scale;
    }
}

// A canvas of the area's device-pixel size, black, the monitor's frames to be drawn on it.
void AttachImage(Frames& frames, int width, int height, int screenWidth, int screenHeight) {
    g_clear_pointer(&frames.image, cairo_surface_destroy);
    frames.image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    frames.screenWidth = screenWidth;
    frames.screenHeight = screenHeight;
    cairo_surface_flush(frames.image);
    const PixelCanvas canvas = {reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(frames.image)), width, height,
                                cairo_image_surface_get_stride(frames.image) / 4};
    AttachRasterCanvas(frames.raster, canvas, screenWidth, screenHeight);
    cairo_surface_mark_dirty(frames.image);
}

void DrawFrame(Frames& frames) {
    cairo_surface_flush(frames.image);
    DrawNextRasterFrame(frames.raster, frames.animation, frames.settings);
    cairo_surface_mark_dirty(frames.image);
}

// The frames due by the frame clock's time: one every 50 ms since the last, at most a few at once.
// A redraw that comes a little early (the timer and the frame clock each keep their own pace) still
// gets its frame, so that each redraw shows one and none shows the same picture again.
void DrawDueFrames(Frames& frames, gint64 now) {
    if (frames.nextFrameTime == 0 || now - frames.nextFrameTime > mostFramesAtOnce * frameMicroseconds) {
        frames.nextFrameTime = now;
    }
    while (frames.nextFrameTime <= now + frameMicroseconds / 2) {
        DrawFrame(frames);
        frames.nextFrameTime += frameMicroseconds;
    }
}

void Draw(GtkDrawingArea* area, cairo_t* cr, int width, int height, gpointer) {
    CorvantisPreview* self = CORVANTIS_PREVIEW(area);
    Frames& frames = self->frames;
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(area));
    const int deviceWidth = width * scale;
    const int deviceHeight = height * scale;
    if (deviceWidth <= 0 || deviceHeight <= 0) {
        return;
    }
    int screenWidth = 0;
    int screenHeight = 0;
    MonitorSize(GTK_WIDGET(area), screenWidth, screenHeight);
    if (frames.image == nullptr || cairo_image_surface_get_width(frames.image) != deviceWidth ||
        cairo_image_surface_get_height(frames.image) != deviceHeight || frames.screenWidth != screenWidth ||
        frames.screenHeight != screenHeight) {
        AttachImage(frames, deviceWidth, deviceHeight, screenWidth, screenHeight);
        DrawFrame(frames);
    } else if (self->timer != 0) {
        DrawDueFrames(frames, gdk_frame_clock_get_frame_time(gtk_widget_get_frame_clock(GTK_WIDGET(area))));
    }
    // One image pixel on one device pixel.
    cairo_surface_set_device_scale(frames.image, scale, scale);
    cairo_set_source_surface(cr, frames.image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
}

// A redraw 20 times a second rather than a tick callback, which would keep the frame clock going
// at the monitor's rate (60 a second) for frames that come only at 20; each redraw draws the
// frames due by then.
gboolean AskForFrame(gpointer data) {
    gtk_widget_queue_draw(GTK_WIDGET(data));
    return G_SOURCE_CONTINUE;
}

// Runs the timer while the area is shown and not paused.
void UpdateTimer(CorvantisPreview* self) {
    const bool wanted = !self->paused && gtk_widget_get_mapped(GTK_WIDGET(self));
    if (wanted && self->timer == 0) {
        // Goes on from the frame shown, not from the frames it would have drawn meanwhile.
        self->frames.nextFrameTime = 0;
        self->timer = g_timeout_add(frameMicroseconds / 1000, AskForFrame, self);
    } else if (!wanted && self->timer != 0) {
        g_clear_handle_id(&self->timer, g_source_remove);
    }
}

}  // namespace

static void corvantis_preview_init(CorvantisPreview* self) {
    new (&self->frames) Frames();
    self->frames.animation = StartAnimation(self->frames.settings);
    gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(self), Draw, nullptr, nullptr);
}

static void corvantis_preview_map(GtkWidget* widget) {
    GTK_WIDGET_CLASS(corvantis_preview_parent_class)->map(widget);
    UpdateTimer(CORVANTIS_PREVIEW(widget));
}

static void corvantis_preview_unmap(GtkWidget* widget) {
    GTK_WIDGET_CLASS(corvantis_preview_parent_class)->unmap(widget);
    UpdateTimer(CORVANTIS_PREVIEW(widget));
}

static void corvantis_preview_finalize(GObject* object) {
    CorvantisPreview* self = CORVANTIS_PREVIEW(object);
    g_clear_handle_id(&self->timer, g_source_remove);
    g_clear_pointer(&self->frames.image, cairo_surface_destroy);
    self->frames.~Frames();
    G_OBJECT_CLASS(corvantis_preview_parent_class)->finalize(object);
}

static void corvantis_preview_class_init(CorvantisPreviewClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = corvantis_preview_finalize;
    GTK_WIDGET_CLASS(klass)->map = corvantis_preview_map;
    GTK_WIDGET_CLASS(klass)->unmap = corvantis_preview_unmap;
}

void corvantis_preview_set_settings(CorvantisPreview* self, const SaverSettings& settings) {
    Frames& frames = self->frames;
    frames.settings = settings;
    frames.animation = StartAnimation(settings);
    frames.nextFrameTime = 0;
    if (frames.image != nullptr) {
        // A fresh animation on a black canvas.
        AttachImage(frames, cairo_image_surface_get_width(frames.image), cairo_image_surface_get_height(frames.image),
                    frames.screenWidth, frames.screenHeight);
        DrawFrame(frames);
    }
    gtk_widget_queue_draw(GTK_WIDGET(self));
}

void corvantis_preview_set_paused(CorvantisPreview* self, bool paused) {
    self->paused = paused;
    UpdateTimer(self);
}
