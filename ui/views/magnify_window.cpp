// The Magnify window's drawing: draw_magnify and its Pixels, Values and
// X-mesh views, the label timer.
#include <X11/Intrinsic.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/display_settings.h"
#include "core/image.h"
#include "core/prediction_settings.h"
#include "core/region_copy.h"
#include "core/run_modes.h"
#include "display/expand.h"
#include "display/glyphs.h"
#include "display/hooks.h"
#include "display/server_zoom.h"
#include "display/state.h"
#include "display/xstate.h"
#include "peaks/predictions.h"
#include "ui/image/beam_center.h"
#include "ui/image/coords.h"
#include "ui/image/overlays.h"
#include "ui/views/gl_view.h"
#include "ui/views/mag_pixels_impl.h"
#include "ui/views/magnify_geom.h"
#include "ui/views/magnify_moves.h"
#include "ui/views/magnify_state.h"
#include "ui/views/mesh.h"
#include "ui/views/profiles.h"
#include "ui/views/state.h"
#include "ui/views/views.h"
#include "ui/views/xstate.h"

// draw_mesh_lines casts a mesh_point array to XPoint, so a change of the struct's size must stop
// the build.
static_assert(sizeof(mesh_point) == sizeof(XPoint), "mesh points are drawn as X points");

namespace {

XtIntervalId mag_timer = 0;   // pending label timer; 0 = none
// Wraps mag_buffer without owning it. The size and data pointer it was made with are kept below,
// so that put_client_picture can tell when it has to be made anew.
XImage* mag_ximage = nullptr; // X image over mag_buffer
int mag_ximage_w = 0, mag_ximage_h = 0;
const uint8_t* mag_ximage_data = nullptr;

const uint8_t* shown_picture() { return scale_factor == 1.0 ? main_image.pixel_image : main_image.zoom_image; }

void box_overlay(int x, int y, int draw)
{
    // Size of the displayed picture in window pixels, rounded to the nearest: 1001 image pixels at
    // scale 0.25 give 250.
    const int pw = (int)std::nearbyint((float)main_image.total_pixels_x * (float)scale_factor);
    const int ph = (int)std::nearbyint((float)main_image.total_pixels_y * (float)scale_factor);
    draw_box_overlay(image_win, image_gc, x, y, mag_region_w, mag_region_h, draw, shown_picture(), pw, ph);
}

void set_region(const mag_region_geom& g)
{
    mag_xc = g.xc, mag_yc = g.yc, mag_nx = g.nx, mag_ny = g.ny, mag_x0 = g.x0, mag_y0 = g.y0;
}

// Derives the box from the number of cells the window shows. In the Values view a cell is font
// width times characters wide: 400 pixels with width 8 and 5 characters give 10 columns.
// mag_cell_chars is set by draw_mag_values, so this has to run after it. A zero cell width gives
// zero cells, which magnify_box_size raises to its minimum.
void set_box_size()
{
    int cols, rows;
    if (magnify_mode == 2) {
        const int c = mag_font_width * mag_cell_chars;
        cols = c > 0 ? mag_width / c : 0, rows = c > 0 ? mag_height / c : 0;
    } else {
        const int m = magnification > 0 ? magnification : 1;
        cols = magnify_region_cells(mag_width, m), rows = magnify_region_cells(mag_height, m);
    }
    magnify_box_size(cols, rows, scale_factor, &mag_region_w, &mag_region_h);
}

}  // namespace

int magnify_window_shown() { return magnifyWindow && XtIsManaged(magnifyWindow); }

// Fills idata for the 3-D view. If the buffer cannot grow, the region fields are already the new
// ones but idata_size is 0, so users must compare idata_size with mag_nx * mag_ny before they
// read, as draw_placed and draw_mesh do.
void copy_mag_region(int W, int H, int m, double fx, double fy)
{
    set_region(magnify_region_geometry(W, H, m, fx, fy, image_xoff, image_yoff, scale_factor));
    if (grow_idata((size_t)mag_nx * mag_ny) < 0) return;
    copy_region(main_image.Idata, main_image.total_pixels_x, main_image.total_pixels_y, idata, mag_nx, mag_ny,
                mag_x0, mag_y0);
}

