#include "ui/control/control_window.h"

#include <Xm/Scale.h>

#include <cstdlib>

#include "ui/control/state.h"

void exit_activateCb(Widget, XtPointer, XtPointer) { std::exit(1); }

void set_contrast_slider(int value)
{
    if (contrast_slider) XmScaleSetValue(contrast_slider, value);
}

// The ramp's response to the slider comes with the Control window's
// contents; without a slider alpha keeps its option value.
void contrast_dragCb(Widget, XtPointer, XtPointer) {}
