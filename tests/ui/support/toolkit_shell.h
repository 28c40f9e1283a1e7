// The X tests of the toolkit layer: an application shell on the process's one
// toolkit connection, with the converters registered, and a way to listen to
// the toolkit's warnings.
#pragma once
#include "tests/display/x_support.h"

#include <X11/Shell.h>
#include <Xm/Xm.h>

#include <string>
#include <vector>

#include "core/display_settings.h"
#include "core/window_start.h"
#include "display/xstate.h"
#include "ui/support/converters.h"

namespace xtest {

// The shell of the shared toolkit connection, made at first use.
inline Widget toolkit_shell()
{
    static Widget shell = [] {
        toolkit& tk = shared_toolkit();
        if (!tk.d) return Widget(nullptr);
        Widget s = XtAppCreateShell("qelm_tests", "Qelm", applicationShellWidgetClass, tk.d, nullptr, 0);
        register_converters(tk.app);
        return s;
    }();
    return shell;
}

// The toolkit warnings given since the last clear, as "name/type" (or their
// text when given without a name).
inline std::vector<std::string>& toolkit_warnings()
{
    static std::vector<std::string> warnings;
    return warnings;
}
inline void record_warning(String name, String type, String, String, String*, Cardinal*)
{
    toolkit_warnings().push_back(std::string(name) + "/" + type);
}
inline void record_plain_warning(String text) { toolkit_warnings().push_back(text); }

// Base of the toolkit layer's X tests: the session on the toolkit connection,
// its shell as app_shell, toolkit warnings recorded instead of printed.
class toolkit_session : public session {
protected:
    Widget shell = nullptr;
    XtErrorMsgHandler old_handler = nullptr;
    XtErrorHandler old_plain_handler = nullptr;

    void SetUp() override
    {
        session::SetUp();
        if (IsSkipped()) return;
        use_toolkit();
        if (IsSkipped()) return;
        shell = toolkit_shell();
        ASSERT_NE(shell, nullptr);
        app_shell = shell;
        toolkit_warnings().clear();
        old_handler = XtAppSetWarningMsgHandler(shared_toolkit().app, record_warning);
        old_plain_handler = XtAppSetWarningHandler(shared_toolkit().app, record_plain_warning);
    }
    void TearDown() override
    {
        if (old_handler) XtAppSetWarningMsgHandler(shared_toolkit().app, old_handler);
        if (old_plain_handler) XtAppSetWarningHandler(shared_toolkit().app, old_plain_handler);
        app_shell = nullptr;
        session::TearDown();
    }

    // Text labels and the built-in places of dialogs on a 1920-pixel screen;
    // earlier in-process tests may leave other placement options behind.
    static void plain_dialog_options()
    {
        label_pixmap_mode = 0;
        screen_width = 1920;
        no_default_win_pos = win_pos_delta_x = win_pos_delta_y = 0;
    }

    // Manages a dialog's top widget and, once its shell is viewable, gives
    // where the shell lies on the root; false when it never shows.
    bool shown_place(Widget top, int& x, int& y)
    {
        XtManageChild(top);
        Widget shell_widget = XtParent(top);
        if (!pump([&] { return XtWindow(shell_widget) && viewable(XtWindow(shell_widget)); })) return false;
        Window child;
        XTranslateCoordinates(d, XtWindow(shell_widget), DefaultRootWindow(d), 0, 0, &x, &y, &child);
        return true;
    }
};

// A widget's place and size in its parent.
struct widget_geometry {
    Position x = 0, y = 0;
    Dimension w = 0, h = 0;
};
inline widget_geometry geometry_of(Widget w)
{
    widget_geometry g;
    XtVaGetValues(w, XmNx, &g.x, XmNy, &g.y, XmNwidth, &g.w, XmNheight, &g.h, nullptr);
    return g;
}

// The components of a compound string: "<L" / "<R" for directions, "|" for
// separators, "\t" for tabs, texts as they are (prefixed "tag:" when their
// tag is not the default one).
inline std::vector<std::string> components(XmString s)
{
    static const std::string default_tag = [] {
        XmString probe = XmStringCreate(const_cast<char*>("x"), const_cast<char*>(XmSTRING_DEFAULT_CHARSET));
        std::string tag;
        XmStringContext c;
        if (XmStringInitContext(&c, probe)) {
            unsigned int len;
            XtPointer value;
            if (XmStringGetNextTriple(c, &len, &value) == XmSTRING_COMPONENT_TAG)
                tag.assign(static_cast<char*>(value), len);
            XtFree(static_cast<char*>(value));
            XmStringFreeContext(c);
        }
        XmStringFree(probe);
        return tag;
    }();
    std::vector<std::string> out;
    XmStringContext c;
    if (!s || !XmStringInitContext(&c, s)) return out;
    std::string tag = default_tag;
    unsigned int len;
    XtPointer value;
    XmStringComponentType type;
    while ((type = XmStringGetNextTriple(c, &len, &value)) != XmSTRING_COMPONENT_END) {
        std::string v = value ? std::string(static_cast<char*>(value), len) : std::string();
        if (type == XmSTRING_COMPONENT_TAG) tag = v;
        if (type == XmSTRING_COMPONENT_DIRECTION) out.push_back(v[0] == XmSTRING_DIRECTION_R_TO_L ? "<R" : "<L");
        if (type == XmSTRING_COMPONENT_SEPARATOR) out.push_back("|");
        if (type == XmSTRING_COMPONENT_TAB) out.push_back("\t");
        if (type == XmSTRING_COMPONENT_TEXT || type == XmSTRING_COMPONENT_LOCALE_TEXT)
            out.push_back(tag == default_tag ? v : tag + ":" + v);
        XtFree(static_cast<char*>(value));
    }
    XmStringFreeContext(c);
    return out;
}

}  // namespace xtest