// The three zoom functions differ in the type of a display pixel: one, two or four bytes.
// magnify_pixels picks one by bytes_per_pixel.
void mag_czoom(int nx, int ny, uint8_t* buffer, int W, int H, int m, int rnx, int rny)
{
    if (debug) std::printf("Called mag_czoom\n");
    mag_zoom_member<uint8_t>(nx, ny, buffer, W, H, m, rnx, rny);
}
void mag_szoom(int nx, int ny, uint8_t* buffer, int W, int H, int m, int rnx, int rny)
{
    if (debug) std::printf("Called mag_szoom\n");
    mag_zoom_member<uint16_t>(nx, ny, buffer, W, H, m, rnx, rny);
}
void mag_izoom(int nx, int ny, uint8_t* buffer, int W, int H, int m, int rnx, int rny)
{
    if (debug) std::printf("Called mag_izoom mag_width=%d mag_height=%d\n", W, H);
    mag_zoom_member<uint32_t>(nx, ny, buffer, W, H, m, rnx, rny);
}

namespace {

// Whether magnify_pixmap holds the W x H picture at m of the rnx x rny
// region now in cdata (labels aside).
bool picture_is_shown(int W, int H, int m, int rnx, int rny)
{
    const size_t n = size_t(rnx) * size_t(rny) * size_t(bytes_per_pixel);
    // The cheap comparisons come first, and the two size checks keep memcmp within both buffers.
    // Comparing the cells themselves means that a changed contrast or image shows up as a
    // different picture without further bookkeeping.
    return mag_shown.valid && mag_shown.magnification == m && mag_shown.width == W && mag_shown.height == H &&
           mag_shown.cols == rnx && mag_shown.rows == rny && cdata && cdata_size >= n && mag_shown.cells.size() == n &&
           std::memcmp(mag_shown.cells.data(), cdata, n) == 0;
}

// The transform under which the server enlarges the region exactly as
// mag_zoom_cells does (the window's pixel i samples cell (ox + i) / m),
// when the server can.
bool server_transform(int W, int H, int m, int rnx, int rny, zoom_transform& t)
{
    if (m < 2 || !server_can_zoom()) return false;
    // Offset of the window's left and top edge within the enlarged region, which is centred on the
    // window. With m = 10, 41 cells and W = 400 it is 205 - 200 = 5: window pixel 0 falls in cell
    // 0 and pixel 399 in cell 404 / 10 = 40.
    const int ox = (m * rnx) / 2 - W / 2, oy = (m * rny) / 2 - H / 2;
    return exact_zoom_transform(m, rnx, rny, ox + W, oy + H, t);
}

}  // namespace

// Tells whether the client has to fill the picture buffer itself. put_magnify_picture draws its
// own conclusion about the buffer from the same two tests, so both places must keep using the same
// conditions; otherwise an unfilled buffer could be sent.
bool client_enlarges_region(int W, int H, int m, int rnx, int rny)
{
    zoom_transform t;
    return !picture_is_shown(W, H, m, rnx, rny) && !server_transform(W, H, m, rnx, rny, t);
}

// Prepares the Pixels view without drawing: sets the region, makes room for its values and hands
// over to the zoom for the pixel size. display_mag puts the result into the pixmap later. The
// guard refuses a null buffer, which is what picture_buffer returns when the picture does not fit.
void magnify_pixels(int nx, int ny, uint8_t* buffer, int W, int H, int m, double fx, double fy)
{
    if (!magnify_drawable || W <= 0 || H <= 0 || !buffer || m < 1) return;
    set_region(magnify_region_geometry(W, H, m, fx, fy, image_xoff, image_yoff, scale_factor));
    if (grow_idata((size_t)mag_nx * mag_ny) < 0) return;
    if (bytes_per_pixel == 1) mag_czoom(nx, ny, buffer, W, H, m, mag_nx, mag_ny);
    else if (bytes_per_pixel == 2) mag_szoom(nx, ny, buffer, W, H, m, mag_nx, mag_ny);
    else mag_izoom(nx, ny, buffer, W, H, m, mag_nx, mag_ny);
}

