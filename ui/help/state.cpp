#include "ui/help/state.h"

Widget qelm_helpDialog = nullptr;
Widget help_pages[help_page_count] = {};
Widget help_page_texts[help_page_count] = {};

void reset_help_state()
{
    qelm_helpDialog = nullptr;
    for (int page = 0; page < help_page_count; page++) {
        help_pages[page] = nullptr;
        help_page_texts[page] = nullptr;
    }
}
