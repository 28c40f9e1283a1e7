/*
 * Holds the Help window's widget pointers and a snapshot that puts their null start values back.
 */
#include "ui/help/state.h"

#include "core/start_values.h"

Widget qelm_helpDialog = nullptr;
Widget help_pages[help_page_count] = {};
Widget help_page_texts[help_page_count] = {};

namespace {
const start_snapshot starts(qelm_helpDialog, zero_start(help_pages), zero_start(help_page_texts));
}  // namespace

void reset_help_state()
{
    starts.restore();
}
