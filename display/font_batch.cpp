/*
 * Sends font requests over the XCB connection beneath an Xlib display and collects the replies
 * afterwards, so a whole list costs about the latency of one request. Both batch functions flush
 * Xlib's queue first, send one group of requests per name, then read the replies in the same
 * order, so index i means the same name throughout. Opened fonts are turned into ordinary Xlib
 * font structs, which the caller then owns.
 */
#include "display/font_batch.h"

#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include "core/text.h"

namespace {

XCharStruct char_struct(const xcb_charinfo_t& c)
{
    XCharStruct s;
    s.lbearing = c.left_side_bearing;
    s.rbearing = c.right_side_bearing;
    s.width = c.character_width;
    s.ascent = c.ascent;
    s.descent = c.descent;
    s.attributes = c.attributes;
    return s;
}

// The font struct of an opened font from its description, laid out as Xlib
// lays out its own (heap blocks that XFreeFont releases).
XFontStruct* font_struct(Font fid, const xcb_query_font_reply_t* r)
{
    // Zeroed memory matters: properties and per_char stay null and n_properties stays 0 when the
    // reply has none.
    XFontStruct* fs = static_cast<XFontStruct*>(std::calloc(1, sizeof(XFontStruct)));
    if (!fs) return nullptr;
    fs->fid = fid;
    fs->direction = r->draw_direction;
    fs->min_char_or_byte2 = r->min_char_or_byte2;
    fs->max_char_or_byte2 = r->max_char_or_byte2;
    fs->min_byte1 = r->min_byte1;
    fs->max_byte1 = r->max_byte1;
    fs->all_chars_exist = r->all_chars_exist;
    fs->default_char = r->default_char;
    fs->min_bounds = char_struct(r->min_bounds);
    fs->max_bounds = char_struct(r->max_bounds);
    fs->ascent = r->font_ascent;
    fs->descent = r->font_descent;
    int n_props = xcb_query_font_properties_length(r);
    if (n_props > 0) {
        fs->properties = static_cast<XFontProp*>(std::malloc(size_t(n_props) * sizeof(XFontProp)));
        const xcb_fontprop_t* props = xcb_query_font_properties(r);
        // Losing the properties is tolerated, with the count left at 0. Losing per_char is not,
        // because a null table would mean that each character has the metrics of max_bounds.
        if (fs->properties) {
            fs->n_properties = n_props;
            for (int i = 0; i < n_props; i++) fs->properties[i] = XFontProp{props[i].name, props[i].value};
        }
    }
    int n_chars = xcb_query_font_char_infos_length(r);
    if (n_chars > 0) {
        fs->per_char = static_cast<XCharStruct*>(std::malloc(size_t(n_chars) * sizeof(XCharStruct)));
        if (!fs->per_char) {
            std::free(fs->properties);
            std::free(fs);
            return nullptr;
        }
        const xcb_charinfo_t* infos = xcb_query_font_char_infos(r);
        for (int i = 0; i < n_chars; i++) fs->per_char[i] = char_struct(infos[i]);
    }
    return fs;
}

}  // namespace

bool names_locale_font(const std::string& name) { return ends_with_any_case(name.c_str(), "8859-*"); }

std::vector<bool> fonts_listed(Display* d, const std::vector<std::string>& names)
{
    std::vector<bool> listed(names.size(), false);
    if (!d || names.empty()) return listed;
    XFlush(d);  // the requests made through Xlib so far (a new font path) go first
    xcb_connection_t* c = XGetXCBConnection(d);
    std::vector<xcb_list_fonts_cookie_t> asked;
    asked.reserve(names.size());
    // One match is enough to know that the name exists, so the server is asked for at most one. No
    // reply is awaited in this loop; waiting here would bring back a round trip per name.
    for (const std::string& n : names) asked.push_back(xcb_list_fonts(c, 1, uint16_t(n.size()), n.c_str()));
    for (size_t i = 0; i < names.size(); i++) {
        xcb_list_fonts_reply_t* r = xcb_list_fonts_reply(c, asked[i], nullptr);
        // A failed request gives a null reply and counts as not listed.
        listed[i] = r && r->names_len > 0;
        std::free(r);
    }
    return listed;
}

std::vector<XFontStruct*> open_fonts(Display* d, const std::vector<std::string>& names)
{
    std::vector<XFontStruct*> fonts(names.size(), nullptr);
    if (!d || names.empty()) return fonts;
    XFlush(d);
    xcb_connection_t* c = XGetXCBConnection(d);
    struct asked_font {
        Font fid;
        xcb_void_cookie_t open;
        xcb_query_font_cookie_t query;
    };
    std::vector<asked_font> asked;
    asked.reserve(names.size());
    for (const std::string& n : names) {
        Font fid = xcb_generate_id(c);
        // The id is chosen on the client, so the query can follow without waiting for the open to
        // succeed. The checked form holds an open error for xcb_request_check instead of passing
        // it to Xlib's error handler.
        xcb_void_cookie_t open = xcb_open_font_checked(c, fid, uint16_t(n.size()), n.c_str());
        asked.push_back({fid, open, xcb_query_font(c, fid)});
    }
    for (size_t i = 0; i < names.size(); i++) {
        xcb_generic_error_t* error = nullptr;
        xcb_query_font_reply_t* r = xcb_query_font_reply(c, asked[i].query, &error);
        std::free(error);
        // The open's own outcome is known by now (its reply came after it): no further round trip.
        xcb_generic_error_t* open_error = xcb_request_check(c, asked[i].open);
        if (r && !open_error) fonts[i] = font_struct(asked[i].fid, r);
        // The font is open on the server but has no struct to release it through, so it is closed
        // here. After a failed open there is nothing to close, and a close would itself raise an
        // error.
        if (!fonts[i] && !open_error) xcb_close_font(c, asked[i].fid);
        std::free(open_error);
        std::free(r);
    }
    return fonts;
}
