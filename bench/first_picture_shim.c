// The launch benchmark's clock on the first picture. Preloaded into qelm
// (LD_PRELOAD), it passes every XPutImage on to Xlib; after the first one of
// at least 256 x 256 pixels (the picture, not the colour bar) it waits until
// the server has drawn it (XSync), writes the monotonic time, the put's size
// and the size of the drawable it went to (the pixmap behind the picture, or
// the window) to $QELM_FIRST_PICTURE_OUT, and ends the process.
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef int (*put_image_fn)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned);

int XPutImage(Display* d, Drawable drawable, GC gc, XImage* image, int src_x, int src_y, int dst_x, int dst_y,
              unsigned width, unsigned height)
{
    static put_image_fn real;
    if (!real) real = (put_image_fn)dlsym(RTLD_NEXT, "XPutImage");
    int result = real(d, drawable, gc, image, src_x, src_y, dst_x, dst_y, width, height);
    if ((unsigned long)width * height < 256UL * 256UL) return result;
    XSync(d, False);
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    Window root;
    int x, y;
    unsigned area_w = 0, area_h = 0, border, depth = 0;
    XGetGeometry(d, drawable, &root, &x, &y, &area_w, &area_h, &border, &depth);
    const char* path = getenv("QELM_FIRST_PICTURE_OUT");
    FILE* out = path ? fopen(path, "w") : NULL;
    if (out) {
        fprintf(out, "%ld.%09ld %u %u %u %u %u\n", (long)now.tv_sec, now.tv_nsec, width, height, area_w, area_h,
                depth);
        fclose(out);
    }
    _exit(0);
}