// The value of image pixel (x, y), 0 outside.
static int image_value(int x, int y)
{
    if (x < 0 || y < 0 || x >= main_image.total_pixels_x || y >= main_image.total_pixels_y) return 0;
    return main_image.Idata[(size_t)y * main_image.total_pixels_x + x];
}

// The values of the cells label_mag_pixels labels, row-major (outside the image 0).
static void label_values(std::vector<int32_t>& out)
{
    // The labelled cells are centred on the centre pixel: 11 columns about column 100 run from 95
    // to 105. They are counted from the window size, independently of mag_nx and mag_ny.
    const int m = magnification, kx = magnify_region_cells(mag_width, m), ky = magnify_region_cells(mag_height, m);
    const int cx0 = mag_xc - kx / 2, cy0 = mag_yc - ky / 2;
    out.resize(size_t(kx) * size_t(ky));
    for (int j = 0; j < ky; j++)
        for (int i = 0; i < kx; i++) out[size_t(j) * kx + i] = image_value(cx0 + i, cy0 + j);
}

// Writes the values onto the cells in the pixmap, not the window; the callers clear the window
// afterwards to make them visible. One font serves all labels, chosen from the largest value and
// the magnification. The values drawn are recorded at the end, so that display_mag can tell
// whether the same labels are already there.
void label_mag_pixels()
{
    static int width[4], height[4], measured = 0;
    XFontStruct* mag_fonts[4] = {mag_font_medium80, mag_font_medium100, mag_font_bold120, mag_font_bold140};
    XSetForeground(display, magnify_gc, black_pixel);
    XSetBackground(display, magnify_gc, white_pixel);
    // Measured at the first call and kept, so the fonts have to be loaded by then. A missing font
    // counts as 1000 pixels wide, which makes it a poor fit for a cell.
    if (!measured) {
        for (int i = 0; i < 4; i++) {
            int dir, asc, desc;
            XCharStruct all{};
            if (mag_fonts[i]) XTextExtents(mag_fonts[i], "0", 1, &dir, &asc, &desc, &all);
            width[i] = mag_fonts[i] ? all.width + (i >= 2 ? 2 : 0) : 1000;
            height[i] = mag_fonts[i] ? mag_fonts[i]->ascent + mag_fonts[i]->descent : 0;
        }
        measured = 1;
    }
    const int m = magnification, W = mag_width, H = mag_height;
    const int kx = magnify_region_cells(W, m), ky = magnify_region_cells(H, m);
    // The same centring as the picture's, so that a label's origin falls on the corner of its
    // cell.
    const int ox = (m * kx) / 2 - W / 2, oy = (m * ky) / 2 - H / 2;
    std::vector<int32_t> values;
    label_values(values);
    int vmax = -10000;
    for (int32_t v : values) vmax = std::max(vmax, int(v));
    char text[16];
    // The largest value sets the number of characters: with 87 and 1234 in view the font is chosen
    // for 4. If the chosen font is not loaded, the next lower index that is loaded takes its
    // place.
    int f = choose_label_font(m, std::snprintf(text, sizeof text, "%d", vmax), width);
    while (f > 0 && !mag_fonts[f]) f--;
    if (!mag_fonts[f]) return;
    const bool glyphs = f >= 2;
    if (!glyphs) {
        XSetFont(display, magnify_gc, mag_fonts[f]->fid);
        XSetForeground(display, magnify_gc, colorflag == 1 ? red_pixel : black_pixel);
    }
    for (int j = 0; j < ky; j++)
        for (int i = 0; i < kx; i++) {
            const int n = std::snprintf(text, sizeof text, "%d", values[size_t(j) * kx + i]);
            // Centres the text across the cell: with m = 40, digits 7 wide and 3 characters, 19
            // pixels are left and the text starts 9 to the right of the cell's edge. y is the top
            // of the cell.
            const int x = m * i - ox + (m - width[f] * n) / 2, y = m * j - oy;
            if (!glyphs) {
                // XDrawString takes the baseline, hence the different vertical offset from the
                // glyph branch, which passes the margin above the text. The glyph branch also
                // leaves out labels that would start left of or above the pixmap.
                XDrawString(display, magnify_drawable, magnify_gc, x, y + (height[f] + m - 2) / 2, text, n);
            } else if (x >= 0 && y + (m - height[f]) / 2 >= 0) {
                draw_glyph_text(display, magnify_drawable, magnify_gc, x, y + (m - height[f]) / 2, text, n,
                                f == 3 ? mag_glyphs_bold140 : mag_glyphs_bold120, mag_fonts[f], 1);
            }
        }
    if (!glyphs) {
        // The graphics context is shared with other drawing, so the colour and font changed for
        // the labels are put back.
        XSetForeground(display, magnify_gc, black_pixel);
        if (image_font) XSetFont(display, magnify_gc, image_font->fid);
    }
    mag_shown.labels = std::move(values);
}

