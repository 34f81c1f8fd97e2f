#include "x11/frame_image.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#include <cstdlib>

#include "x11/x_errors.h"

namespace {

// True when the image's bits lie as a bit canvas has them: column x in bit x % 8 of byte x / 8.
bool IsBytewiseLowBitFirst(const XImage* image) {
    return image->bitmap_bit_order == LSBFirst && (image->bitmap_unit == 8 || image->byte_order == LSBFirst);
}

// A colour channel (0 to 255) placed into a visual's channel mask.
unsigned long PlaceChannel(uint32_t level, unsigned long mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const unsigned long top = mask >> shift;
    return ((level * top + 127) / 255) << shift;
}

// Makes both GCs paint 1 bits in `colour` and 0 bits black.
void SetColour(Display* display, FrameImage& frame, uint32_t colour) {
    const unsigned long pixel = PlaceChannel(colour >> 16 & 0xFF, frame.masks[0]) |
                                PlaceChannel(colour >> 8 & 0xFF, frame.masks[1]) |
                                PlaceChannel(colour & 0xFF, frame.masks[2]);
    for (GC gc : {frame.gc, frame.windowGc}) {
        XSetForeground(display, gc, pixel);
        XSetBackground(display, gc, 0);
    }
    frame.colour = colour;
}

bool AttachSharedImage(const DrawTarget& target, int32_t width, int32_t height, FrameImage& frame) {
    Display* display = target.display;
    if (!XShmQueryExtension(display)) return false;
    XImage* image = XShmCreateImage(display, target.visual, 1, XYBitmap, nullptr, &frame.segment,
                                    static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image == nullptr) return false;
    // The server reads a shared image as it lays out bitmaps itself.
    if (!IsBytewiseLowBitFirst(image)) {
        XDestroyImage(image);
        return false;
    }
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
    XImage* image = XCreateImage(target.display, target.visual, 1, XYBitmap, 0, nullptr, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 32, 0);
    if (image == nullptr) return false;
    // Xlib turns the bits into the server's layout as it sends them.
    image->bitmap_bit_order = LSBFirst;
    image->byte_order = LSBFirst;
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
    frame.canvas = {reinterpret_cast<uint8_t*>(frame.image->data), width, height, frame.image->bytes_per_line, 0};
    frame.masks[0] = target.visual->red_mask;
    frame.masks[1] = target.visual->green_mask;
    frame.masks[2] = target.visual->blue_mask;
    // No GraphicsExpose or NoExpose events for the copies from the staging pixmap.
    XGCValues values;
    values.graphics_exposures = False;
    frame.gc = XCreateGC(target.display, target.window, GCGraphicsExposures, &values);
    frame.windowGc = XCreateGC(target.display, target.window, GCGraphicsExposures, &values);
    SetColour(target.display, frame, 0);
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
                   const PixelBox& around, uint32_t colour) {
    if (frame.image == nullptr || IsEmptyBox(around)) return;
    XImage* image = frame.image;
    if (colour != frame.colour) SetColour(target.display, frame, colour);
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
        // Whole rows: the server then paints from the shared bits at once, where for part of a
        // row it would first copy them into a pixmap of its own.
        XShmPutImage(display, target.window, frame.windowGc, image, 0, around.top, 0, around.top,
                     static_cast<unsigned>(image->width), height, True);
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
