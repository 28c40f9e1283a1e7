// The Load window's actions, which the stepping, the movie, the socket and
// other windows call, and the callbacks its builder attaches, which call them.
#pragma once
#include <X11/Intrinsic.h>

// The one place the fields become a load: -1 when nothing was loaded. Slabs
// beyond the stack shown, when the fields name it, are refused unread.
int load_from_fields();
// The Slab and Slabs fields show current_slab + 1 and slab_thickness.
void show_slab_settings();
// Stepping through files and slabs; -1 when no step was made.
int step_to_next_image();
int step_to_previous_image();

// Load, and Return in the Group, Slab, Slabs and File fields.
void load_activateCb(Widget w, XtPointer client, XtPointer call);
void load_close_activateCb(Widget w, XtPointer client, XtPointer call);
void fields_nop_activateCb(Widget w, XtPointer client, XtPointer call);

// The list and its controls.
void list_activateCb(Widget w, XtPointer client, XtPointer call);
void fcdir_activateCb(Widget w, XtPointer client, XtPointer call);
void sort_activateCb(Widget w, XtPointer client, XtPointer call);
void fclist_browseSelectionCb(Widget w, XtPointer client, XtPointer call);
void fclist_defaultActionCb(Widget w, XtPointer client, XtPointer call);
void fclist_singleSelectionCb(Widget w, XtPointer client, XtPointer call);
void fclist_extendedSelectionCb(Widget w, XtPointer client, XtPointer call);
void fclist_multipleSelectionCb(Widget w, XtPointer client, XtPointer call);

// The next and previous buttons.
void next_activateCb(Widget w, XtPointer client, XtPointer call);
void previous_activateCb(Widget w, XtPointer client, XtPointer call);
// The text of the entry at 1-based position after making it the only one
// selected (the caller frees it with XtFree); null beyond the list.
char* select_file_in_list(Widget list, int position);
// Scrolls the list so that the 1-based position is visible.
void show_list_position(Widget list, int position);
void slabs_arrow_activateCb(Widget w, XtPointer client, XtPointer call);
void slabs_activateCb(Widget w, XtPointer client, XtPointer call);
void stride_activateCb(Widget w, XtPointer client, XtPointer call);
// "+Slabs": increment_slabs follows the toggle's new state.
void allslabs_valueChangedCb(Widget w, XtPointer client, XtPointer call);

// The movie player.
void movie_activateCb(Widget w, XtPointer client, XtPointer call);
void movie_reverse_activateCb(Widget w, XtPointer client, XtPointer call);
void movie_forward_timeout(XtPointer client, XtIntervalId* id);
void movie_reverse_timeout(XtPointer client, XtIntervalId* id);
void stop_movie_forward();
void stop_movie_reverse();