namespace {

// mag_buffer's picture put whole into the pixmap.
void put_client_picture(uint8_t* buffer, int W, int H)
{
    // The X image can be used again while size and buffer address stay the same. The address
    // matters because growing mag_buffer may move its storage, and the old image would then point
    // at freed memory.
    if (!mag_ximage || W != mag_ximage_w || H != mag_ximage_h || buffer != mag_ximage_data) {
        if (debug) std::printf("Create new ximage\n");
        if (mag_ximage) {
            mag_ximage->data = nullptr;  // the buffer is not the image's to free
            XDestroyImage(mag_ximage);
        }
        // With a pad of 8 bits and 0 bytes per line, Xlib works out rows without padding, as the
        // picture lies in the buffer. If creation fails, the null pointer makes the next call try
        // again.
        mag_ximage = XCreateImage(display, visual, (unsigned)depth, ZPixmap, 0, reinterpret_cast<char*>(buffer),
                                  (unsigned)W, (unsigned)H, 8, 0);
        mag_ximage_w = W, mag_ximage_h = H, mag_ximage_data = buffer;
        if (!mag_ximage) return;
    }
    if (debug) std::printf("XPutImage4 width=%d height=%d\n", W, H);
    XPutImage(display, magnify_drawable, magnify_gc, mag_ximage, 0, 0, 0, 0, (unsigned)W, (unsigned)H);
}

// The client's enlargement of the region in cdata into buffer.
void enlarge_region(uint8_t* buffer, int W, int H, int m, int rnx, int rny)
{
    if (bytes_per_pixel == 1) {
        mag_zoom_cells(cdata, rnx, rny, buffer, W, H, m);
    } else if (bytes_per_pixel == 2) {
        mag_zoom_cells(reinterpret_cast<const uint16_t*>(cdata), rnx, rny, reinterpret_cast<uint16_t*>(buffer), W, H,
                       m);
    } else {
        mag_zoom_cells(reinterpret_cast<const uint32_t*>(cdata), rnx, rny, reinterpret_cast<uint32_t*>(buffer), W, H,
                       m);
    }
}

// Puts the W x H picture of the region in cdata into the pixmap, once: the
// server enlarges it where it can, else mag_buffer goes. again: the pixmap
// holds this picture already (only its labels must go), made as recorded.
void put_magnify_picture(uint8_t* buffer, int W, int H, int m, bool again)
{
    const int rnx = mag_nx, rny = mag_ny;
    const size_t n = size_t(rnx) * size_t(rny) * size_t(bytes_per_pixel);
    // Read before the record is reset, since it tells whether the buffer was filled when this
    // picture was first made.
    const bool by_server_before = again && mag_shown.by_server;
    // Invalid from here until the picture is in the pixmap, so the early return below leaves no
    // record that could match a later picture. The labels go with the picture that covers them.
    mag_shown.valid = 0;
    mag_shown.labels.clear();
    if (!cdata || cdata_size < n || rnx < 1 || rny < 1) {  // no region this time: the picture in force
        put_client_picture(buffer, W, H);
        return;
    }
    const int ox = (m * rnx) / 2 - W / 2, oy = (m * rny) / 2 - H / 2;
    zoom_transform t;
    // mag_buffer holds the picture unless the server was to enlarge it (the
    // member left it then), whether it is new or the pixmap's again.
    const bool for_server = again ? by_server_before : server_transform(W, H, m, rnx, rny, t);
    // The order of the conditions matters: t is filled by server_transform, above for a new
    // picture and here for a repeated one, before ready_frame and composite_frame use it. A
    // failure at one step skips the rest and falls back to the client.
    const bool by_server = for_server && (!again || server_transform(W, H, m, rnx, rny, t)) &&
                           ready_frame(magnify_frame, cdata, rnx, rny, t) &&
                           composite_frame(magnify_frame, magnify_drawable, ox, oy, 0, 0, W, H);
    if (!by_server) {
        if (for_server) enlarge_region(buffer, W, H, m, rnx, rny);  // the server refused it
        put_client_picture(buffer, W, H);
    }
    // Recorded after the drawing, with a copy of the cells, because cdata is overwritten when the
    // next region is prepared.
    mag_shown.valid = 1;
    mag_shown.by_server = by_server;
    mag_shown.magnification = m, mag_shown.width = W, mag_shown.height = H, mag_shown.cols = rnx, mag_shown.rows = rny;
    mag_shown.cells.assign(cdata, cdata + n);
}

}  // namespace

