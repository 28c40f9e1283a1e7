// The Info window: the image header as text or as the HDF5 item list.
#pragma once

// 1 while the Info window is shown (managed).
int info_window_shown();

// Empties the text, refills the HDF5 item list after a load, scrolls to the top.
void update_header_list();

// Empties the text, shows the text widget with text in it, scrolls to the top
// and synchronises with the X server.
void show_info_text(const char* text);

// Shows the Info window with the current header, as the View menu's entry does.
void show_info_window();
// Puts hdf5_header into the item list, image datasets in bold, and shows the list.
void fill_header_list();
