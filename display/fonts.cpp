/*
 * Chooses and loads the interface fonts by walking a table of candidate names, scaling each name
 * and keeping the first that yields both a font and a Motif font list. load_fonts first builds a
 * prefetch from two batched server requests, then runs the ordinary one-by-one loader with a query
 * that answers from that prefetch. Results go into the shared arrays fonts, font_lists and
 * qelm_fontName. Separate routines load a single named font with fallbacks and extend the server's
 * font path, which affects the fonts found by later requests.
 */
#include "display/fonts.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/display_settings.h"
#include "core/messages.h"
#include "core/run_modes.h"
#include "core/text.h"
#include "core/window_start.h"
#include "display/font_batch.h"
#include "display/font_names.h"

// Rows are indexed by font number, and the order within a row is the order of preference. Sizes
// are in tenths of a point, followed by the resolution: 120 at 75 dpi and 90 at 100 dpi both come
// to 12.5 pixels. Each row ends in "fixed", and short rows are padded with it, so every row fills
// its ten entries.
const char* const font_choices[interface_font_count][font_candidate_count] = {
    {"-*-lucida-bold-r-*-*-*-120-75-75-*-*-iso8859-1", "-*-lucida-bold-r-*-*-*-90-100-100-*-*-iso8859-1",
     "-*-new century schoolbook-bold-r-*-*-*-120-75-75-*-*-iso8859-1",
     "-*-lucida-bold-r-*-*-*-100-100-100-*-*-iso8859-1", "-*-helvetica-bold-r-*-*-*-120-75-75-*-*-iso8859-1",
     "-*-hlv-bold-r-*-*-*-120-75-75-*-*-iso8859-1", "-*-times-bold-r-*-*-*-120-75-75-*-*-iso8859-1",
     "-*-charter-bold-r-*-*-*-120-75-75-*-*-iso8859-1", "-*-*-bold-r-*-*-*-120-75-75-*-*-iso8859-1", "fixed"},
    {"-*-lucida-bold-r-*-*-*-180-75-75-*-*-iso8859-1", "-*-lucida-bold-r-*-*-*-130-100-100-*-*-iso8859-1",
     "-*-new century schoolbook-bold-r-*-*-*-180-75-75-*-*-iso8859-1",
     "-*-lucida-bold-r-*-*-*-140-100-100-*-*-iso8859-1", "-*-helvetica-bold-r-*-*-*-180-75-75-*-*-iso8859-1",
     "-*-hlv-bold-r-*-*-*-180-75-75-*-*-iso8859-1", "-*-times-bold-r-*-*-*-180-75-75-*-*-iso8859-1",
     "-*-charter-bold-r-*-*-*-180-75-75-*-*-iso8859-1", "-*-*-bold-r-*-*-*-128-75-75-*-*-iso8859-1", "fixed"},
    {"-*-lucida-medium-r-*-*-*-120-75-75-*-*-iso8859-1", "-*-lucida-medium-r-*-*-*-90-100-100-*-*-iso8859-1",
     "-*-new century schoolbook-medium-r-*-*-*-120-75-75-*-*-iso8859-1",
     "-*-lucida-medium-r-*-*-*-100-100-100-*-*-iso8859-1",
     "-*-helvetica-medium-r-*-*-*-120-75-75-*-*-iso8859-1", "-*-hlv-medium-r-*-*-*-120-75-75-*-*-iso8859-1",
     "-*-times-medium-r-*-*-*-120-75-75-*-*-iso8859-1", "-*-lucida-medium-r-*-*-*-120-75-75-*-*-iso8859-1",
     "-misc-fixed-medium-r-normal-*-*-120-75-75-*-*-iso8859-1", "fixed"},
    {"-*-lucidatypewriter-bold-r-*-*-*-120-75-75-*-*-iso8859-1",
     "-*-lucidatypewriter-bold-r-*-*-*-90-100-100-*-*-iso8859-1",
     "-adobe-courier-bold-r-*-*-*-120-75-75-*-*-iso8859-1", "-misc-fixed-bold-r-*-*-*-120-75-75-*-*-iso8859-1",
     "-b&h-luxi mono-bold-r-*-*-*-120-75-75-*-*-iso8859-1",
     "-bitstream-bitstream vera sans mono-bold-r-*-*-*-120-75-75-*-*-iso8859-1",
     "*-bold-r-*-*-*-120-75-75-*-*-iso8859-1", "*-120-75-75-*-*", "fixed", "fixed"},
    {"-*-lucidatypewriter-bold-r-*-*-*-140-75-75-*-*-iso8859-1",
     "-*-lucidatypewriter-bold-r-*-*-*-105-100-100-*-*-iso8859-1",
     "-*-lucidatypewriter-bold-r-*-*-*-100-100-100-*-*-iso8859-1",
     "-adobe-courier-bold-r-*-*-*-140-75-75-*-*-iso8859-1", "-misc-fixed-bold-r-*-*-*-140-75-75-*-*-iso8859-1",
     "-b&h-luxi mono-bold-r-*-*-*-140-75-75-*-*-iso8859-1",
     "-bitstream-bitstream vera sans mono-bold-r-*-*-*-140-75-75-*-*-iso8859-1",
     "*-bold-r-*-*-*-140-75-75-*-*-iso8859-1", "*-140-75-75-*-*", "fixed"},
    {"-*-lucidatypewriter-bold-r-*-*-*-180-75-75-m-*-iso8859-1",
     "-*-lucidatypewriter-bold-r-*-*-*-130-100-100-m-*-iso8859-1",
     "-*-lucidatypewriter-bold-r-*-*-*-135-100-100-m-*-iso8859-1",
     "-adobe-courier-bold-r-*-*-*-180-75-75-*-*-iso8859-1", "-misc-fixed-bold-r-*-*-*-180-75-75-*-*-iso8859-1",
     "-b&h-luxi mono-bold-r-*-*-*-180-75-75-*-*-iso8859-1",
     "-bitstream-bitstream vera sans mono-bold-r-*-*-*-180-75-75-*-*-iso8859-1",
     "*-bold-r-*-*-*-180-75-75-*-*-iso8859-1", "-*-lucidatypewriter-bold-r-*-*-*-140-100-100-m-*", "fixed"},
    {"-*-lucidatypewriter-medium-r-*-*-*-80-75-75-*-*-iso8859-1",
     "-*-lucidatypewriter-medium-r-*-*-*-60-100-100-*-*-iso8859-1",
     "-misc-fixed-medium-r-*-*-*-80-75-75-*-*-iso8859-1", "-misc-fixed-medium-r-*-*-*-60-100-100-*-*-iso8859-1",
     "-adobe-courier-medium-r-*-*-*-80-75-75-*-*-iso8859-1",
     "-b&h-luxi mono-medium-r-*-*-*-80-75-75-*-*-iso8859-1",
     "-bitstream-bitstream vera sans mono-medium-r-*-*-*-80-75-75-*-*-iso8859-1",
     "*-medium-r-*-*-*-80-75-75-*-*-iso8859-1", "*-80-75-75-*-*", "fixed"},
    {"-*-lucidatypewriter-medium-r-*-*-*-100-75-75-*-*-iso8859-1",
     "-*-lucidatypewriter-medium-r-*-*-*-70-100-100-*-*-iso8859-1",
     "-misc-fixed-medium-r-*-*-*-100-75-75-*-*-iso8859-1", "-misc-fixed-medium-r-*-*-*-80-100-100-*-*-iso8859-1",
     "-adobe-courier-medium-r-*-*-*-100-75-75-*-*-iso8859-1",
     "-b&h-luxi mono-medium-r-*-*-*-100-75-75-*-*-iso8859-1",
     "-bitstream-bitstream vera sans mono-medium-r-*-*-*-100-75-75-*-*-iso8859-1",
     "*-medium-r-*-*-*-100-75-75-*-*-iso8859-1", "*-100-75-75-*-*", "fixed"},
    {"-*-lucidatypewriter-medium-r-*-*-*-120-75-75-*-*-iso8859-1",
     "-*-lucidatypewriter-medium-r-*-*-*-90-100-100-*-*-iso8859-1",
     "-misc-fixed-medium-r-*-*-*-120-75-75-*-*-iso8859-1", "-misc-fixed-medium-r-*-*-*-90-100-100-*-*-iso8859-1",
     "-adobe-courier-medium-r-*-*-*-120-75-75-*-*-iso8859-1",
     "-b&h-luxi mono-medium-r-*-*-*-120-75-75-*-*-iso8859-1",
     "-bitstream-bitstream vera sans mono-medium-r-*-*-*-120-75-75-*-*-iso8859-1",
     "*-medium-r-*-*-*-120-75-75-*-*-iso8859-1", "*-120-75-75-*-*", "fixed"},
    {"*courier-medium-r-*-10-*", "-*-lucidatypewriter-medium-r-*-*-*-100-75-75-*-*-iso8859-1",
     "*courier-medium-r-*-11-*", "*-medium-r-*-10-*", "fixed", "fixed", "fixed", "fixed", "fixed", "fixed"},
    {"*courier-bold-r-*-10-*", "-*-lucidatypewriter-bold-r-*-*-*-100-75-75-*-*-iso8859-1",
     "*courier-bold-r-*-11-*", "*-bold-r-*-10-*", "fixed", "fixed", "fixed", "fixed", "fixed", "fixed"},
    {"-*-lucidatypewriter-bold-r-*-*-*-140-75-75-*-*-iso8859-1",
     "-*-lucidatypewriter-bold-r-*-*-*-105-100-100-*-*-iso8859-1",
     "-*-lucidatypewriter-bold-r-*-*-*-100-100-100-*-*-iso8859-1",
     "-adobe-courier-bold-r-*-*-*-140-75-75-*-*-iso8859-1", "-misc-fixed-bold-r-*-*-*-140-75-75-*-*-iso8859-1",
     "-b&h-luxi mono-bold-r-*-*-*-140-75-75-*-*-iso8859-1",
     "-bitstream-bitstream vera sans mono-bold-r-*-*-*-140-75-75-*-*-iso8859-1",
     "*-bold-r-*-*-*-140-75-75-*-*-iso8859-1", "*-140-75-75-*-*", "fixed"},
};