// Brings the pixmap up to date with the region in cdata, then shows it. The picture is sent if it
// differs from the recorded one or if labels on it have to go; labels are drawn if the wanted ones
// are not there yet. A repeated call with nothing changed therefore costs little more than
// clearing the window.
void display_mag(uint8_t* buffer, int W, int H, int label_now)
{
    if (debug) std::printf("In display_mag width=%d height=%d\n", W, H);
    if (W <= 0 || H <= 0 || !magnify_drawable || !buffer) return;
    const int m = magnification;
    // Labels need a magnification of at least 32 and mode 3. With label_now 0 they are left to the
    // timer.
    const bool labels = m > 31 && label_now == 1 && magnify_mode == 3;
    std::vector<int32_t> wanted;
    if (labels) label_values(wanted);
    // A redraw of the picture the pixmap holds sends nothing; its labels come
    // off only with the picture under them.
    const bool shown = picture_is_shown(W, H, m, mag_nx, mag_ny);
    // Labels cannot be erased singly. If the pixmap carries some and they are unwanted or have
    // other values, the whole picture is put again, which also empties the record, so the next
    // test draws the new ones.
    const bool labels_fit = mag_shown.labels.empty() || (labels && wanted == mag_shown.labels);
    if (!shown || !labels_fit) put_magnify_picture(buffer, W, H, m, shown);
    if (labels && wanted != mag_shown.labels) label_mag_pixels();
    // The pixmap is the window's background, so clearing the window is what copies it to the
    // screen.
    XClearWindow(display, magnify_win);
    if (preds_shown && preds_loaded) display_hooks.draw_magnify_predictions(-1);
}

// To be called by code that draws something other than the recorded picture into the pixmap, or
// replaces the pixmap. The next display_mag then puts the picture again even if the region is
// unchanged.
void magnify_pixmap_overdrawn() { mag_shown.valid = 0; }

