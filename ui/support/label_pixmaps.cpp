#include "ui/support/label_pixmaps.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/settings.h"
#include "display/state.h"
#include "display/xstate.h"
#include "ui/support/label_keys.h"
#include "ui/support/resource_rules.h"
#include "ui/support/resources.h"
#include "ui/support/state.h"

namespace {

// The pixmap of one picture: its bits magnified, inverted so that ink is 1,
// ink in black on background.
Pixmap make_label_pixmap(Display* d, const label_bitmap& picture, unsigned long ink, unsigned long background)
{
    std::vector<unsigned char> bits = magnified_label_bits(picture);
    invert_bits(bits);
    return XCreatePixmapFromBitmapData(d, RootWindow(d, DefaultScreen(d)), reinterpret_cast<char*>(bits.data()),
                                       unsigned(picture.width * label_magnification),
                                       unsigned(picture.height * label_magnification), ink, background,
                                       unsigned(depth));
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

void create_label_pixmaps(Widget widget)
{
    if (!widget || label_pixmaps[0]) return;
    Boolean ok;
    unsigned long black = static_cast<unsigned long>(convert_resource(widget, "Black", XmRPixel, 0, &ok));
    unsigned long peach = static_cast<unsigned long>(convert_resource(widget, "Peach Puff", XmRPixel, 0, &ok));
    unsigned long papaya = static_cast<unsigned long>(convert_resource(widget, "Papaya Whip", XmRPixel, 0, &ok));
    Display* d = XtDisplay(widget);
    for (int i = 0; i < label_key_count; i++) {
        const label_bitmap& picture = label_bitmaps[i];
        label_pixmaps[i] = make_label_pixmap(d, picture, black, is_push_button_label(picture.key) ? peach : papaya);
    }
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

}  // namespace

Pixmap make_insensitive_pixmap(Pixmap pixmap)
{
    if (pixmap == None || pixmap == XmUNSPECIFIED_PIXMAP) return 0;
    Display* d = display ? display : (app_shell ? XtDisplay(app_shell) : nullptr);
    Window root;
    int x, y;
    unsigned width, height, border, pixmap_depth;
    if (!d || !XGetGeometry(d, pixmap, &root, &x, &y, &width, &height, &border, &pixmap_depth)) return pixmap;
    if (pixmap_depth == 8) return pixmap;
    GC gc = stipple_gc();
    if (!gc) return pixmap;
    Pixmap copy = XCreatePixmap(d, root, width, height, pixmap_depth);
    XCopyArea(d, pixmap, copy, gc, 0, 0, width, height, 0, 0);
    XFillRectangle(d, copy, gc, 0, 0, width, height);
    XtReleaseGC(app_shell, gc);
    return copy;
}
