// Reading a window's pixels for the window tests (tests/ui/viewer_window.h).
// The waits poll a picture many times a second while the viewer they wait
// for needs the same processors, so a capture must cost little: the server
// writes the pixels into shared memory kept from one capture to the next
// (MIT-SHM, where the server offers it; else through the socket), and the
// common TrueColor layouts are converted a row at a time. This file is built
// optimised in every tree (its conversion ran at a third of a second per
// capture at -O0 under the sanitizers).
#include "tests/ui/viewer_window.h"
// First: gtest comes before the X headers, whose macros (None, Bool) would clash with it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace xviewer {
namespace {

int ignore_capture_error(Display*, XErrorEvent*) { return 0; }

// Whether each channel fills one whole byte of a 32-bit pixel: then a row is
// converted by picking bytes.
bool byte_channels(const XImage* image, const Visual* visual)
{
    auto byte_mask = [](unsigned long m) { return m == 0xffUL || m == 0xff00UL || m == 0xff0000UL; };
    return image->bits_per_pixel == 32 && image->byte_order == LSBFirst && visual->c_class == TrueColor &&
           byte_mask(visual->red_mask) && byte_mask(visual->green_mask) && byte_mask(visual->blue_mask);
}

int byte_of(unsigned long mask) { return mask == 0xffUL ? 0 : mask == 0xff00UL ? 1 : 2; }

void byte_channels_to_rgb(const XImage* image, const Visual* visual, capture& c)
{
    const int r = byte_of(visual->red_mask), g = byte_of(visual->green_mask), b = byte_of(visual->blue_mask);
    for (int y = 0; y < c.height; y++) {
        const unsigned char* in = reinterpret_cast<const unsigned char*>(image->data) + size_t(y) * image->bytes_per_line;
        unsigned char* out = &c.rgb[size_t(y) * c.width * 3];
        for (int x = 0; x < c.width; x++, in += 4, out += 3) {
            out[0] = in[r];
            out[1] = in[g];
            out[2] = in[b];
        }
    }
}

// Any other layout, pixel by pixel: TrueColor by the masks, a colormapped
// visual by the window's colormap (16-bit colours, rounded to 8 bits).
void pixels_to_rgb(Display* d, XImage* image, const XWindowAttributes& attributes, capture& c)
{
    const Visual* visual = attributes.visual;
    const bool mapped = visual->c_class == PseudoColor || visual->c_class == StaticColor ||
                        visual->c_class == GrayScale || visual->c_class == StaticGray;
    std::vector<XColor> cells;
    if (mapped) {
        cells.resize(size_t(visual->map_entries));
        for (size_t i = 0; i < cells.size(); i++) cells[i].pixel = i;
        XQueryColors(d, attributes.colormap, cells.data(), int(cells.size()));
    }
    auto shift_of = [](unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) mask >>= 1, shift++;
        return shift;
    };
    const unsigned long masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
    int shifts[3];
    for (int k = 0; k < 3; k++) shifts[k] = shift_of(masks[k]);
    for (int y = 0; y < c.height; y++)
        for (int x = 0; x < c.width; x++) {
            unsigned long pixel = XGetPixel(image, x, y);
            unsigned char* out = &c.rgb[(size_t(y) * c.width + x) * 3];
            if (mapped) {
                const XColor& cell = cells[pixel < cells.size() ? pixel : 0];
                out[0] = channel_to_8_bits(cell.red, 65535);
                out[1] = channel_to_8_bits(cell.green, 65535);
                out[2] = channel_to_8_bits(cell.blue, 65535);
                continue;
            }
            for (int k = 0; k < 3; k++)
                out[k] = channel_to_8_bits((pixel & masks[k]) >> shifts[k], masks[k] >> shifts[k]);
        }
}

// A shared-memory image of the display's, kept for the next capture of a
// size it holds; one per process (the tests capture from one thread).
struct shared_image {
    std::string display;  // the server it was made on
    XShmSegmentInfo segment = {};
    size_t bytes = 0;
    bool failed = false;  // the server offers no shared memory
};
shared_image shared;

