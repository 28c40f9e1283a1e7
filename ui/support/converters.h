// Converters from text to Motif compound strings and compound-string tables,
// and the one routine through which the window builders convert a resource
// value given as text into any resource type.
//
// A text beginning with "::" is read as segments: "#tag" names a segment's
// font-list tag, ":t"/":f" asks for a separator after it or none (optionally
// followed by ":l" or ":r"), ":r"/":l" sets its direction, and "\"text\""
// gives its text (with \n, \t, ... escapes); a segment that begins with no
// delimiter is plain text to the end. Any other text becomes one compound
// string whose newlines separate lines. A table text is cut at "," and newline
// outside quotes, each piece converted as above.
#pragma once
#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

// Registers both converters from "String" (uncached, with their destructors)
// on app, replacing the toolkit's own; registering again changes nothing.
void register_converters(XtAppContext app);

// Converter from "String" to "XmString" (toolkit converter convention).
Boolean cvtStringToXmString(Display* dpy, XrmValue* args, Cardinal* num_args, XrmValue* from, XrmValue* to,
                            XtPointer* converter_data);
// Converter from "String" to "XmStringTable" (toolkit converter convention).
Boolean cvtStringToXmStringTable(Display* dpy, XrmValue* args, Cardinal* num_args, XrmValue* from,
                                 XrmValue* to, XtPointer* converter_data);

// Destructors of the converted values.
void free_xmstring_converted(XtAppContext app, XrmValue* to, XtPointer converter_data, XrmValue* args,
                             Cardinal* num_args);
void free_xmstring_table_converted(XtAppContext app, XrmValue* to, XtPointer converter_data, XrmValue* args,
                                   Cardinal* num_args);

// The compound string a text converts to (the caller frees it).
XmString make_xmstring(const char* text);

// Converts text from "String" to the resource type type for widget, through
// every converter the toolkit has. Returns the address of the value for
// "String", "Double" and "Float", else the value widened to a long (read by
// the size the toolkit reports, never beyond it). ok becomes True on success;
// on failure the result is 0. size is not consulted.
long convert_string_resource(Widget widget, const char* text, const char* type, int size, Boolean* ok);
