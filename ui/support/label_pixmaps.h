// Labels shown as built-in pictures: the pixmaps of the 168 label texts, and
// the rewriting of a widget's argument list so that a label whose text has a
// picture shows it (with a dimmed copy for the insensitive state where one
// is foreseen). A builder that wants the dimmed copy puts an argument named
// "QELM_SPACE" (value 0) into the list; the toolkit ignores that name unless
// the rewriting renames it.
#pragma once
#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include <cstddef>

// A pixmap of X bitmap data (rows padded to bytes, least significant bit
// first; 1 bits in foreground) at the depth of the chosen visual, as
// XCreatePixmapFromBitmapData makes it, but through the toolkit's image cache
// so that a widget showing it never asks the server for its size. name tells
// the picture apart from every other one made so.
Pixmap bitmap_pixmap(Widget widget, const char* name, const unsigned char* bits, int width, int height,
                     unsigned long foreground, unsigned long background);

// Makes the label pixmaps (once per process): black ink on "Peach Puff" for
// the push-button pictures, on "Papaya Whip" for the others, at the depth of
// the chosen visual. widget serves the colour conversions.
void create_label_pixmaps(Widget widget);

// The pixmap of the label key key; 0 when the key has none or it is not made yet.
Pixmap label_pixmap(const char* key);

// The plain text of a compound string into buffer (at most size - 1
// characters, terminated): its texts, a newline per separator, a tab per tab
// component. When the string cannot be walked the toolkit warns and buffer is unchanged.
void label_text_of_xmstring(XmString string, char* buffer, size_t size);

// Rewrites args in place when its first "labelString" has a picture: that
// argument becomes "labelPixmap" with the picture, the first "fontList"
// becomes "labelType" XmPIXMAP and, for the keys with a dimmed picture, the
// first "QELM_SPACE" becomes "labelInsensitivePixmap" with the dimmed copy.
// Other lists are left unchanged; the count never changes.
void substitute_label_pixmap(Arg* args, int count);

// substitute_label_pixmap when labels are shown as pictures (label_pixmap_mode 1).
void apply_label_pixmaps(Arg* args, int count);

// A copy of pixmap with half of its pixels, in the toolkit's 50% pattern,
// turned "Papaya Whip" (a new copy at every call). A pixmap 8 bits deep, or one
// whose geometry cannot be had, is returned itself; None and the toolkit's
// unspecified pixmap give 0.
Pixmap make_insensitive_pixmap(Pixmap pixmap);
