// The Magnify window's 3-D view through OpenGL 1.x and GLX on the drawing
// area's own window: a compiled display list of the height field, seen in
// perspective and turned by the trackball.
#include "ui/views/gl_view.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/display_settings.h"
#include "core/messages.h"
#include "core/run_modes.h"
#include "display/state.h"
#include "display/xstate.h"
#include "output/rgb.h"
#include "ui/views/gl_mesh.h"
#include "ui/views/mag_pixels_impl.h"
#include "ui/views/magnify_state.h"
#include "ui/views/mesh.h"
#include "ui/views/state.h"
#include "ui/views/xstate.h"

namespace {

// Colour-mapped visuals with writable cells draw by colour index; the others in RGB.
bool rgb_mode() { return visual_class == DirectColor || readonly_colormap; }

// Index mode passes the pixel value to GL as it is, while RGB mode first splits it into bytes and
// scales them to 0..1, so 255 becomes 1.0.
void set_clear_color()
{
    const unsigned long pixel = color_table[0].pixel;
    if (!rgb_mode()) {
        glClearIndex((GLfloat)pixel);
        return;
    }
    uint8_t rgba[4];
    make_rgb((int32_t)pixel, rgba, 1, 0);
    glClearColor(rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, 1.0f);
}

void set_lighting()
{
    if (gl_lighting) {
        if (debug) std::printf("Lighting is ON...\n");
        const GLfloat position[4] = {0.5f, 0.5f, 4.0f, 0.0f};  // directional, fixed to the viewer
        // GL transforms the position by the modelview matrix current at this call. draw_gl_view
        // builds the mesh before it multiplies in the trackball, so the light does not turn with
        // the height field.
        glLightfv(GL_LIGHT0, GL_POSITION, position);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        // With lighting on, GL ignores glColor unless colour material is enabled; this lets the
        // colours from set_mesh_color reach the lit faces.
        glEnable(GL_COLOR_MATERIAL);
    } else {
        if (debug) std::printf("Lighting is OFF...\n");
        glDisable(GL_LIGHTING);
    }
}

void set_smoothing()
{
    // Both conditions must hold. The other case disables the two modes explicitly, because GL
    // keeps them set from an earlier build.
    const bool on = gl_smooth && readonly_colormap;
    if (debug) std::printf(on ? "GL_LINE_SMOOTH ON\nGL_POLYGON_SMOOTH ON\n" : "GL_LINE_SMOOTH OFF\nGL_POLYGON_SMOOTH OFF\n");
    if (on) glEnable(GL_LINE_SMOOTH), glEnable(GL_POLYGON_SMOOTH);
    else glDisable(GL_LINE_SMOOTH), glDisable(GL_POLYGON_SMOOTH);
}

// The height field's geometry goes straight into the display list.
void gl_begin(void*, mesh_primitive kind)
{
    glBegin(kind == mesh_lines_prim ? GL_LINES : kind == mesh_quads_prim ? GL_QUADS : GL_QUAD_STRIP);
}
void gl_end(void*) { glEnd(); }
// Runs while the display list is compiled, so the list stores the colours found in cdata at that
// moment. Later changes to cdata show after the next build_mesh.
void gl_color(void*, size_t pixel) { set_mesh_color(pixel); }
void gl_normal(void*, double x, double y, double z) { glNormal3d(x, y, z); }
void gl_vertex(void*, double x, double y, double z) { glVertex3d(x, y, z); }

}  // namespace

// Each early exit that finds GL unusable clears use_gl and leaves before the first gl call. On
// success the modelview matrix mode stays selected, and draw_gl_view returns to it after changing
// the projection.
void init_gl()
{
    if (!use_gl) return;
    int error_base = 0, event_base = 0;
    if (!glXQueryExtension(display, &error_base, &event_base)) {
        report_warning("GLX Extension not supported.\n");
        use_gl = 0;
        return;
    }
    int major = 0, minor = 0;
    glXQueryVersion(display, &major, &minor);
    if (debug) std::printf("GLX Version: %d.%d\n", major, minor);
    // Without a Magnify window the context stays null and takes the same fallback as a failed
    // creation.
    gl_context = magnify_win ? glXCreateContext(display, &visual_info, nullptr, True) : nullptr;
    if (!gl_context) {
        // No GL call is made without a context: the X-lines mesh draws the view.
        report_warning("Warning: no OpenGL context; the 3-D view is drawn with X lines\n");
        use_gl = 0;
        return;
    }
    if (!glXMakeCurrent(display, magnify_win, gl_context)) report_warning("Warning: glXMakeCurrent returned 0\n");
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    set_clear_color();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // draw_gl_view scales the model with glScalef, which also changes the length of normals. GL
    // brings them back to unit length here, so brightness does not vary with the zoom.
    glEnable(GL_NORMALIZE);
    glLineWidth(1.0f);
}

void mag_czoom_gl()
{
    if (debug) std::printf("Called mag_czoom_gl\n");
    mag_zoom_gl_member<uint8_t>(!rgb_mode());
}
void mag_szoom_gl()
{
    if (debug) std::printf("Called mag_szoom_gl\n");
    mag_zoom_gl_member<uint16_t>(!rgb_mode());
}
void mag_izoom_gl()
{
    if (debug) std::printf("Called mag_izoom_gl\n");
    mag_zoom_gl_member<uint32_t>(!rgb_mode());
}

