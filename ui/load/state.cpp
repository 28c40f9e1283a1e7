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
unsigned long movie_stop_pixmap = 0;
unsigned long next_file_pixmap = 0;
unsigned long previous_file_pixmap = 0;

unsigned long movie_timer = 0;

std::string list_directory;
std::string list_pattern;
int use_dtype = 0;
std::string dtype_directory;

void reset_load_window_state()
{
    fcdir_textField = nullptr;
    fcfile_textField = nullptr;
    allslabstoggleButton = nullptr;
    Slab_label = nullptr;
    fcslab_textField = nullptr;
    Thick_label = nullptr;
    slabs_textField = nullptr;
    slab_Up_arrowButton = nullptr;
    slab_Down_arrowButton = nullptr;
    slab_widgets_hidden = 0;
    fc_dialog = nullptr;
    fc_list = nullptr;
    fcpat_textField = nullptr;
    stride_textField = nullptr;
    fcgroup_textField = nullptr;
    movie_pushButton = nullptr;
    movie_reverse_pushButton = nullptr;
    movie_forward_pixmap = 0;
    movie_reverse_pixmap = 0;
    movie_stop_pixmap = 0;
    next_file_pixmap = 0;
    previous_file_pixmap = 0;
    movie_timer = 0;
    reset_value(list_directory);
    reset_value(list_pattern);
    use_dtype = 0;
    reset_value(dtype_directory);
}
