// The conventions of every window builder's argument lists: each list opens
// with the program's visual, depth and colormap, values given as text are
// converted (interface colours answered from the pixels set at start-up, fonts
// the server lacks replaced), and a value obtained at run time is stored
// under a geometry resource at three times its size.
#pragma once
#include <X11/Intrinsic.h>

// Appends the visual arguments at *count and advances it: "depth", "visual"
// and "colormap" when the chosen visual is not the default one; else
// "colormap" and "foreground" (black) with a private colormap; else nothing.
void add_visual_args(int* count, Arg* args);

// The value to store for a resource given as text, of resource type type
// ("Pixel", "FontList", ...); ok becomes True on success. size is passed on
// to convert_string_resource, which does not consult it.
long convert_resource(Widget widget, const char* text, const char* type, int size, Boolean* ok);

// Stores a literal value (geometry already at three times its size) under
// name at *count and advances the count.
void add_arg(Arg* args, int* count, const char* name, XtArgVal value);

// Stores the pixel of a colour given by name under name at *count; left out
// when the conversion fails.
void add_colour_arg(Widget widget, Arg* args, int* count, const char* name, const char* colour);

// Stores a run-time value under name at *count (times three for a geometry
// resource) and advances the count.
void add_run_time_arg(Arg* args, int* count, const char* name, long value);

// Stores a converted value under name at *count (times three for a geometry
// resource); the count advances only when ok, so a failed conversion is
// overwritten by the next argument.
void add_converted_arg(Arg* args, int* count, const char* name, long value, Boolean ok);

