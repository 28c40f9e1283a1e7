// The pointer commands of the Magnify area: the event handlers start-up
// installs on magnify_drawingArea.
// In the Pixels and Values views the pointer draws the profile tools, picks
// points and drags the region; in the 3-D view it turns (Button 1), pans
// (Button 2) and zooms or stretches (Button 3) the mesh.
#pragma once
#include <X11/Intrinsic.h>

void m_buttonpress_win_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
void m_buttonrelease_win_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
void m_button1_motion_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
void m_button2_motion_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
void m_button3_motion_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
// Pointer motion draws the readout of the magnified pixel.
void m_motion_win_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
void m_enter_win_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
void m_leave_win_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
