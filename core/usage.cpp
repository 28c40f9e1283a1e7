/*
 * Builds the short and long help texts from tables of rows and fixed strings, and prints them or
 * the version line. usage_body sets the order of the sections and fills the tabular ones through
 * append_rows; the long text takes the longer tables, its own examples and, at the end, the
 * environment variables. The text functions return strings and write nothing, so a caller can have
 * the text without printing it. usage and usage_long hand those strings to print_usage and pass
 * the exit status through. The tables are constant and each text is built afresh, so calls do not
 * depend on one another.
 */
#include "core/usage.h"

#include <cstdio>
#include <cstdlib>

#include "core/messages.h"
#include "core/run_modes.h"

namespace {

// One row of an option or format table; an empty option column continues the row above.
struct usage_row {
    // Printed as written, arguments included. An empty string still gets the full 26 blanks in
    // append_rows, which is what lines a continuation up under the text column.
    const char* option;
    // Carries its own line end, since append_rows adds none; a row without one would run into the
    // next row.
    const char* text;
};

// Counted in characters after the leading tab: "-gl" has 3 and is followed by 23 blanks,
// "-beam_center_pixels X Y" has 23 and is followed by 3.
constexpr int usage_column_width = 26;

// Rows are printed in the order they stand here; nothing sorts them. Apart from "-HELP", each
// option in this table also has a row in long_option_rows, so a change to an option's arguments or
// wording has to be made in both places. The table is local to this file: a row documents an
// option but cannot make the program accept it.
const usage_row short_option_rows[] = {
    {"-beam_center_pixels X Y", "Beam Center (pixels)\n"},
    {"-colors Gray|Heat|Rainbow", "Initial colors\n"},
    {"-contrast Min Max", "Image Contrast\n"},
    {"-distance X", "Distance (mm)\n"},
    {"-fix_contrast", "Do not auto adjust image contrast\n"},
    {"-gl", "Use OpenGL for 3-D display\n"},
    {"-HELP", "Print more, less common options\n"},
    {"-mosflm", "Mimic Mosflm's coordinate system. Shortcut for:\n"},
    {"", "-rotate 90 -flip V -scan_origin_px UL -scan_origin_mm UL\n"},
    {"-no_qelm_beam_center", "Do not read or write the .qelm_beam_center file\n"},
    {"-overload N", "Pixel overload value\n"},
    {"-pixelsize X", "Pixelsize (mm)\n"},
    {"-rings [res1, res2, ...]", "display resolution rings by default\n"},
    {"-sa", "Standalone mode to save jpeg, tiff or ADSC images\n"},
    {"-sa_crop WxH+X+Y", "Standalone cropped jpeg or tiff image\n"},
    {"-small_spots", "Better image display for images with small spots\n"},
    {"-twotheta X", "2-Theta (degrees)\n"},
    {"-verbose", "More verbose text messages\n"},
    {"-wavelength X", "Wavelength (angstroms)\n"},
};

// The array takes its length from its rows and append_rows deduces it, so a row can be added
// without changing a count. "-dectris_kludge" and "-mosflm" take two rows each; their second row
// has an empty option and belongs to whatever stands directly above it, so nothing may be inserted
// between the two.
const usage_row long_option_rows[] = {
    {"-autoload", "Automatically load images specified in $XFORMSTATUSFILE\n"},
    {"-auto_sigma", "Different sigma calculation algorithm for spots\n"},
    {"-beam_center_pixels X Y", "Beam Center (pixels)\n"},
    {"-border", "Draw a 1 pixel border around the image\n"},
    {"-bruker", "File is Bruker format\n"},
    {"-char", "File is binary signed chars\n"},
    {"-colormap", "Create a new colormap\n"},
    {"-colors Gray|Heat|Rainbow", "Initial colors\n"},
    {"-contrast Min Max", "Image Contrast\n"},
    {"-contrast_min Min", "Image Contrast, Min threshold\n"},
    {"-contrast_max Max", "Image Contrast, Max threshold\n"},
    {"-debug", "Print debugging info\n"},
    {"-dectris_kludge", "Treat unsigned 16-bit data as signed.\n"},
    {"", "This is so that 65535 is displayed as -1 at module boundaries.\n"},
    {"-delay t", "Delay (in milliseconds) for displaying images in movie mode.\n"},
    {"-display DISPLAY", "X11 display to use\n"},
    {"-distance X", "Distance (mm)\n"},
    {"-double", "File is binary doubles\n"},
    {"-edf", "File is EDF format\n"},
    {"-fast_scan_mm H/V", "Fast scan direction (mm). Default is H\n"},
    {"-fast_scan_px H/V", "Fast scan direction (pixels). Default is H\n"},
    {"-find_peaks", "Run peak search and exit\n"},
    {"-fix_contrast", "Do not auto adjust image contrast\n"},
    {"-flip H/V", "Flip image about a Horizontal or Vertical axis\n"},
    {"-flip_beam H/V", "Flip beam center about a Horizontal or Vertical axis\n"},
    {"-float", "File is binary floats\n"},
    {"-fp FontPath", "Font Path\n"},
    {"-fuji", "Fuji image plate\n"},
    {"-fuji10bit", "Fuji 10bit image plate\n"},
    {"-gl", "Use OpenGL for 3-D display\n"},
    {"-gl_lines", "Draw 3-D display with lines\n"},
    {"-gl_quad_strip_bug", "Fix some OpenGL weirdness\n"},
    {"-group N", "Number of consecutive files to load and sum together\n"},
    {"-hdf5dataset <datasetname>", "Name of HDF5 data set (i.e. /data)\n"},
    {"-hist32bits", "Use 32-bits for histogram (default is 16-bits)\n"},
    {"-ifont <fontname>", "Text font to use in the image window\n"},
    {"-int", "File is binary signed ints\n"},
    {"-invert_colors", "Invert colormap\n"},
    {"-iscale X", "Scale factor to scale pixel values by\n"},
    {"-itext", "Draw text in image window with white background\n"},
    {"-jpeg_quality N", "Output jpeg quality. 0 is worst, 100 is best, default is 75.\n"},
    {"-jpeg_scale N", "Output jpeg and tif scale. 0 - 1.0, default is 1.0.\n"},
    {"-level1", "Output level1 postscript (default is  level2)\n"},
    {"-log", "Take the log of all the pixels: p = log(p)*1000\n"},
    {"-long", "File is binary signed longs\n"},
    {"-marccd", "Mar ccd image\n"},
    {"-minicbf", "Assume cbf files are in minicbf format\n"},
    {"-minval N", "Pixels with value <= N are not valid data pixels\n"},
    {"-mosflm", "Mimic Mosflm's coordinate system. Shortcut for:\n"},
    {"", "-rotate 90 -flip V -scan_origin_px UL -scan_origin_mm UL\n"},
    {"-mrc", "File is MRC format\n"},
    {"-ncolors N", "Use N colors for the colormap. If N=0, use max possible\n"},
    {"-newpixmap", "Create a new pixmap for each new image\n"},
    {"-no_qelm_beam_center", "Do not read or write the .qelm_beam_center file\n"},
    {"-noborder", "Do not draw a border around the image\n"},
    {"-nobs", "Do not use Backing Store on the display\n"},
    {"-no_dectris_kludge", "Leave 16-bit unsigned data as unsigned\n"},
    {"-no_default_win_pos", "Allow window manager to select initial window positions\n"},
    {"-nofp", "Do try to set up font path\n"},
    {"-nodisplay", "Do not display the image\n"},
    {"-nopixmap", "Use a Window instead of a Pixmap for the display\n"},
    {"-norotate", "Do not rotate mar .image files 90 degrees before displaying\n"},
    {"-nosmooth", "Do not smooth the displayed image when scale factor is < 0.25\n"},
    {"-nolabelPixmap", "Labels are not drawn from Pixmaps\n"},
    {"-numpy", "File is NUMPY format\n"},
    {"-nx N", "Number of pixels in horizontal direction\n"},
    {"-ny N", "Number of pixels in vertical direction\n"},
    {"-o_direct", "Open files with O_DIRECT for faster I/O\n"},
    {"-offset X", "Constant to add to all pixel values\n"},
    {"-oldcontrast", "Use old contrast calculation\n"},
    {"-overload N", "Pixel overload value\n"},
    {"-parallel", "Use multiple processors.\n"},
    {"-peaks_qel", "Write peaks.qel (X Y I/Sigma) for peak search.\n"},
    {"-pixelmap <pixelmap>", "Cheetah pixelmap file (hdf5 format)\n"},
    {"-pixelsize X", "Pixelsize (mm)\n"},
    {"-printheader", "Print image header to the standard output\n"},
    {"-ps", "Show Prediction Window\n"},
    {"-q", "Line Window horizontal scale is in q-space units\n"},
    {"-raw", "File is binary signed ints\n"},
    {"-rfont <fontname>", "Font to use for resolution rings\n"},
    {"-rings [res1, res2, ...]", "display resolution rings by default\n"},
    {"-rings_only", "draw only the rings, not the resolutions\n"},
    {"-rotate N", "Rotate image 90, 180 or 270 degrees\n"},
    {"-sa", "Standalone mode to save jpeg, tiff or ADSC images\n"},
    {"-sa_crop WxH+X+Y", "Standalone cropped jpeg or tiff image\n"},
    {"-scandir", "Use stat() instead of d_type field to determine file type\n"},
    {"-scan_origin_mm UL/UR/LL/LR", " Scan origin (mm). Default is LL\n"},
    {"-scan_origin_px UL/UR/LL/LR", " Scan origin (pixels). Default is UL\n"},
    {"-short", "File is binary signed shorts\n"},
    {"-show_underload", "Show pixels below a threshold\n"},
    {"-skip N", "Skip N bytes before reading binary data\n"},
    {"-slab_combine Sum|Avg", "Sum or Average data when combining multiple slabs\n"},
    {"-slab N", "First slab of multi-dimensional hdf5 data to display\n"},
    {"-slabs N", "Number of slabs of multi-dimensional hdf5 data to merge and display\n"},
    {"-stride N", "Number of Slabs/Files to step when loading the next image\n"},
    {"-slowcbf", "Slower routine to open CBF files\n"},
    {"-small_cursor", "Small curson in Image Window\n"},
    {"-small_spots", "Better image display for images with small spots\n"},
    {"-smv32bits", "Output SMV files are 32 bit signed integer, not unsigned short\n"},
    {"-socket [port_number]", "Listen for a socket connection. Default port is 8100\n"},
    {"-socket_address A.B.C.D", "Interface the socket listens on. Default is 127.0.0.1; 0.0.0.0 is every interface\n"},
    {"-spindle_orient H/V", "Spindle Orientation (for DPS)\n"},
    {"-spindle_rot clock/anti", "Spindle Rotation (for DPS)\n"},
    {"-sshort", "File is binary signed shorts\n"},
    {"-stride N", "Number of Slabs/Files to step when loading the next image\n"},
    {"-swab", "Swap bytes\n"},
    {"-swap_beam_center", "Swap x and y position of beam center\n"},
    {"-swaw", "Swap words\n"},
    {"-swadw", "Swap double words\n"},
    {"-tiff", "Input file format is TIFF\n"},
    {"-tiff32", "Output TIFF file format will be 32-bit integer\n"},
    {"-twotheta X", "2-Theta (degrees)\n"},
    {"-uchar", "File is binary unsigned chars\n"},
    {"-underload N", "Threshold below which to show pixels\n"},
    {"-uint", "File is binary unsigned ints\n"},
    {"-ushort", "File is binary unsigned shorts\n"},
    {"-verbose", "More verbose text messages\n"},
    {"-version", "Print version and exit\n"},
    {"-visual Visual", "Visual Class or ID to use\n"},
    {"-wavelength X", "Wavelength (angstroms)\n"},
    {"-weak_data", "Better image display for low intensity images\n"},
    {"-win_pos_delta_x N", "Translate all default horizontal window positions by N pixels\n"},
    {"-win_pos_delta_y N", "Translate all default vertical window positions by N pixels\n"},
};

// The same formats as in long_format_rows except ".fuji", which the short text leaves out along
// with the "-fuji" and "-fuji10bit" options it refers to. A new format that both texts should show
// needs a row in each table.
const usage_row short_format_rows[] = {
    {".img", "ADSC / SMV\n"},
    {".image", "Mar image plate\n"},
    {".marxxxx", "Mar345 image plate\n"},
    {".mccd", "Mar ccd. Use -marccd if not recognized.\n"},
    {".raxis", "Raxis2 & Raxis4\n"},
    {".cbf", "Crystallographic Binary File\n"},
    {".edf", "European Data Format\n"},
    {".npy", "Python NUMPY\n"},
    {".h5", "Hierarchical Data Format (HDF5)\n"},
};

// The ".fuji" row names options instead of describing a format; both of them are listed in
// long_option_rows, which is printed in the same text.
const usage_row long_format_rows[] = {
    {".img", "ADSC / SMV\n"},
    {".image", "Mar image plate\n"},
    {".marxxxx", "Mar345 image plate\n"},
    {".mccd", "Mar ccd. Use -marccd if not recognized.\n"},
    {".raxis", "Raxis2 & Raxis4\n"},
    {".fuji", "Use -fuji or -fuji10bit\n"},
    {".cbf", "Crystallographic Binary File\n"},
    {".edf", "European Data Format\n"},
    {".npy", "Python NUMPY\n"},
    {".h5", "Hierarchical Data Format (HDF5)\n"},
};

// Used by usage_body directly and not passed in as the other tables are, so the short and the long
// text show the same prediction formats.
const usage_row prediction_rows[] = {
    {".x", "DENZO x file\n"},
    {".qel", "ADSC format. Pairs of x,y values (pixels)\n"},
};

// Opens with a line end because usage_body ends the "Examples:" heading with just one; together
// they leave a blank line below the heading. Each example is a description indented by one tab and
// a command indented by two.
const char short_examples[] =
    "\n\tDisplay ADSC .img file:\n\n"
    "\t\tqelm lyso_1_001.img\n"
    "\n\tDisplay image file and denzo predictions:\n\n"
    "\t\tqelm ../lyso_1_001.img x/lyso_1_001.x\n"
    "\n\tAutomatically save image as a tiff file:\n\n"
    "\t\tqelm -sa thau_4_001.img thau_4_001.tif\n"
    "\n\tConvert a MAR CCD image to an ADSC format image:\n\n"
    "\t\tqelm -sa insu_001.mccd insu_001.img\n";

// Replaces short_examples in the long text and does not add to it, so the basic examples appear in
// the short text alone. It has to begin with a line end and finish with one, as short_examples
// does, because usage_body joins the pieces without adding any separator.
const char long_examples[] =
    "\n\tDisplay 1152x1152 binary unsigned short data, skip 2048 byte header\n"
    "\tand swap bytes:\n\n"
    "\t\tqelm -ushort -nx 1152 -ny 1152 -skip 2048 -swab <raw_data_file>\n"
    "\n\tUse a PseudoColor visual:\n\n"
    "\t\tqelm -visual PseudoColor\n"
    "\n\tSpecify an exact visual and use OpenGL for the 3-D display:\n\n"
    "\t\tqelm -visual 0x26 -gl\n"
    "\n\tTo make nice figures scale image to 100%, display resolution rings\n"
    "\tand save as tiff or postscript:\n\n"
    "\t\tqelm -rings -rfont "
    "\"-*-lucidatypewriter-bold-r-normal-sans-180-*-*-*-*-*-*-*\" \n"
    "\n\tAutomatically save image as a 1/10 size jpeg file:\n\n"
    "\t\tqelm -sa -jpeg_scale 0.1 lyso_001.img lyso_001.jpeg\n"
    "\n\tDisplay CSPAD hdf5 images:\n\n"
    "\t\tqelm -pixelsize 0.110 -pixelmap pixelmap.h5 CxiDs1-image.h5\n";

// The leading line end sets the heading off from the last example, and the closing empty line
// separates this block from environment_text, which starts straight with its heading.
const char useful_commands[] =
    "\nUseful commands:\n"
    "\n\tTyping 'h' in the image window adjusts the contrast based on the\n"
    "\tviewable portion of the image.\n"
    "\n\tTyping 'm' in the image window adjusts the contrast based on the\n"
    "\tmagnify window.\n"
    "\n\tTyping <Shift> <Right Mouse Button> in the image window raises\n"
    "\tthe control window.\n"
    "\n";

// Appended by long_usage_text after the whole body, so the short text does not have it. Each entry
// gives the variable's name, what it does and, for those that take a sample value, a csh "setenv"
// line; a blank line closes each entry.
const char environment_text[] =
    "Environment variables:\n"
    "\n"
    "\tQELM_PATTERN\n"
    "\tDefault pattern to list files in the Load window. \n"
    "\tsetenv QELM_PATTERN '*.cbf'\n"
    "\n"
    "\tQELM_SHOW_PIXELS\n"
    "\tShow overloaded pixels greater than this value. \n"
    "\tsetenv QELM_SHOW_PIXELS 60000\n"
    "\n"
    "\tNO_QELM_BEAM_CENTER\n"
    "\tDo not read or write the .qelm_beam_center file.\n"
    "\tsetenv NO_QELM_BEAM_CENTER 1\n"
    "\n"
    "\tQELM_DISPLAY_PORT\n"
    "\tPort to use for socket communication with qelm.\n"
    "\tsetenv QELM_DISPLAY_PORT 8100\n"
    "\n"
    "\tDERORIZ\n"
    "\tAdds $DERORIZ/fonts to fontpath.\n"
    "\n"
    "\tXFORMSTATUSFILE\n"
    "\tRead when qelm is run in -autoload mode.\n"
    "\n";

// Each row: a tab, the option padded with blanks to the column width, the text.
template <size_t N>
void append_rows(std::string& out, const usage_row (&rows)[N])
{
    // The table comes in as a reference to an array, which keeps its length N in the type; a plain
    // pointer would lose it and this loop could not find the end.
    for (const usage_row& row : rows) {
        out += '\t';
        out += row.option;
        // An option of 26 characters or more gets no blanks at all, because the loop starts at its
        // length. "-scan_origin_mm UL/UR/LL/LR" has 27, which is why its text in the table begins
        // with a blank of its own.
        for (size_t n = std::char_traits<char>::length(row.option); n < usage_column_width; n++)
            out += ' ';
        out += row.text;
    }
}

// N and M are deduced separately, so the option table and the format table may differ in length;
// the short text pairs 19 option rows with 9 format rows.
template <size_t N, size_t M>
std::string usage_body(const usage_row (&options)[N], const usage_row (&formats)[M],
                       const char* examples)
{
    // The sections are appended in reading order, and each heading brings the line ends around it.
    // The tables end in a single line end, so the one that opens the next heading produces the
    // blank line between sections.
    std::string out = "\nUsage: qelm [options] [file [predictions]]\n\n";
    append_rows(out, options);
    out += "\nFile formats:\n\n";
    append_rows(out, formats);
    // Follows the format rows directly, without a blank line, so that it reads as a note to that
    // table. It holds for both texts and therefore stands here and not in a table.
    out += "\n\tImages in compress, gzip, xz and bzip2 format may be read directly.\n";
    out += "\nPrediction formats:\n\n";
    append_rows(out, prediction_rows);
    out += "\nExamples:\n";
    out += examples;
    out += useful_commands;
    return out;
}

// Gives back the status it was handed whatever becomes of the output: a failed write to stdout
// does not change the result.
int print_usage(const std::string& text, int exit_status)
{
    // Written by length and not as a printf format, because the text holds percent signs: the
    // "100%," in the long examples would be taken for the start of a conversion.
    std::fwrite(text.data(), 1, text.size(), stdout);
    // stdout may be buffered; flushing here gets the whole text out before the caller goes on to
    // end the run.
    std::fflush(stdout);
    return exit_status;
}

}  // namespace

// Built again on each call; the caller owns the returned string.
std::string short_usage_text() { return usage_body(short_option_rows, short_format_rows, short_examples); }

std::string long_usage_text()
{
    // The environment list goes behind useful_commands, the last piece usage_body adds, so the
    // long text ends with it.
    return usage_body(long_option_rows, long_format_rows, long_examples) + environment_text;
}

// Printing and building are kept apart: what goes to stdout is the very string short_usage_text
// returns, so the two cannot drift apart.
int usage(int exit_status) { return print_usage(short_usage_text(), exit_status); }

int usage_long(int exit_status) { return print_usage(long_usage_text(), exit_status); }

void print_version()
{
    std::snprintf(message_buffer, sizeof message_buffer, "Qelm Version %d.%d.%d", qelm_version_major,
                  qelm_version_minor, qelm_version_patch);
    // Either flag is enough to choose the longer line. The date and time are those at which this
    // source file was compiled, so they change with a rebuild while the version number stays; they
    // are not qelm_version_date.
    if (debug || verbose)
        trace("%s %s %s\n", message_buffer, __DATE__, __TIME__);
    else
        report_warning("%s\n", message_buffer);
}
