// The X visual: which visual and colormap every window uses, and what the
// display pipeline must know about it (depth, class, masks, bytes per pixel,
// whether colours change in place, whether pixel bytes are swapped).
#pragma once
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "display/visual.h"

// Chooses the visual and records the visual state (display/state.h and
// display/xstate.h): an asked-for id or class, else the default visual when it is
// PseudoColor, TrueColor or DirectColor, else the deepest visual of the class the
// screen's depth suggests. 0 when chosen; -1 when no visual matches.
int select_visual(Display* display);

// The same through GLX for the OpenGL 3-D view; an asked-for id goes to
// select_visual. 0 once chosen; -1 when the asked-for id is not there;
// no_gl_visual after saying so when GLX offers no visual.
constexpr int no_gl_visual = 1;
int getvisual_gl(Display* display);

// Start-up's visual step: getvisual_gl (when the server has GLX; else use_gl is
// cleared and the 3-D view uses X lines) or select_visual (retried once with
// PseudoColor when nothing was asked for), then readonly_colormap, the TrueColor
// colour count (64 becomes 1024) and bytes_per_pixel. 0 when a visual was chosen;
// otherwise the status the run ends with: -1 after "No Visual.", no_gl_visual
// (1) when GLX offers none.
int choose_visual(Display* display);

// Greatest depth among the default screen's visuals; -1 when it lists none.
int max_visual_depth(Display* display);

// Orders XVisualInfo records deepest first, for quick_sort.
int visual_depth_cmp(const void* a, const void* b);

// X error handler of start-up: ignores every error; with "-debug" says which.
int ignore_x_error(Display* display, XErrorEvent* error);