void drop_shared_segment()
{
    if (shared.segment.shmaddr) shmdt(shared.segment.shmaddr);
    shared.segment = {};
    shared.bytes = 0;
}

// The window's rectangle through shared memory; null where it cannot be had.
XImage* shared_get_image(Display* d, Window w, const XWindowAttributes& a, int x, int y, int width, int height)
{
    const std::string name = DisplayString(d);
    if (shared.display != name) {
        drop_shared_segment();
        shared.display = name;
        shared.failed = !XShmQueryExtension(d);
    }
    if (shared.failed) return nullptr;
    XImage* image = XShmCreateImage(d, a.visual, unsigned(a.depth), ZPixmap, nullptr, &shared.segment,
                                    unsigned(width), unsigned(height));
    if (!image) return nullptr;
    const size_t need = size_t(image->bytes_per_line) * size_t(height);
    if (need > shared.bytes) {
        drop_shared_segment();
        const int id = shmget(IPC_PRIVATE, need, IPC_CREAT | 0600);
        if (id >= 0) {
            void* at = shmat(id, nullptr, 0);
            shmctl(id, IPC_RMID, nullptr);  // gone once every attachment is
            if (at != reinterpret_cast<void*>(-1)) shared.segment.shmaddr = static_cast<char*>(at), shared.bytes = need;
        }
        if (!shared.bytes) {
            shared.failed = true;
            XDestroyImage(image);
            return nullptr;
        }
    }
    shared.segment.readOnly = False;
    image->data = shared.segment.shmaddr;
    // Each connection attaches the segment itself: the test opens one a capture.
    if (!XShmAttach(d, &shared.segment) || !XShmGetImage(d, w, image, x, y, AllPlanes)) {
        image->data = nullptr;
        XDestroyImage(image);
        return nullptr;
    }
    return image;
}

void destroy_image(Display* d, XImage* image, bool from_shared)
{
    if (from_shared) {
        XShmDetach(d, &shared.segment);
        image->data = nullptr;  // the segment stays for the next capture
    }
    XDestroyImage(image);
}

}  // namespace

capture capture_window(const std::string& window)
{
    std::system(("xdotool windowraise " + window + " >/dev/null 2>&1").c_str());
    capture c;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return c;
    auto handler = XSetErrorHandler(ignore_capture_error);  // a window gone gives no pixels
    const Window w = Window(std::strtoul(window.c_str(), nullptr, 0));
    XWindowAttributes attributes;
    int x = 0, y = 0;
    Window child;
    if (XGetWindowAttributes(d, w, &attributes) && attributes.map_state == IsViewable &&
        XTranslateCoordinates(d, w, attributes.root, 0, 0, &x, &y, &child)) {
        const int border = attributes.border_width;
        int left = x - border, top = y - border;
        int width = attributes.width + 2 * border, height = attributes.height + 2 * border;
        const int screen_w = WidthOfScreen(attributes.screen), screen_h = HeightOfScreen(attributes.screen);
        if (left < 0) width += left, left = 0;
        if (top < 0) height += top, top = 0;
        width = std::min(width, screen_w - left);
        height = std::min(height, screen_h - top);
        XImage* image = nullptr;
        bool from_shared = false;
        if (width > 0 && height > 0) {
            image = shared_get_image(d, w, attributes, left - x, top - y, width, height);
            from_shared = image != nullptr;
            if (!image)
                image = XGetImage(d, w, left - x, top - y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        }
        if (image) {
            c.width = width, c.height = height;
            c.rgb.resize(size_t(width) * height * 3);
            if (byte_channels(image, attributes.visual))
                byte_channels_to_rgb(image, attributes.visual, c);
            else
                pixels_to_rgb(d, image, attributes, c);
            destroy_image(d, image, from_shared);
        }
    }
    XSync(d, False);
    XSetErrorHandler(handler);
    XCloseDisplay(d);
    return c;
}

}  // namespace xviewer