static void mag_timeout_func(XtPointer, XtIntervalId*)
{
    // A timeout that has fired is gone from Xt, so its id must not reach XtRemoveTimeOut later.
    mag_timer = 0;
    // Checked again because mode or magnification may have changed in the second since the timer
    // was set.
    if (magnification < 32 || magnify_mode != 3 || !magnify_drawable) return;
    flush_magnify_move();  // the labels are the last move's
    label_mag_pixels();
    XClearWindow(display, magnify_win);
    if (image_loaded) draw_beam_center(1);
}

// Starts a one-second wait for the labels, so that a run of quick moves is drawn without them. The
// id overwrites mag_timer, so a pending timer has to be removed first, as move_magnify does.
void add_mag_timeout()
{
    if (magnification < 32 || magnify_mode != 3 || !imageWindow) return;
    mag_timer = XtAppAddTimeOut(XtWidgetToApplicationContext(imageWindow), 1000, mag_timeout_func, nullptr);
}

void remove_mag_timeout()
{
    if (magnification < 32 || magnify_mode != 3) return;
    if (mag_timer) XtRemoveTimeOut(mag_timer);
    mag_timer = 0;
}

// Draws the Values view straight from the image. The window position is turned back into a pixel
// by taking off the image offset and dividing by the scale: 250 with offset 50 at scale 2 is pixel
// 100. The cell width depends on the values about that pixel, so the grid is laid out anew at each
// draw and its measures are stored.
void draw_mag_values(int nx, int ny, int W, int H, double fx, double fy)
{
    mag_xc = (int)std::nearbyint((fx - image_xoff) / scale_factor);
    mag_yc = (int)std::nearbyint((fy - image_yoff) / scale_factor);
    if (!magnify_drawable) return;
    const int fw = mag_font_width > 0 ? mag_font_width : 1;
    mag_cell_chars = value_cell_chars(main_image.Idata, nx, ny, mag_xc, mag_yc, W, H, fw);
    const value_grid g = value_grid_layout(W, H, fw, mag_font_ascent, mag_cell_chars);
    mag_value_cols = g.cols, mag_value_rows = g.rows;
    mag_value_xmargin = g.xmargin, mag_value_ymargin = g.ymargin;
    magnify_pixmap_overdrawn();
    XSetForeground(display, magnify_gc, white_pixel);
    XFillRectangle(display, magnify_drawable, magnify_gc, 0, 0, (unsigned)W, (unsigned)H);
    XSetForeground(display, magnify_gc, black_pixel);
    char text[32];
    for (int j = 0; j < g.rows; j++)
        for (int k = 0; k < g.cols; k++) {
            const int v = image_value(mag_xc - g.cols / 2 + k, mag_yc - g.rows / 2 + j);
            const int n = std::snprintf(text, sizeof text, "%*d", mag_cell_chars, v);
            // snprintf returns the length the full text would have had, and XDrawString draws as
            // many characters as it is told, so the length is held to the 31 that fit in the
            // buffer.
            const int len = n < (int)sizeof text ? n : (int)sizeof text - 1;
            // Values at or above contrast_max are set in the other font; magnify_font is put back
            // after each of them, as the next cell counts on it.
            const bool bold = v >= contrast_max && mag_value_font;
            if (bold) XSetFont(display, magnify_gc, mag_value_font->fid);
            XDrawString(display, magnify_drawable, magnify_gc, g.xmargin + k * g.cell, g.ymargin + j * g.cell, text,
                        len);
            if (bold && magnify_font) XSetFont(display, magnify_gc, magnify_font->fid);
        }
    mag_cell_width = fw * mag_cell_chars;
    mag_nx = g.cols, mag_ny = g.rows;
    // Records the drawn grid as the region: 9 columns about pixel 100 start at 96, matching the
    // column arithmetic in the loop above.
    mag_x0 = mag_xc - g.cols / 2, mag_y0 = mag_yc - g.rows / 2;
    XClearWindow(display, magnify_win);
    grow_idata((size_t)g.cols * g.rows);
}