namespace {

// Candidate j of font i as load_one_font tries it.
std::string tried_name(int i, int j)
{
    // This must give the same text as the scaling in load_one_font, because the prefetch is looked
    // up by name. A mismatch would still load the font, but through a separate request.
    return i == 6 ? std::string(font_choices[i][j]) : scaled_font_name(font_choices[i][j], font_scale_factor(i));
}

// The fonts load_fonts_with will ask for, asked ahead: each font's first
// candidate the server has is opened; names it has not are answered here.
struct font_prefetch {
    std::vector<std::string> absent;   // names that match no font of the server
    // Runs parallel to opened, not to the font numbers: a font without a present candidate adds no
    // entry. Two fonts that choose the same name get an entry each, and so a font struct each.
    std::vector<std::string> chosen;   // the first present candidate of each font
    std::vector<XFontStruct*> opened;  // their fonts (null: taken, or failed to open)

    // Answers from the prefetch where it can and otherwise asks the server. A chosen name that
    // failed to open is not in absent through that choice, so it normally gets one more try with
    // XLoadQueryFont before the loader moves to the next candidate.
    XFontStruct* answer(Display* d, const char* name)
    {
        for (size_t k = 0; k < chosen.size(); k++)
            if (opened[k] && chosen[k] == name) return std::exchange(opened[k], nullptr);
        for (const std::string& n : absent)
            if (n == name) return nullptr;
        return XLoadQueryFont(d, name);
    }
    // Releases fonts that were opened ahead but never taken, as when loading stops early at a font
    // with no usable candidate.
    ~font_prefetch()
    {
        for (XFontStruct* f : opened)
            if (f) XFreeFont(display_of_fonts, f);
    }
    Display* display_of_fonts = nullptr;
};

void prefetch_fonts(Display* d, font_prefetch& p)
{
    p.display_of_fonts = d;
    std::vector<std::string> all;
    for (int i = 0; i < interface_font_count; i++)
        for (int j = 0; j < font_candidate_count; j++) all.push_back(tried_name(i, j));
    // The table is flattened row by row, so candidate j of font i sits at i * 10 + j; candidate 2
    // of font 3 is entry 32.
    std::vector<bool> listed = fonts_listed(d, all);
    for (int i = 0; i < interface_font_count; i++)
        for (int j = 0; j < font_candidate_count; j++) {
            const std::string& name = all[size_t(i) * font_candidate_count + size_t(j)];
            // Leaving the row here puts neither this name nor later ones of the row in chosen or
            // absent, so answer passes them on to XLoadQueryFont unless another row supplied them.
            if (names_locale_font(name)) break;  // loaded the usual way from here on
            if (!listed[size_t(i) * font_candidate_count + size_t(j)]) {
                p.absent.push_back(name);
                continue;
            }
            p.chosen.push_back(name);
            break;
        }
    p.opened = open_fonts(d, p.chosen);
}

void list_candidates(const std::vector<std::string>& names)
{
    for (const std::string& n : names) report_warning("    %s\n", n.c_str());
    report_warning("\n");
}

// Tries font i's candidates in order; the names as tried (scaled) replace the
// built-in ones in names. The index of the candidate taken, or -1.
int load_one_font(Display* d, font_query query, int i, std::vector<std::string>& names)
{
    for (int j = 0; j < font_candidate_count; j++) {
        if (debug) trace("Font %d: choice %d: %s\n", i, j, names[j].c_str());
        // Scaled in place so that a later listing shows the names really tried. Names after the
        // one taken keep their nominal size.
        if (i != 6) names[j] = scaled_font_name(names[j], font_scale_factor(i));
        if (debug) trace("Font %d: choice %d: %s\n", i, j, names[j].c_str());
        XFontStruct* font = query(d, names[j].c_str());
        // Stored even when null, so a font whose candidates all fail does not keep an old pointer.
        fonts[i] = font;
        if (!font) continue;
        std::snprintf(qelm_fontName[i], sizeof qelm_fontName[i], "%s", names[j].c_str());
        // A font without a font list is no use to the widgets, so failure here releases it and
        // goes on to the next candidate, which overwrites the recorded name if it loads.
        font_lists[i] = XmFontListCreate(font, const_cast<char*>(XmSTRING_DEFAULT_CHARSET));
        if (font_lists[i]) return j;
        XFreeFont(d, font);
        fonts[i] = nullptr;
    }
    return -1;
}

void report_font_taken(int i, int j, const std::vector<std::string>& names)
{
    if (debug) trace("Font %d: using %s\n", i, names[j].c_str());
    if (i == 0 && j > 0 && label_pixmap_mode != 1)
        report_warning("If labels look bad, try -uselabelPixmap command line option.\n");
    // The comparison works after scaling because "fixed" has no numeric field to change.
    if (names[j] == "fixed") {
        report_warning("Warning: using font \"fixed\". Tried these:\n");
        list_candidates(names);
    } else if (verbose) {
        report_warning("qelm_fontName[%d]: %s\n", i, qelm_fontName[i]);
    }
}


}  // namespace

