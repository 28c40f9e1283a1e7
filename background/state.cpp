#include "background/state.h"

#include "peaks/peak_search.h"

Widget bgfract_textField = nullptr;
Widget bgdir_textField = nullptr;
Widget bgfile_textField = nullptr;
Widget bgfile_bulletinBoard = nullptr;
Widget bgfile_label = nullptr;
Widget bgmode_label = nullptr;
Widget bgmode_bulletinBoard = nullptr;
Widget toggle_bg_Local = nullptr;
Widget toggle_bg_Global = nullptr;
Widget sub_label = nullptr;
Widget sub_bulletinBoard = nullptr;
Widget toggle_show_bg = nullptr;
Widget toggle_div_spots = nullptr;
Widget toggle_show_spots = nullptr;
Widget toggle_bg_File = nullptr;
Widget toggle_bg_Auto = nullptr;

Widget backgroundWindow = nullptr;

image_record background_image{};

background_peak_search_fn background_peak_search = dps_peaksearch_full;

uint8_t* smoothing_count = nullptr;
int64_t* smoothing_sum = nullptr;
uint8_t* smoothing_steep = nullptr;
int smoothing_columns = 0;

double* spline_points = nullptr;
double* spline_matrix = nullptr;
double* spline_vector = nullptr;
int spline_ready = 0;
int spline_count = 0;
int spline_order = 0;