// Draws the mesh as one polyline per row and one per column. lines must hold 2 * mag_nx * mag_ny
// points, first all rows, then all columns. For a 41 x 31 region row r starts at r * 41 and column
// c at 1271 + c * 31.
void draw_mesh_lines(mesh_point* lines)
{
    magnify_pixmap_overdrawn();
    XSetLineAttributes(display, magnify_gc, 0, LineSolid, CapButt, JoinMiter);
    XSetForeground(display, magnify_gc, invert_colors == 1 ? white_pixel : black_pixel);
    XFillRectangle(display, magnify_drawable, magnify_gc, 0, 0, (unsigned)mag_width, (unsigned)mag_height);
    XSetForeground(display, magnify_gc, invert_colors == 1 ? black_pixel : white_pixel);
    XPoint* p = reinterpret_cast<XPoint*>(lines);
    const size_t n = (size_t)mag_nx * mag_ny;
    for (int r = 0; r < mag_ny; r++) XDrawLines(display, magnify_drawable, magnify_gc, p + (size_t)r * mag_nx, mag_nx, CoordModeOrigin);
    for (int c = 0; c < mag_nx; c++)
        XDrawLines(display, magnify_drawable, magnify_gc, p + n + (size_t)c * mag_ny, mag_ny, CoordModeOrigin);
    XClearWindow(display, magnify_win);
}

// The X-lines mesh of the region in idata; mesh_lines must hold it already.
static void draw_x_mesh()
{
    // Projection comes first, since order_mesh_points arranges the projected points into
    // mesh_lines. The capacity is counted in region pixels, with two points for each.
    if (project_mesh(idata, mag_nx, mag_ny, mag_width, mag_height) < 0) return;
    if (mesh_lines_size < (size_t)mag_nx * mag_ny) return;
    order_mesh_points(mag_nx, mag_ny, mesh_lines);
    draw_mesh_lines(mesh_lines);
}

// Redraws the 3-D view from the values already in idata, without copying the region again. The
// size test also covers a buffer left empty by a failed allocation.
void draw_mesh()
{
    if (mag_nx < 1 || mag_ny < 1 || !idata || idata_size < (size_t)mag_nx * mag_ny || !magnify_drawable) return;
    if (use_gl) draw_gl_view(idata, mag_nx, mag_ny, mag_width, mag_height, 0);
    else draw_x_mesh();
}

// The picture buffer when it holds the whole W x H window, else none.
static uint8_t* picture_buffer(int W, int H)
{
    // Negative sides count as 0. A 400 x 300 window at 4 bytes needs 480000; if the buffer holds
    // less, the null result makes magnify_pixels and display_mag return without touching it.
    const size_t need = (size_t)(W > 0 ? W : 0) * (size_t)(H > 0 ? H : 0) * (size_t)bytes_per_pixel;
    return need > 0 && mag_buffer.size() >= need ? mag_buffer.data() : nullptr;
}

// The old box belongs to the old picture after a scale change: nothing to erase.
static void forget_stale_box()
{
    // A box at 0, 0 stands for none, so the erase in draw_magnify and draw_magnify_at is skipped.
    if (mag_last_scale != 0 && mag_last_scale != scale_factor) {
        mag_box_x = mag_box_y = 0;
        mag_box_fx = mag_box_fy = 0;
    }
}