// pos counts pixels, not bytes, and is not checked against the buffer. cdata must already have
// been filled for the current bytes_per_pixel, which build_mesh does before it compiles the list.
void set_mesh_color(size_t pos)
{
    int32_t pixel;
    if (bytes_per_pixel == 1) pixel = cdata[pos];
    else if (bytes_per_pixel == 2) pixel = reinterpret_cast<const uint16_t*>(cdata)[pos];
    else pixel = reinterpret_cast<const int32_t*>(cdata)[pos];
    if (!rgb_mode()) {
        if (bytes_per_pixel == 1) glIndexub((GLubyte)pixel);
        else if (bytes_per_pixel == 2) glIndexs((GLshort)pixel);
        else glIndexi(pixel);
        return;
    }
    uint8_t rgba[4];
    make_rgb(pixel, rgba, 0, 1);
    glColor3ub(rgba[0], rgba[1], rgba[2]);
}

// The clear colour, light and smoothing are set outside the list and act at once. The pixels must
// be in cdata before compilation starts, since the emitter's colour callback reads them.
void build_mesh(const int32_t* values, int nx, int ny)
{
    if (debug) std::printf("Called build_mesh nx=%d ny=%d\n", nx, ny);
    double base, range;
    gl_mesh_base(values, nx, ny, &base, &range);
    set_clear_color();
    set_lighting();
    set_smoothing();
    if (grow_cdata((size_t)nx * ny * (size_t)bytes_per_pixel) < 0) return;  // the old list stays
    if (bytes_per_pixel == 1) mag_czoom_gl();
    else if (bytes_per_pixel == 2) mag_szoom_gl();
    else mag_izoom_gl();
    // The colour callback reads nx * ny pixels, so a smaller buffer stops the build before the
    // list is touched. A 200 x 100 region with 2-byte pixels needs 40000 bytes; the cast to size_t
    // comes first to keep the product out of int range limits.
    if (cdata_size < (size_t)nx * ny * (size_t)bytes_per_pixel) return;
    if (debug && !gl_lines)
        std::printf("gl_quad_strip_bug=%d, using %s\n", gl_quad_strip_bug, gl_quad_strip_bug ? "GL_QUADS" : "GL_QUAD_STRIP");
    const mesh_emitter e{nullptr, gl_begin, gl_end, gl_color, gl_normal, gl_vertex};
    // GL_COMPILE records without drawing; glCallList(1) in draw_gl_view shows the result. Reusing
    // number 1 replaces the previous list.
    glNewList(1, GL_COMPILE);
    emit_mesh_geometry(values, nx, ny, mag_width, mag_height, magnification, base, range, gl_lines,
                       gl_quad_strip_bug, e);
    glEndList();
}

void look_at(double ex, double ey, double ez, double cx, double cy, double cz, double ux, double uy, double uz)
{
    double m[16];
    look_at_matrix(ex, ey, ez, cx, cy, cz, ux, uy, uz, m);
    glMultMatrixd(m);
}

void draw_gl_view(const int32_t* values, int nx, int ny, int W, int H, int rebuild)
{
    if (!gl_context || !values || nx < 1 || ny < 1 || W < 1 || H < 1) return;
    set_clear_color();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Flat shading gives a face the colour of one vertex, which keeps tops and walls from blending
    // into each other. Line segments blend between the colours of their two pixels.
    glShadeModel(gl_lines ? GL_SMOOTH : GL_FLAT);
    glViewport(0, 0, W, H);
    if (W != gl_last_width || H != gl_last_height) {
        gl_last_width = W, gl_last_height = H;
        // The near plane at distance 1 has half-height 0.125, so at the eye's distance of 4 the
        // view is 0.5 high either way, matching the mesh frame. For 800 x 400, t is 0.25 and the
        // half-width there is 1.
        const double t = 0.125 * W / H;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(-t, t, -0.125, 0.125, 1.0, 10.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        look_at(0, 0, 4, 0, 0, 0, 0, -1, 0);  // image rows run down the screen
        rebuild = 1;
    }
    // Rotation, pan and zoom reuse the compiled list. New values in an unchanged region are not
    // noticed here, so the caller must pass rebuild for them.
    if (rebuild || mag_x0 != gl_mesh_x0 || mag_y0 != gl_mesh_y0 || mag_nx != gl_mesh_nx || mag_ny != gl_mesh_ny) {
        gl_mesh_x0 = mag_x0, gl_mesh_y0 = mag_y0, gl_mesh_nx = mag_nx, gl_mesh_ny = mag_ny;
        build_mesh(values, nx, ny);
    }
    double m[16];
    get_trackball_matrix(trackball, m);
    glPushMatrix();
    // The pan is applied after the rotation; a region one pixel wide or high has no scale for it.
    const double d = (double)magnification * (std::min(nx, ny) - 1);
    if (d > 0) m[12] += gl_pan_x / d, m[13] += -gl_pan_y / d;
    glMultMatrixd(m);
    // The floor limits the scale to 10 to the power -40, still above zero as a float. It is
    // written back to the shared zoom values, so they cannot drift further down.
    const double lo = -20.0 * H;
    gl_zoom = std::max(gl_zoom, lo);
    gl_zscale = std::max(gl_zscale, lo);
    // A zoom value of half the window height gives a factor of 10, and minus half gives 0.1.
    const float s = (float)std::pow(10.0, 2 * gl_zoom / H), sz = (float)std::pow(10.0, 2 * gl_zscale / H);
    // With the y axis pointing down the screen, look_at puts +x on the left; the negative x scale
    // turns columns back to run left to right.
    glScalef(-s, s, sz);
    glCallList(1);
    // Restores the bare viewing transform, which is loaded again only when the window size
    // changes.
    glPopMatrix();
    glXSwapBuffers(display, magnify_win);
    glFlush();
}
