// The Load window's listing of one directory: the listing core (read,
// filter, natural sort, decoration) the first time and again, and
// list_files filling a real XmList on the server of $DISPLAY (skipped when
// there is none).
// Usage: bench_listing DIR [PATTERN]
#include <Xm/Form.h>
#include <Xm/List.h>
#include <Xm/TextF.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "ui/load/file_list.h"
#include "ui/load/listing.h"
#include "ui/load/state.h"

namespace {

template <typename Work>
double seconds_of(Work work)
{
    const auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// list_files into a scrolled list of a form of its own.
void time_list_widget(int argc, char** argv, const std::string& dir, const std::string& pattern)
{
    XtAppContext app;
    Widget top = XtVaOpenApplication(&app, "QelmBench", nullptr, 0, &argc, argv, nullptr,
                                     applicationShellWidgetClass, nullptr);
    Widget form = XmCreateForm(top, const_cast<char*>("form"), nullptr, 0);
    fcdir_textField = XmCreateTextField(form, const_cast<char*>("dir"), nullptr, 0);
    fcpat_textField = XmCreateTextField(form, const_cast<char*>("pat"), nullptr, 0);
    fc_list = XmCreateScrolledList(form, const_cast<char*>("fc_list"), nullptr, 0);
    XtManageChild(fc_list);
    XtManageChild(form);
    XtRealizeWidget(top);
    XmTextFieldSetString(fcdir_textField, const_cast<char*>(dir.c_str()));
    XmTextFieldSetString(fcpat_textField, const_cast<char*>(pattern.c_str()));
    int n = 0;
    const double first = seconds_of([&] { n = list_files(); });
    const double again = seconds_of([&] { n = list_files(); });
    std::printf("list_files into XmList: %d entries, first %.4f s, again %.4f s\n", n, first, again);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_listing DIR [PATTERN]\n");
        return 2;
    }
    const std::string dir = argv[1], pattern = argc > 2 ? argv[2] : "*.img";
    std::vector<std::string> items;
    int n = 0;
    const double first = seconds_of([&] { n = build_listing(dir, pattern, items); });
    const double again = seconds_of([&] { n = build_listing(dir, pattern, items); });
    std::printf("listing core: %d entries, first %.4f s, again %.4f s\n", n, first, again);
    if (std::getenv("DISPLAY")) time_list_widget(1, argv, dir, pattern);
    return 0;
}
