#include "ui/support/drag.h"

#include <Xm/Display.h>
#include <Xm/DropSMgrP.h>
#include <Xm/Xm.h>

namespace {

void register_no_drop_site(XmDropSiteManagerObject, Widget, ArgList, Cardinal) {}

XmDropSiteManagerClassRec drop_sites_off_class;

// The toolkit's drop-site manager, but registering no drop site. With drops
// refused every drop site is dead weight, and registering one costs server
// round trips (the shared targets table is read and written under a server
// grab, once for every scroll bar). Widgets that update or remove a drop site
// find none, which the manager takes as nothing to do.
WidgetClass drop_sites_off()
{
    if (!drop_sites_off_class.object_class.class_name) {
        XtInitializeWidgetClass(xmDropSiteManagerObjectClass);
        drop_sites_off_class = xmDropSiteManagerClassRec;  // its methods; the chained ones run once, as the superclass's
        ObjectClassPart& o = drop_sites_off_class.object_class;
        o.superclass = xmDropSiteManagerObjectClass;
        o.class_name = const_cast<char*>("QelmDropSitesOff");
        o.class_initialize = nullptr;
        o.class_part_initialize = nullptr;
        o.class_inited = False;
        o.initialize = nullptr;
        o.initialize_hook = nullptr;
        o.resources = nullptr;
        o.num_resources = 0;
        o.destroy = nullptr;
        o.set_values = nullptr;
        o.set_values_hook = nullptr;
        o.get_values_hook = nullptr;
        o.callback_private = nullptr;
        o.extension = nullptr;
        drop_sites_off_class.dropManager_class.createInfo = register_no_drop_site;
    }
    return reinterpret_cast<WidgetClass>(&drop_sites_off_class);
}

// Refuses a drag about to start (text, list, label and scale drags all pass here).
void refuse_drag_start(Widget, XtPointer, XtPointer call_data)
{
    if (call_data) static_cast<XmDragStartCallbackStruct*>(call_data)->doit = False;
}

}  // namespace

void disable_drag_and_drop(Widget app_shell)
{
    if (!app_shell) return;
    Widget xm_display = XmGetXmDisplay(XtDisplay(app_shell));
    if (!xm_display) return;
    // The manager class takes effect when the first drop site is registered,
    // so before the first window is built.
    XtVaSetValues(xm_display, XmNdragInitiatorProtocolStyle, XmDRAG_NONE, XmNdragReceiverProtocolStyle,
                  XmDRAG_NONE, XmNdropSiteManagerClass, drop_sites_off(), nullptr);
    XtRemoveCallback(xm_display, XmNdragStartCallback, refuse_drag_start, nullptr);
    XtAddCallback(xm_display, XmNdragStartCallback, refuse_drag_start, nullptr);
}
