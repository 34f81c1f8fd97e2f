#include "x11/frame_image.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#include <cstdlib>

#include "x11/x_errors.h"

namespace {

bool IsDirectLayout(const XImage* image) {
    const int nativeOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    return image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
           image->blue_mask == 0xFF && image->byte_order == nativeOrder && image->bytes_per_line % 4 == 0;
}

// A colour channel (0 to 255) placed into a visual's channel mask.
unsigned long PlaceChannel(uint32_t level, unsigned long mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const unsigned long top = mask >> shift;
    return ((level * top + 127) / 255) << shift;
}

// The pixels of `box` turned from 0x00RRGGBB into the image's layout.
void ConvertBox(FrameImage& frame, const PixelBox& box) {
    XImage* image = frame.image;
    for (int32_t y = box.top; y < box.bottom; ++y) {
        const uint32_t* row = frame.canvas.pixels + static_cast<int64_t>(y) * frame.canvas.stride;
        for (int32_t x = box.left; x < box.right; ++x) {
            const uint32_t rgb = row[x];
            XPutPixel(image, x, y,
                      PlaceChannel(rgb >> 16 & 0xFF, image->red_mask) |
                          PlaceChannel(rgb >> 8 & 0xFF, image->green_mask) |
                          PlaceChannel(rgb & 0xFF, image->blue_mask));
        }
    }
}

bool AttachSharedImage(const DrawTarget& target, int32_t width, int32_t height, FrameImage& frame) {
    Display* display = target.display;
    if (!XShmQueryExtension(display)) return false;
    XImage* image = XShmCreateImage(display, target.visual, static_cast<unsigned>(target.depth), ZPixmap, nullptr,
                                    &frame.segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image == nullptr) return false;
    const size_t bytes = static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height);
    frame.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (frame.segment.shmid < 0) {
        XDestroyImage(image);
        return false;
    }
    void* memory = shmat(frame.segment.shmid, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(frame.segment.shmid, IPC_RMID, nullptr);
        XDestroyImage(image);
        return false;
    }
    frame.segment.shmaddr = image->data = static_cast<char*>(memory);
    frame.segment.readOnly = False;
    const int errorsBefore = xErrors.count;
    XShmAttach(display, &frame.segment);
    XSync(display, False);
    // Marked for removal now: the segment goes away with the last process attached to it, even
    // when this one is killed.
    shmctl(frame.segment.shmid, IPC_RMID, nullptr);
    if (xErrors.count != errorsBefore) {
        // A server on another machine (or in another IPC namespace) cannot attach it.
        shmdt(frame.segment.shmaddr);
        image->data = nullptr;
        XDestroyImage(image);
        return false;
    }
    frame.image = image;
    frame.shared = true;
    frame.completionType = XShmGetEventBase(display) + ShmCompletion;
    return true;
}

bool CreatePlainImage(const DrawTarget& target, int32_t width, int32_t height, FrameImage& frame) {
    XImage* image = XCreateImage(target.display, target.visual, static_cast<unsigned>(target.depth), ZPixmap, 0,
                                 nullptr, static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (image == nullptr) return false;
    image->data =
        static_cast<char*>(std::calloc(static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height), 1));
    if (image->data == nullptr) {
        XDestroyImage(image);
        return false;
    }
    frame.image = image;
    frame.shared = false;
    frame.staging = XCreatePixmap(target.display, target.window, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), static_cast<unsigned>(target.depth));
    return true;
}

}  // namespace

bool CreateFrameImage(const DrawTarget& target, int32_t width, int32_t height, FrameImage& frame) {
    frame = FrameImage{};
    if (!AttachSharedImage(target, width, height, frame) && !CreatePlainImage(target, width, height, frame)) {
        return false;
    }
    if (IsDirectLayout(frame.image)) {
        frame.canvas = {reinterpret_cast<uint32_t*>(frame.image->data), width, height, frame.image->bytes_per_line / 4};
    } else {
        frame.converted.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
        frame.canvas = {frame.converted.data(), width, height, width};
    }
    // No GraphicsExpose or NoExpose events for the copies from the staging pixmap.
    XGCValues values;
    values.graphics_exposures = False;
    frame.gc = XCreateGC(target.display, target.window, GCGraphicsExposures, &values);
    frame.windowGc = XCreateGC(target.display, target.window, GCGraphicsExposures, &values);
    return true;
}

void DestroyFrameImage(const DrawTarget& target, FrameImage& frame) {
    if (frame.image == nullptr) return;
    XSync(target.display, False);
    if (frame.shared) {
        XShmDetach(target.display, &frame.segment);
        XSync(target.display, False);
        shmdt(frame.segment.shmaddr);
        frame.image->data = nullptr;
    }
    if (frame.staging != 0) XFreePixmap(target.display, frame.staging);
    XDestroyImage(frame.image);
    XFreeGC(target.display, frame.gc);
    XFreeGC(target.display, frame.windowGc);
    frame = FrameImage{};
}

void PutFrameBoxes(const DrawTarget& target, FrameImage& frame, const std::vector<PixelBox>& boxes,
                   const PixelBox& around) {
    if (frame.image == nullptr || IsEmptyBox(around)) return;
    XImage* image = frame.image;
    if (!frame.converted.empty()) {
        for (const PixelBox& box : boxes) ConvertBox(frame, box);
    }
    frame.clip.clear();
    for (const PixelBox& box : boxes) {
        frame.clip.push_back({static_cast<short>(box.left), static_cast<short>(box.top),
                              static_cast<unsigned short>(box.right - box.left),
                              static_cast<unsigned short>(box.bottom - box.top)});
    }
    Display* display = target.display;
    XSetClipRectangles(display, frame.windowGc, 0, 0, frame.clip.data(), static_cast<int>(frame.clip.size()), Unsorted);
    const unsigned width = static_cast<unsigned>(around.right - around.left);
    const unsigned height = static_cast<unsigned>(around.bottom - around.top);
    if (frame.shared) {
        XShmPutImage(display, target.window, frame.windowGc, image, around.left, around.top, around.left, around.top,
                     width, height, True);
        frame.reading = true;
    } else {
        // The staging pixmap is seen by nobody: the boxes may reach it in any number of requests.
        for (const PixelBox& box : boxes) {
            XPutImage(display, frame.staging, frame.gc, image, box.left, box.top, box.left, box.top,
                      static_cast<unsigned>(box.right - box.left), static_cast<unsigned>(box.bottom - box.top));
        }
        XCopyArea(display, frame.staging, target.window, frame.windowGc, around.left, around.top, width, height,
                  around.left, around.top);
    }
    XFlush(display);
}

bool TakeCompletion(FrameImage& frame, const XEvent& event) {
    if (!frame.shared || event.type != frame.completionType) return false;
    // A completion of an image destroyed since is passed over.
    if (reinterpret_cast<const XShmCompletionEvent&>(event).shmseg == frame.segment.shmseg) {
        frame.reading = false;
    }
    return true;
}
