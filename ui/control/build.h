// The parts of the Control window's builder; their argument lists are the
// shared ones of ui/support/widget_args.h.
#pragma once
#include <X11/Intrinsic.h>

#include "ui/support/widget_args.h"

// Parts of the builder, in creation order.
void build_colour_scheme_caption(Widget form);
void build_colour_scheme_box(Widget form);
void build_contrast_field(Widget form, bool maximum);
void build_colour_bar_and_slider(Widget form);
void build_magnification(Widget form, bool caption);
void build_magnify_mode(Widget form);
Widget build_menus(Widget form);
void build_scale(Widget form);
void finish_menus(Widget menu_bar);
