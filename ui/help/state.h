// Help window widgets; null until built.
#pragma once
#include "ui/support/text_fields.h"  // Widget

extern Widget qelm_helpDialog;  // top widget of the Help window
