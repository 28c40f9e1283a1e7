// The menus a viewer has posted, read from the X server of $DISPLAY: pop-up
// and pull-down shells are override-redirect children of the root.
#pragma once
// gtest comes before the X headers, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <utility>
#include <vector>

// Posted pop-up and pull-down menus: viewable override-redirect children of the root.
inline std::vector<Window> posted_menus()
{
    std::vector<Window> menus;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return menus;
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n; i++) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && a.override_redirect &&
                a.width > 20 && a.height > 20)
                menus.push_back(children[i]);
        }
        if (children) XFree(children);
    }
    XCloseDisplay(d);
    return menus;
}

// The items of a posted menu, top to bottom (a pop-up holds one pane; a
// pull-down shell every pane of its menu bar, the posted one of its own size).
inline std::vector<Window> menu_items(Window menu)
{
    std::vector<std::pair<int, Window>> found;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return {};
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    // A pull-down shell holds every pane of its menu bar: the posted one has the shell's size.
    Window pane = 0;
    XWindowAttributes shell_a;
    if (XGetWindowAttributes(d, menu, &shell_a) && XQueryTree(d, menu, &root, &parent, &children, &n))
        for (unsigned int i = 0; i < n && !pane; i++) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && a.width == shell_a.width &&
                a.height == shell_a.height)
                pane = children[i];
        }
    if (children) XFree(children);
    children = nullptr;
    if (pane && XQueryTree(d, pane, &root, &parent, &children, &n))
        for (unsigned int i = 0; i < n; i++) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable) found.push_back({a.y, children[i]});
        }
    if (children) XFree(children);
    XCloseDisplay(d);
    std::sort(found.begin(), found.end());
    std::vector<Window> items;
    for (const auto& f : found) items.push_back(f.second);
    return items;
}

inline int window_height(Window w)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 0;
    XWindowAttributes a;
    int h = XGetWindowAttributes(d, w, &a) ? a.height : 0;
    XCloseDisplay(d);
    return h;
}

