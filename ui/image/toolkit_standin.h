// Local stand-ins for the toolkit layer the window builders share (visual
// arguments, resource conversion, converter registration, label pictures),
// with the same signatures, until that layer is in place. Only the image
// window's builder includes this file.
#pragma once
#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include <cstring>

#include "display/state.h"
#include "display/xstate.h"

namespace toolkit_standin {

// Opens a widget's argument list with the program's visual, depth and colormap.
inline void add_visual_args(int* count, Arg* args)
{
    if (visual != default_visual) {
        XtSetArg(args[(*count)++], XmNdepth, depth);
        XtSetArg(args[(*count)++], XmNvisual, visual);
        XtSetArg(args[(*count)++], XmNcolormap, colormap);
    } else if (private_colormap == 1) {
        XtSetArg(args[(*count)++], XmNcolormap, colormap);
        XtSetArg(args[(*count)++], XmNforeground, black_pixel);
    }
}

// A resource value given as text: only the two colours the image window uses.
inline long convert_resource(Widget, const char* text, const char* type, int, Boolean* ok)
{
    *ok = False;
    if (std::strcmp(type, XmRPixel) != 0) return 0;
    if (std::strcmp(text, "White") == 0) {
        *ok = True;
        return long(white_pixel);
    }
    if (std::strcmp(text, "Black") == 0) {
        *ok = True;
        return long(black_pixel);
    }
    return 0;
}

inline void register_converters(XtAppContext) {}

inline void substitute_label_pixmap(Arg*, int) {}

}  // namespace toolkit_standin