// Fonts 4 and 11 start from the same candidate of size 140, but the factors make it 420 for font 4
// and 490 for font 11. Font 3 turns 120 into 300, and font 7 turns 100 into 150.
double font_scale_factor(int font)
{
    switch (font) {
    case 3: return 2.5;
    case 6: return 1.0;
    case 7: return 1.5;
    case 11: return 3.5;
    default: return 3.0;
    }
}

int load_fonts_with(Display* d, font_query query)
{
    for (int i = 0; i < interface_font_count; i++) {
        // A fresh copy for each font, since load_one_font overwrites the names while the table
        // stays constant.
        std::vector<std::string> names(font_choices[i], font_choices[i] + font_candidate_count);
        int j = load_one_font(d, query, i, names);
        if (j < 0) {
            report_warning("Error: no font %d found. Tried these:\n", i);
            list_candidates(names);
            // Fonts loaded before the failing one stay in the shared arrays.
            return -1;
        }
        report_font_taken(i, j, names);
    }
    return 0;
}

int load_fonts(Display* d)
{
    font_prefetch p;
    prefetch_fonts(d, p);
    // The lambda refers to p, which outlives the call; fonts nobody took are freed when p goes out
    // of scope on return.
    return load_fonts_with(d, [&p](Display* dd, const char* name) { return p.answer(dd, name); });
}

