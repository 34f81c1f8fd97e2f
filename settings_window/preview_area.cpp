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
    guint tick;  // the tick callback while the animation runs, else 0
};

G_DEFINE_FINAL_TYPE(CorvantisPreview, corvantis_preview, GTK_TYPE_DRAWING_AREA)

namespace {

// The monitor the area is on, else the display's first, in device pixels.
void MonitorSize(GtkWidget* area, int& width, int& height) {
    GdkDisplay* display = gtk_widget_get_display(area);
    GdkMonitor* monitor = nullptr;
    if (GtkNative* native = gtk_widget_get_native(area)) {
        if (GdkSurface* surface = gtk_native_get_surface(native)) {
            monitor = gdk_display_get_monitor_at_surface(display, surface);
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

// A surface of the area's device-pixel size, black, the monitor's frames to be drawn on it.
void AttachImage(Frames& frames, int width, int height, int screenWidth, int screenHeight) {
    g_clear_pointer(&frames.image, cairo_surface_destroy);
    frames.image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    frames.screenWidth = screenWidth;
    frames.screenHeight = screenHeight;
    cairo_surface_flush(frames.image);
    const PixelSurface surface = {reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(frames.image)), width,
                                  height, cairo_image_surface_get_stride(frames.image) / 4};
    AttachRasterSurface(frames.raster, surface, screenWidth, screenHeight);
    cairo_surface_mark_dirty(frames.image);
}

void DrawFrame(Frames& frames) {
    cairo_surface_flush(frames.image);
    DrawNextRasterFrame(frames.raster, frames.animation, frames.settings);
    cairo_surface_mark_dirty(frames.image);
}

void Draw(GtkDrawingArea* area, cairo_t* cr, int width, int height, gpointer) {
    Frames& frames = CORVANTIS_PREVIEW(area)->frames;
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
    }
    // One image pixel on one device pixel.
    cairo_surface_set_device_scale(frames.image, scale, scale);
    cairo_set_source_surface(cr, frames.image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
}

gboolean Tick(GtkWidget* area, GdkFrameClock* clock, gpointer) {
    Frames& frames = CORVANTIS_PREVIEW(area)->frames;
    if (frames.image == nullptr) {
        gtk_widget_queue_draw(area);
        return G_SOURCE_CONTINUE;
    }
    const gint64 now = gdk_frame_clock_get_frame_time(clock);
    if (frames.nextFrameTime == 0 || now - frames.nextFrameTime > mostFramesAtOnce * frameMicroseconds) {
        frames.nextFrameTime = now;
    }
    bool drawn = false;
    while (frames.nextFrameTime <= now) {
        DrawFrame(frames);
        frames.nextFrameTime += frameMicroseconds;
        drawn = true;
    }
    if (drawn) {
        gtk_widget_queue_draw(area);
    }
    return G_SOURCE_CONTINUE;
}

}  // namespace

static void corvantis_preview_init(CorvantisPreview* self) {
    new (&self->frames) Frames();
    self->frames.animation.angleStep = AngleStepForSpeed(self->frames.settings.speed);
    gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(self), Draw, nullptr, nullptr);
    self->tick = gtk_widget_add_tick_callback(GTK_WIDGET(self), Tick, nullptr, nullptr);
}

static void corvantis_preview_finalize(GObject* object) {
    CorvantisPreview* self = CORVANTIS_PREVIEW(object);
    g_clear_pointer(&self->frames.image, cairo_surface_destroy);
    self->frames.~Frames();
    G_OBJECT_CLASS(corvantis_preview_parent_class)->finalize(object);
}

static void corvantis_preview_class_init(CorvantisPreviewClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = corvantis_preview_finalize;
}

void corvantis_preview_set_settings(CorvantisPreview* self, const SaverSettings& settings) {
    Frames& frames = self->frames;
    frames.settings = settings;
    frames.animation = AnimationState();
    frames.animation.angleStep = AngleStepForSpeed(settings.speed);
    frames.nextFrameTime = 0;
    if (frames.image != nullptr) {
        // A fresh animation on a black surface.
        AttachImage(frames, cairo_image_surface_get_width(frames.image), cairo_image_surface_get_height(frames.image),
                    frames.screenWidth, frames.screenHeight);
        DrawFrame(frames);
    }
    gtk_widget_queue_draw(GTK_WIDGET(self));
}

void corvantis_preview_set_paused(CorvantisPreview* self, bool paused) {
    if (paused && self->tick != 0) {
        gtk_widget_remove_tick_callback(GTK_WIDGET(self), self->tick);
        self->tick = 0;
    } else if (!paused && self->tick == 0) {
        // Goes on from the frame shown, not from the frames it would have drawn meanwhile.
        self->frames.nextFrameTime = 0;
        self->tick = gtk_widget_add_tick_callback(GTK_WIDGET(self), Tick, nullptr, nullptr);
    }
}