// The region, the box and the view for placement p, the old box already erased.
static void draw_placed(const mag_place& p, int label_now)
{
    // Shared last stage of both draw functions. Mode 4 copies values for the 3-D view, odd modes
    // prepare a pixel picture and the remaining mode writes numbers.
    const int nx = main_image.total_pixels_x, ny = main_image.total_pixels_y, m = magnification;
    const int W = mag_width, H = mag_height;
    if (magnify_mode == 4) {
        copy_mag_region(W, H, m, p.fx, p.fy);
    } else if (magnify_mode & 1) {
        if (debug) std::printf("Calling magnify_pixels\n");
        magnify_pixels(nx, ny, picture_buffer(W, H), W, H, m, p.fx, p.fy);
    } else {
        if (magnify_font) XSetFont(display, magnify_gc, magnify_font->fid);
        XSetForeground(display, magnify_gc, black_pixel);
        draw_mag_values(nx, ny, W, H, p.fx, p.fy);
    }
    if (statistics_window_shown()) update_statistics(main_image.Idata, mag_pixel_x, mag_pixel_y, 0);
    // The box takes its new size here, after the Values view has set its cell width. box_overlay
    // uses the stored size for erasing too, so the callers must erase the old box before this
    // point.
    set_box_size();
    box_overlay(p.x, p.y, 1);
    if (magnify_mode & 1) display_mag(picture_buffer(W, H), W, H, label_now);
    if (magnify_mode == 4) {
        // Values could not be stored for lack of memory: the box has moved, but the view keeps its
        // last picture.
        if (!idata || idata_size < (size_t)mag_nx * mag_ny) return;
        if (use_gl) draw_gl_view(idata, mag_nx, mag_ny, W, H, p.rebuild);
        else if (grow_mesh_lines((size_t)mag_nx * mag_ny) > 0) draw_x_mesh();
        return;
    }
    draw_beam_center(0);
}

// Draws the region for a position or for one of the codes -1000 (redraw), -3000 (relative move)
// and -4000 (take the anchor). The old box is erased first, then magnify_place updates box and
// anchor, and draw_placed does the rest.
void draw_magnify(int x, int y, int dx, int dy, int label_now)
{
    if (debug) std::printf("Called draw_magnify\n");
    // This ends up in draw_magnify again, but flush_magnify_move clears mag_move_kept before
    // drawing, so the nested call finds nothing to flush.
    flush_magnify_move();  // the region moves in the order asked
    forget_stale_box();
    if (!magnify_drawable || !magnify_gc) return;
    // Taking the anchor draws nothing, so it comes before the tests for an image.
    if (x == -4000 && y == -4000) {
        magnify_place(x, y, 0, 0, scale_factor, pixel_to_screen);
        return;
    }
    if (!image_loaded || !main_image.Idata) return;
    // Redraws and moves need a region placed at a position first.
    if ((x == -1000 || x == -3000) && x == y && !mag_placed) return;
    // Has to precede magnify_place, which overwrites the position at which the old box was drawn.
    if (mag_box_x != 0 && mag_box_y != 0) box_overlay(mag_box_x, mag_box_y, 0);
    const mag_place p = magnify_place(x, y, dx, dy, scale_factor, pixel_to_screen);
    // The region is unchanged, so putting back the box just erased is enough.
    if (p.action == mag_place_box_only) {
        box_overlay(p.x, p.y, 1);
        return;
    }
    screen_to_pixel(p.x, p.y, &mag_pixel_x, &mag_pixel_y);
    draw_placed(p, label_now);
}

// Draws about a fractional position, without the codes of draw_magnify, so no placed region is
// needed beforehand.
void draw_magnify_at(double fx, double fy, int label_now)
{
    flush_magnify_move();
    forget_stale_box();
    if (!magnify_drawable || !magnify_gc || !image_loaded || !main_image.Idata) return;
    if (mag_box_x != 0 && mag_box_y != 0) box_overlay(mag_box_x, mag_box_y, 0);
    const mag_place p = magnify_place_at(fx, fy, scale_factor);
    // Taken from the fractional position, not from the rounded box centre: at scale 0.5 without
    // offset, 50.5 is pixel 101, while a centre rounded to 50 would give 100.
    mag_pixel_x = (int)std::nearbyint((fx - image_xoff) / scale_factor);
    mag_pixel_y = (int)std::nearbyint((fy - image_yoff) / scale_factor);
    draw_placed(p, label_now);
}