XFontStruct* load_font(Display* d, const char* name)
{
    if (!name || !name[0]) {
        XFontStruct* font = XLoadQueryFont(d, "*courier-medium-r-*-20-*");
        if (!font) font = XLoadQueryFont(d, "fixed");
        return font;
    }
    if (XFontStruct* font = XLoadQueryFont(d, name)) return font;
    std::string tried = name;
    if (starts_with(name, "*courier")) {
        // Drops the family but keeps the rest: "*courier-medium-r-*-20-*" becomes
        // "*-medium-r-*-20-*", which any family of that weight and size can match.
        tried = substitute_string(name, "*courier", "*");
        if (debug) trace("qelm: Unable to open font \"%s\", trying \"%s\"...\n", name, tried.c_str());
    } else if (starts_with(name, "-*-lucidatypewriter")) {
        tried = substitute_string(name, "-*-lucidatypewriter", "-*-*");
        if (debug) trace("qelm: unable to open Font \"%s\", trying \"%s\"...\n", name, tried.c_str());
    }
    // An unchanged name has already failed above, so it is not asked for again.
    if (tried != name)
        if (XFontStruct* font = XLoadQueryFont(d, tried.c_str())) return font;
    report_warning("qelm: Unable to open Font \"%s\", trying \"fixed\"....\n", tried.c_str());
    if (XFontStruct* font = XLoadQueryFont(d, "fixed")) return font;
    report_warning("qelm: Unable To Open font \"fixed\".\n");
    return nullptr;
}

