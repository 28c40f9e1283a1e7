#include "ui/support/label_pixmaps.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/display_settings.h"
#include "display/state.h"
#include "display/xstate.h"
#include "ui/support/label_keys.h"
#include "ui/support/resource_rules.h"
#include "ui/support/resources.h"
#include "ui/support/state.h"

namespace {

// Pictures go through the toolkit's image cache: a pixmap the toolkit made
// itself is one whose size and depth it knows, so a label showing it never
// asks the server for its geometry. Each picture's image is installed under a
// name of its own, made into the pixmap and removed again.
Pixmap cached_pixmap(Screen* screen, XImage* image, const std::string& name, unsigned long ink,
                     unsigned long background)
{
    if (!image) return 0;
    std::vector<char> name_buffer(name.begin(), name.end());
    name_buffer.push_back('\0');
    XmInstallImage(image, name_buffer.data());
    Pixmap pixmap = XmGetPixmapByDepth(screen, name_buffer.data(), ink, background, depth);
    XmUninstallImage(image);
    XDestroyImage(image);
    return pixmap == XmUNSPECIFIED_PIXMAP ? 0 : pixmap;
}

// X bitmap data (rows padded to bytes, least significant bit first) as an image.
XImage* bitmap_image(Display* d, const unsigned char* bits, int width, int height)
{
    size_t bytes = size_t((width + 7) / 8) * size_t(height);
    char* data = static_cast<char*>(std::malloc(bytes));
    if (!data) return nullptr;
    std::memcpy(data, bits, bytes);
    XImage* image = XCreateImage(d, nullptr, 1, XYBitmap, 0, data, unsigned(width), unsigned(height), 8,
                                 (width + 7) / 8);
    if (!image) {
        std::free(data);
        return nullptr;
    }
    image->byte_order = image->bitmap_bit_order = LSBFirst;
    image->bitmap_unit = 8;
    return image;
}

// The picture's bits magnified, inverted so that ink is 1, as an X bitmap image.
XImage* label_bitmap_image(Display* d, const label_bitmap& picture)
{
    std::vector<unsigned char> bits = magnified_label_bits(picture);
    invert_bits(bits);
    return bitmap_image(d, bits.data(), picture.width * label_magnification, picture.height * label_magnification);
}

// The pixmap of one picture: ink in black on background.
Pixmap make_label_pixmap(Display* d, Screen* screen, int index, unsigned long ink, unsigned long background)
{
    return cached_pixmap(screen, label_bitmap_image(d, label_bitmaps[index]),
                         "qelm label " + std::to_string(index), ink, background);
}

// Appends the text of one walked component; false at the end of the string.
bool append_component(XmStringContext context, std::string& text)
{
    unsigned int length = 0;
    XtPointer value = nullptr;
    XmStringComponentType type = XmStringGetNextTriple(context, &length, &value);
    if (type == XmSTRING_COMPONENT_END) return false;
    if (type == XmSTRING_COMPONENT_TEXT || type == XmSTRING_COMPONENT_LOCALE_TEXT)
        text.append(static_cast<const char*>(value), length);
    else if (type == XmSTRING_COMPONENT_SEPARATOR)
        text += '\n';
    else if (type == XmSTRING_COMPONENT_TAB)
        text += '\t';
    XtFree(static_cast<char*>(value));
    return true;
}

Arg* find_arg(Arg* args, int count, const char* name)
{
    for (int i = 0; i < count; i++)
        if (args[i].name && std::strcmp(args[i].name, name) == 0) return &args[i];
    return nullptr;
}

void rename_arg(Arg* arg, const char* name, XtArgVal value)
{
    arg->name = const_cast<char*>(name);
    arg->value = value;
}

}  // namespace

Pixmap bitmap_pixmap(Widget widget, const char* name, const unsigned char* bits, int width, int height,
                     unsigned long foreground, unsigned long background)
{
    if (!widget) return 0;
    Display* d = XtDisplay(widget);
    return cached_pixmap(XtScreen(widget), bitmap_image(d, bits, width, height), std::string("qelm picture ") + name,
                         foreground, background);
}

void create_label_pixmaps(Widget widget)
{
    if (!widget || label_pixmaps[0]) return;
    Boolean ok;
    unsigned long black = static_cast<unsigned long>(convert_resource(widget, "Black", XmRPixel, 0, &ok));
    unsigned long peach = static_cast<unsigned long>(convert_resource(widget, "Peach Puff", XmRPixel, 0, &ok));
    unsigned long papaya = static_cast<unsigned long>(convert_resource(widget, "Papaya Whip", XmRPixel, 0, &ok));
    Display* d = XtDisplay(widget);
    for (int i = 0; i < label_key_count; i++)
        label_pixmaps[i] =
            make_label_pixmap(d, XtScreen(widget), i, black, is_push_button_label(label_bitmaps[i].key) ? peach : papaya);
}

Pixmap label_pixmap(const char* key)
{
    int i = label_key_index(key);
    return i < 0 ? 0 : label_pixmaps[i];
}

