/*
 * Defines the globals that the Load window's code shares, and a snapshot object, built from them
 * at program start, through which a reset puts them back.
 */
#include "ui/load/state.h"
#include "core/start_values.h"

Widget fcdir_textField = nullptr;
Widget fcfile_textField = nullptr;
Widget allslabstoggleButton = nullptr;
Widget Slab_label = nullptr;
Widget fcslab_textField = nullptr;
Widget Thick_label = nullptr;
Widget slabs_textField = nullptr;
Widget slab_Up_arrowButton = nullptr;
Widget slab_Down_arrowButton = nullptr;
int slab_widgets_hidden = 0;

Widget fc_dialog = nullptr;
Widget fc_list = nullptr;
Widget fcpat_textField = nullptr;
Widget stride_textField = nullptr;
Widget fcgroup_textField = nullptr;
Widget movie_pushButton = nullptr;
Widget movie_reverse_pushButton = nullptr;

unsigned long movie_forward_pixmap = 0;
unsigned long movie_reverse_pixmap = 0;
// Shared by both movie buttons: press_movie shows it on the one that plays, and stop_movie puts
// that button's own picture back.
unsigned long movie_stop_pixmap = 0;
unsigned long next_file_pixmap = 0;
unsigned long previous_file_pixmap = 0;

// An Xt timer fires once, so movie_frame zeroes this id before it steps, and arm_movie_timer
// stores a new one.
unsigned long movie_timer = 0;

std::string list_directory;
std::string list_pattern;
int use_dtype = 0;
std::string dtype_directory;

namespace {
// Stays below the variables: objects in one file are initialised in order, so the strings exist
// before they are passed here. A variable left out is not reset.
const start_snapshot starts(fcdir_textField, fcfile_textField, allslabstoggleButton, Slab_label, fcslab_textField,
                            Thick_label, slabs_textField, slab_Up_arrowButton, slab_Down_arrowButton,
                            slab_widgets_hidden, fc_dialog, fc_list, fcpat_textField, stride_textField,
                            fcgroup_textField, movie_pushButton, movie_reverse_pushButton, movie_forward_pixmap,
                            movie_reverse_pixmap, movie_stop_pixmap, next_file_pixmap, previous_file_pixmap,
                            movie_timer, list_directory, list_pattern, use_dtype, dtype_directory);
}  // namespace

void reset_load_window_state()
{
    starts.restore();
}
