// The remote-display benchmark's peer: a bare Motif window, a form of 80
// push buttons and labels and a text field, started the way a Motif program
// starts (XtOpenApplication, the widgets, realize). When its window has been
// drawn (the form's first Expose handled and an XSync after it) it writes the
// CLOCK_MONOTONIC time to $QELM_FIRST_PICTURE_OUT, as the first-picture shim
// writes qelm's, and ends.
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/TextF.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { columns = 8, rows = 10, cell_width = 110, cell_height = 34 };

static void write_time(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* path = getenv("QELM_FIRST_PICTURE_OUT");
    FILE* out = path ? fopen(path, "w") : NULL;
    if (!out) return;
    fprintf(out, "%ld.%09ld\n", (long)now.tv_sec, now.tv_nsec);
    fclose(out);
}

int main(int argc, char** argv)
{
    XtAppContext app;
    Widget top = XtOpenApplication(&app, "BareMotif", NULL, 0, &argc, argv, NULL, sessionShellWidgetClass, NULL, 0);
    Widget form = XmCreateForm(top, "form", NULL, 0);
    for (int i = 0; i < columns * rows - 1; i++) {
        char name[32];
        snprintf(name, sizeof name, "%s%d", i % 2 ? "label" : "button", i);
        Arg a[4];
        int n = 0;
        XtSetArg(a[n], XmNx, (i % columns) * cell_width), n++;
        XtSetArg(a[n], XmNy, (i / columns) * cell_height), n++;
        XtSetArg(a[n], XmNwidth, cell_width - 4), n++;
        Widget w = i % 2 ? XmCreateLabel(form, name, a, (Cardinal)n) : XmCreatePushButton(form, name, a, (Cardinal)n);
        XtManageChild(w);
    }
    Arg a[3];
    XtSetArg(a[0], XmNx, 0);
    XtSetArg(a[1], XmNy, rows * cell_height);
    XtSetArg(a[2], XmNcolumns, 40);
    XtManageChild(XmCreateTextField(form, "text", a, 3));
    XtManageChild(form);
    XtRealizeWidget(top);
    for (;;) {
        XEvent e;
        XtAppNextEvent(app, &e);
        XtDispatchEvent(&e);
        if (e.type == Expose && e.xexpose.window == XtWindow(form)) break;
    }
    XSync(XtDisplay(top), False);
    write_time();
    return 0;
}