void label_text_of_xmstring(XmString string, char* buffer, size_t size)
{
    XmStringContext context;
    if (!string || !XmStringInitContext(&context, string)) {
        const char* warning = "Can't convert compound string.";
        if (app_shell)
            XtAppWarning(XtWidgetToApplicationContext(app_shell), warning);
        else
            XtWarning(warning);
        return;
    }
    std::string text;
    while (append_component(context, text)) {}
    XmStringFreeContext(context);
    if (size == 0) return;
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

void substitute_label_pixmap(Arg* args, int count)
{
    if (!args || count <= 0) return;
    Arg* label = find_arg(args, count, XmNlabelString);
    if (!label) return;
    char text[label_key_size - 1] = "";
    label_text_of_xmstring(reinterpret_cast<XmString>(label->value), text, sizeof text);
    char key[label_key_size];
    label_key_of_text(text, key);
    Pixmap pixmap = label_pixmap(key);
    if (!pixmap) return;
    rename_arg(label, XmNlabelPixmap, geometry_value(XmNlabelPixmap, static_cast<long>(pixmap)));
    if (Arg* font = find_arg(args, count, XmNfontList)) rename_arg(font, XmNlabelType, XmPIXMAP);
    Arg* space = has_insensitive_picture(key) ? find_arg(args, count, "QELM_SPACE") : nullptr;
    if (space) rename_arg(space, XmNlabelInsensitivePixmap, make_insensitive_pixmap(pixmap));
}

void apply_label_pixmaps(Arg* args, int count)
{
    if (label_pixmap_mode == 1) substitute_label_pixmap(args, count);
}

namespace {

// A shared GC that fills through the toolkit's 50% stipple in Papaya Whip; null without the shell.
GC stipple_gc()
{
    if (!app_shell) return nullptr;
    XGCValues values;
    values.foreground = papaya_whip_pixel;
    values.fill_style = FillStippled;
    values.stipple = XmGetPixmapByDepth(XtScreen(app_shell), const_cast<char*>("50_foreground"), 1, 0, 1);
    return XtGetGC(app_shell, GCForeground | GCFillStyle | GCStipple, &values);
}

// The dimmed copy of a pixmap the server alone knows: asked for its size, copied and stippled there.
Pixmap dimmed_on_server(Display* d, Pixmap pixmap)
{
    Window root;
    int x, y;
    unsigned width, height, border, pixmap_depth;
    if (!XGetGeometry(d, pixmap, &root, &x, &y, &width, &height, &border, &pixmap_depth)) return pixmap;
    if (pixmap_depth == 8) return pixmap;
    GC gc = stipple_gc();
    if (!gc) return pixmap;
    Pixmap copy = XCreatePixmap(d, root, width, height, pixmap_depth);
    XCopyArea(d, pixmap, copy, gc, 0, 0, width, height, 0, 0);
    XFillRectangle(d, copy, gc, 0, 0, width, height);
    XtReleaseGC(app_shell, gc);
    return copy;
}

// Whether the toolkit's 50% stipple ("50_foreground", a checkerboard from
// the drawable's corner) covers pixel (x, y).
bool stippled(int x, int y) { return ((x + y) & 1) == 0; }

// The dimmed copy of a label picture, drawn here from its bits: ink in black
// and the picture's background, Papaya Whip where the stipple covers.
Pixmap dimmed_label(Display* d, int index)
{
    if (!app_shell) return label_pixmaps[index];
    const label_bitmap& picture = label_bitmaps[index];
    std::vector<unsigned char> bits = magnified_label_bits(picture);  // ink is 0
    const int width = picture.width * label_magnification, height = picture.height * label_magnification;
    const size_t row_bytes = size_t(width + 7) / 8;
    XImage* image = XCreateImage(d, visual, unsigned(depth), ZPixmap, 0, nullptr, unsigned(width), unsigned(height),
                                 32, 0);
    if (!image) return label_pixmaps[index];
    image->data = static_cast<char*>(std::malloc(size_t(image->bytes_per_line) * size_t(height)));
    if (!image->data) {
        XDestroyImage(image);
        return label_pixmaps[index];
    }
    const unsigned long background = is_push_button_label(picture.key) ? peach_puff_pixel : papaya_whip_pixel;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            bool ink = !(bits[size_t(y) * row_bytes + size_t(x / 8)] & (1u << (x % 8)));
            XPutPixel(image, x, y, stippled(x, y) ? papaya_whip_pixel : ink ? black_pixel : background);
        }
    static unsigned copies = 0;  // every call makes a copy of its own
    return cached_pixmap(XtScreen(app_shell), image,
                         "qelm dimmed label " + std::to_string(index) + " " + std::to_string(++copies), black_pixel,
                         background);
}

}  // namespace

Pixmap make_insensitive_pixmap(Pixmap pixmap)
{
    if (pixmap == None || pixmap == XmUNSPECIFIED_PIXMAP) return 0;
    Display* d = display ? display : (app_shell ? XtDisplay(app_shell) : nullptr);
    if (!d) return pixmap;
    for (int i = 0; i < label_key_count; i++)
        if (label_pixmaps[i] == pixmap) return depth == 8 ? pixmap : dimmed_label(d, i);
    return dimmed_on_server(d, pixmap);
}
