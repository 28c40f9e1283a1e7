// Client spot lists: the spot types and the pack commands that fill the
// prediction list as a socket list (drawn by the prediction overlay).
#pragma once
#include "remote/parse.h"

// "box", "define_type", "load_spots", a data line and "end_of_pack", read by parse_command.
void set_spot_box(const parsed_command& c);
void define_spot_type(const parsed_command& c);
void start_spot_list(const parsed_command& c);
void add_spot(const parsed_command& c);
void end_spot_pack();

// The pixel of a spot type's colour word: red, green, blue, else the overlay orange.
unsigned long spot_colour_pixel(const char* word);
