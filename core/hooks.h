// Where core reaches the layers above it. Loading and messages live in core,
// but a load in window mode also fills window fields, redraws the picture and
// shows the busy indicator. Core calls those through this table;
// the display and the windows fill it at start-up (install_window_hooks,
// ui/hooks.h). Every entry starts as a do-nothing default, so display-less
// code and the unit tests run without the layers above.
#pragma once

struct image_record;

// A setting whose window field a load reads or writes.
enum class setting_field { pixel_size, wavelength, distance, twotheta, overload };

// A setting a DENZO prediction file's trailer gives.
enum class trailer_field { wavelength, distance, beam_x, beam_y };

struct core_hooks {
    // --- messages ---
    void (*append_message)(const char* text);  // a message line for the message area

    // --- one load in window mode, in the order load_image calls them ---
    void (*show_busy)();                    // busy indicator on (not while a movie plays)
    void (*clear_busy)();                   // busy indicator off
    void (*name_first_file)(const char* path);  // the first load names its file in the Load window
    void (*new_image_values)(const image_record& record);  // display tables derived from the values
    void (*take_typed_settings)();          // numbers typed but not yet entered become the user's values
    void (*show_setting)(setting_field field, double value);  // writes the setting into its field
    void (*show_twotheta_axis)();           // the swing-axis toggles follow twotheta_axis
    int (*size_picture_buffers)(int width, int height);     // 1, or -1 when memory runs out
    void (*set_window_title)(const char* title);            // the image window's title
    void (*follow_save_name)(const char* previous, const char* path);  // the Save window's file name
    void (*show_beam_center)();             // the beam centre into the Settings window
    void (*prepare_picture)();              // picture buffers for the new image size
    void (*show_image)(image_record& record, int background_call);  // contrast, picture, views
    void (*refresh_after_header)();         // windows that show the header and the colour bar
    void (*image_shown)(image_record& record);  // Statistics window, border, icon
    void (*follow_prediction)(const char* previous, const char* path);  // next prediction file
    void (*show_image_header)();            // the Info window with the current header (HDF5 choice)
    void (*show_slabs)();                   // the Load window's Slab and Slabs fields follow the slab settings

    // --- a prediction or spot file loaded in window mode ---
    void (*redisplay_picture)();            // the picture again, without the overlay drawn over it
    void (*draw_loaded_predictions)();      // the new list over the picture, the cross, readout and Magnify view
    void (*set_show_predictions_toggle)();  // the Show Predictions toggle on, without its callback
    void (*show_trailer_field)(trailer_field field);  // the setting the trailer changed into its field
};

// The installed hooks (do-nothing defaults until the windows install theirs).
// Each thread has its own table: the windows install theirs on the main
// thread, and a thread that reads ahead keeps the calls for the main thread.
extern thread_local core_hooks hooks;

// Puts every hook back to its do-nothing default (tests).
void reset_hooks();
