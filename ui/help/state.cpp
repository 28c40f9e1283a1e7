#include "ui/help/state.h"

Widget qelm_helpDialog = nullptr;
Widget help_pages[help_page_count] = {};
Widget help_page_texts[help_page_count] = {};