// Xlib's default handler would end the program on a refused path; returning from this one lets it
// carry on. Xlib ignores the value returned.
int fontpath_error_handler(Display*, XErrorEvent*)
{
    report_warning("qelm error: Bad font path...\n");
    return 1;
}

int add_font_path(Display* d)
{
    const char* deroriz = std::getenv("DERORIZ");
    if (!font_path[0] && !deroriz) return 0;
    // font_path wins over DERORIZ as the base, but "fonts" is appended whenever DERORIZ is set.
    // With DERORIZ alone as /opt/x the result is /opt/x/fonts; with font_path /a and no DERORIZ it
    // is /a/.
    std::string dir = font_path[0] ? font_path : deroriz;
    if (dir.empty()) return 0;
    if (dir.back() != '/') dir += '/';
    if (deroriz) dir += "fonts";
    // A directory without its font index would only make the server refuse
    // the whole path, so it is left out.
    std::string index = dir + (dir.back() == '/' ? "" : "/") + "fonts.dir";
    // This looks at the client's files, while the server opens the path itself, so a server on
    // another machine can still refuse it. The error handler below covers that case.
    if (access(index.c_str(), R_OK) != 0) return 0;

    int count = 0;
    char** old_path = XGetFontPath(d, &count);
    // The new directory comes first so that its fonts are searched before the others. The vector
    // borrows pointers from dir and old_path, so neither may be changed or freed before
    // XSetFontPath has run.
    std::vector<char*> path{const_cast<char*>(dir.c_str())};
    for (int i = 0; i < count; i++) {
        // Compared as exact text: the same directory with an extra trailing slash counts as a
        // different entry.
        if (dir == old_path[i]) {
            XFreeFontPath(old_path);
            return 0;
        }
        path.push_back(old_path[i]);
    }
    report_warning("Adding %s to fontpath\n", dir.c_str());
    XErrorHandler previous = XSetErrorHandler(fontpath_error_handler);
    XSetFontPath(d, path.data(), int(path.size()));
    // Errors arrive asynchronously. The sync makes a refusal arrive while the temporary handler is
    // installed; without it, the previous handler could receive it.
    XSync(d, False);
    XSetErrorHandler(previous);
    XFlush(d);
    if (old_path) XFreeFontPath(old_path);
    return 1;
}
