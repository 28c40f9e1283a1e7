/*
 * Defines the X, font and OpenGL state shared by the views and captures its start values once, so
 * that one call can put them all back. Growth of the picture buffer goes through a replaceable
 * function pointer that reports failure as false.
 */
#include "ui/views/xstate.h"
#include "core/start_values.h"

#include <new>
#include <stdexcept>

Widget statWindow = nullptr;
Window line_win = 0;
Pixmap magnify_pixmap = 0;
Drawable magnify_drawable = 0;
std::vector<uint8_t> mag_buffer;
GC line_gc = nullptr;
XFontStruct* line_font = nullptr;
XFontStruct* mag_value_font = nullptr;
XFontStruct* mag_font_medium100 = nullptr;
XFontStruct* mag_font_medium80 = nullptr;

static bool resize_with_vector(std::vector<uint8_t>& buffer, size_t bytes)
{
    try {
        buffer.resize(bytes);
    } catch (const std::bad_alloc&) {
        // A failed resize of a byte vector leaves its size and contents as they were, so the
        // caller can keep using the old picture.
        return false;
    } catch (const std::length_error&) {
        // Thrown when bytes exceeds max_size(), before any allocation is tried.
        return false;
    }
    return true;
}
bool (*resize_mag_buffer)(std::vector<uint8_t>&, size_t) = resize_with_vector;
size_t mag_buffer_area = 0;
magnify_shown_picture mag_shown;
GLXContext gl_context = nullptr;
int gl_last_width = 0;
int gl_last_height = 0;
int gl_mesh_x0 = 0;
int gl_mesh_y0 = 0;
int gl_mesh_nx = 0;
int gl_mesh_ny = 0;

namespace {
// Must stay below the variables it lists: objects in one source file are initialized in order of
// definition, so here they already hold their start values.
const start_snapshot starts(statWindow, line_win, magnify_pixmap, magnify_drawable, mag_buffer, line_gc, line_font,
                            mag_value_font, mag_font_medium100, mag_font_medium80, resize_mag_buffer, mag_buffer_area,
                            mag_shown, gl_context, gl_last_width, gl_last_height, gl_mesh_x0, gl_mesh_y0, gl_mesh_nx,
                            gl_mesh_ny);
}  // namespace

// The resize_mag_buffer pointer is in the snapshot too, so a replacement put in by a test is
// undone here.
void reset_views_xstate()
{
    starts.restore();
}
