#include "settings_window/preview_area.h"

#include <cairo.h>

#include "logo/animation_state.h"
#include "logo/raster_frame.h"

namespace {

// The saver's 50 ms between frames.
constexpr gint64 frameMicroseconds = 50000;
// After a stall (a busy machine, a hidden window) the preview goes on from where it was rather
// than drawing every frame it missed.
constexpr gint64 mostFramesAtOnce = 4;

// Everything one preview keeps, owned by its widget.
struct Preview {
    SaverSettings settings = defaultSaverSettings;
    AnimationState animation;
    RasterFrame raster;
    cairo_surface_t* image = nullptr;  // device pixels, 0x00RRGGBB as the raster draws them
    int screenWidth = 0;
    int screenHeight = 0;
    gint64 nextFrameTime = 0;  // frame clock time of the next frame; 0: draw one at once
};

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
    if (monitor == nullptr && g_list_model_get_n_items(monitors) > 0) {
        monitor = GDK_MONITOR(g_list_model_get_item(monitors, 0));
        g_object_unref(monitor);  // the list keeps it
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
void AttachImage(Preview& preview, int width, int height, int screenWidth, int screenHeight) {
    if (preview.image != nullptr) {
        cairo_surface_destroy(preview.image);
    }
    preview.image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    preview.screenWidth = screenWidth;
    preview.screenHeight = screenHeight;
    cairo_surface_flush(preview.image);
    const PixelSurface surface = {
        reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(preview.image)), width, height,
        cairo_image_surface_get_stride(preview.image) / 4};
    AttachRasterSurface(preview.raster, surface, screenWidth, screenHeight);
    cairo_surface_mark_dirty(preview.image);
}

void DrawFrame(Preview& preview) {
    cairo_surface_flush(preview.image);
    DrawNextRasterFrame(preview.raster, preview.animation, preview.settings);
    cairo_surface_mark_dirty(preview.image);
}

Preview& PreviewOf(GtkWidget* area) {
    return *static_cast<Preview*>(g_object_get_data(G_OBJECT(area), "corvantis-preview"));
}

void Draw(GtkDrawingArea* drawingArea, cairo_t* cr, int width, int height, gpointer) {
    GtkWidget* area = GTK_WIDGET(drawingArea);
    Preview& preview = PreviewOf(area);
    const int scale = gtk_widget_get_scale_factor(area);
    const int deviceWidth = width * scale;
    const int deviceHeight = height * scale;
    if (deviceWidth <= 0 || deviceHeight <= 0) {
        return;
    }
    int screenWidth = 0;
    int screenHeight = 0;
    MonitorSize(area, screenWidth, screenHeight);
    if (preview.image == nullptr || cairo_image_surface_get_width(preview.image) != deviceWidth ||
        cairo_image_surface_get_height(preview.image) != deviceHeight ||
        preview.screenWidth != screenWidth || preview.screenHeight != screenHeight) {
        AttachImage(preview, deviceWidth, deviceHeight, screenWidth, screenHeight);
        DrawFrame(preview);
    }
    // One image pixel on one device pixel.
    cairo_surface_set_device_scale(preview.image, scale, scale);
    cairo_set_source_surface(cr, preview.image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
}

gboolean Tick(GtkWidget* area, GdkFrameClock* clock, gpointer) {
    Preview& preview = PreviewOf(area);
    if (preview.image == nullptr) {
        gtk_widget_queue_draw(area);
        return G_SOURCE_CONTINUE;
    }
    const gint64 now = gdk_frame_clock_get_frame_time(clock);
    if (preview.nextFrameTime == 0 || now - preview.nextFrameTime > mostFramesAtOnce * frameMicroseconds) {
        preview.nextFrameTime = now;
    }
    bool drawn = false;
    while (preview.nextFrameTime <= now) {
        DrawFrame(preview);
        preview.nextFrameTime += frameMicroseconds;
        drawn = true;
    }
    if (drawn) {
        gtk_widget_queue_draw(area);
    }
    return G_SOURCE_CONTINUE;
}

void FreePreview(gpointer data) {
    Preview* preview = static_cast<Preview*>(data);
    if (preview->image != nullptr) {
        cairo_surface_destroy(preview->image);
    }
    delete preview;
}

}  // namespace

GtkWidget* NewPreviewArea() {
    GtkWidget* area = gtk_drawing_area_new();
    Preview* preview = new Preview;
    preview->animation.angleStep = AngleStepForSpeed(preview->settings.speed);
    g_object_set_data_full(G_OBJECT(area), "corvantis-preview", preview, FreePreview);
    gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(area), Draw, nullptr, nullptr);
    gtk_widget_add_tick_callback(area, Tick, nullptr, nullptr);
    return area;
}

void SetPreviewSettings(GtkWidget* area, const SaverSettings& settings) {
    Preview& preview = PreviewOf(area);
    preview.settings = settings;
    preview.animation = AnimationState();
    preview.animation.angleStep = AngleStepForSpeed(settings.speed);
    preview.nextFrameTime = 0;
    if (preview.image != nullptr) {
        // A fresh animation on a black surface.
        AttachImage(preview, cairo_image_surface_get_width(preview.image),
                    cairo_image_surface_get_height(preview.image), preview.screenWidth,
                    preview.screenHeight);
        DrawFrame(preview);
    }
    gtk_widget_queue_draw(area);
}
