#include "ui/views/state.h"

int mag_width = 0;
int mag_height = 0;
int mag_xc = 0;
int mag_yc = 0;
int mag_cell_chars = 0;
int mag_font_width = 0;
int mag_font_ascent = 0;
int mag_value_cols = 0;
int mag_value_rows = 0;
int mag_value_xmargin = 0;
int mag_value_ymargin = 0;
