// The TIFF directory printout: the lines of libtiff's directory printer,
// built from the public tag interface into the header text.
#include <cctype>
#include <cinttypes>
#include <cstring>
#include <string>

#include "core/text.h"
#include "formats/array_read.h"
#include "formats/tiff.h"

namespace {

// "%u (0x%x)": a coded value without a name.
void coded(std::string& text, unsigned value)
{
    // Ends the line itself, so callers add no newline: 9 prints as "9 (0x9)".
    append_format(text, "%u (0x%x)\n", value, value);
}

// Prints "  label: " and the name of value from names, or its code.
void named(std::string& text, const char* label, unsigned value, const char* const* names,
           unsigned name_count)
{
    append_format(text, "  %s: ", label);
    // The value is used as an index, so names must hold name_count entries starting at code 0. A
    // sample format of 9 against 7 names falls through to the coded form.
    if (value < name_count) append_format(text, "%s\n", names[value]);
    else coded(text, value);
}

// One entry of a table searched by code, for codes that leave gaps or do not start at 0.
struct code_name {
    unsigned code;
    const char* name;
};

// Like named, for a table of codes.
template <size_t N>
void listed(std::string& text, const char* label, unsigned value, const code_name (&names)[N])
{
    append_format(text, "  %s: ", label);
    // The array size comes from the argument, so a table can grow without a count to keep in step.
    // The first matching entry wins.
    for (const code_name& n : names) {
        if (n.code == value) {
            append_format(text, "%s\n", n.name);
            return;
        }
    }
    coded(text, value);
}

// Tells whether libtiff keeps the tag in its list of custom fields, the list print_custom_fields
// walks. Functions that print a tag at a fixed place ask here first, so that it does not appear
// twice.
bool in_tag_list(TIFF* tif, uint32_t tag)
{
    int count = TIFFGetTagListCount(tif);
    for (int i = 0; i < count; ++i)
        if (TIFFGetTagListEntry(tif, i) == tag) return true;
    return false;
}

void print_subfile_type(TIFF* tif, std::string& text)
{
    // The value is a set of bits, so several descriptions can share the line. The separator is a
    // blank before the first one and a slash afterwards: 3 prints "reduced-resolution
    // image/multi-page document (3 = 0x3)", and 0 prints just the number in brackets.
    uint32_t type = 0;
    if (!TIFFGetField(tif, TIFFTAG_SUBFILETYPE, &type)) return;
    text += "  Subfile Type:";
    const char* separator = " ";
    if (type & FILETYPE_REDUCEDIMAGE) {
        append_format(text, "%sreduced-resolution image", separator);
        separator = "/";
    }
    if (type & FILETYPE_PAGE) {
        append_format(text, "%smulti-page document", separator);
        separator = "/";
    }
    if (type & FILETYPE_MASK) append_format(text, "%stransparency mask", separator);
    append_format(text, " (%" PRIu32 " = 0x%" PRIx32 ")\n", type, type);
}

// "  First: a Second: b" with an optional " Third: c".
void print_extent(TIFF* tif, std::string& text, uint32_t width_tag, uint32_t length_tag,
                  uint32_t depth_tag, const char* kind)
{
    // Width and length are both required, or the line is left out, as happens for the tile tags of
    // an image stored in strips. Depth is added when present. With kind "Tile", 256 by 128 prints
    // "Tile Width: 256 Tile Length: 128".
    uint32_t width = 0, length = 0, depth = 0;
    if (!TIFFGetField(tif, width_tag, &width) || !TIFFGetField(tif, length_tag, &length)) return;
    append_format(text, "  %s Width: %" PRIu32 " %s Length: %" PRIu32, kind, width, kind, length);
    if (TIFFGetField(tif, depth_tag, &depth))
        append_format(text, " %s Depth: %" PRIu32, kind, depth);
    text += "\n";
}

void print_resolution(TIFF* tif, std::string& text)
{
    // Nothing is printed unless both directions are set. The unit is optional: 72 by 72 prints
    // "72, 72 pixels/inch" with the inch unit and bare numbers when the tag is absent.
    float x = 0, y = 0;
    if (!TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x) || !TIFFGetField(tif, TIFFTAG_YRESOLUTION, &y))
        return;
    append_format(text, "  Resolution: %g, %g", x, y);
    uint16_t unit = 0;
    if (TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &unit)) {
        if (unit == RESUNIT_NONE) text += " (unitless)";
        else if (unit == RESUNIT_INCH) text += " pixels/inch";
        else if (unit == RESUNIT_CENTIMETER) text += " pixels/cm";
        else append_format(text, " (unit %u = 0x%x)", unit, unit);
    }
    text += "\n";
}

void print_position(TIFF* tif, std::string& text)
{
    float x = 0, y = 0;
    if (TIFFGetField(tif, TIFFTAG_XPOSITION, &x) && TIFFGetField(tif, TIFFTAG_YPOSITION, &y))
        append_format(text, "  Position: %g, %g\n", x, y);
}

// For tags that libtiff hands out as one 16-bit value. TIFFGetField takes untyped variable
// arguments and writes through the pointer it gets, so a 32-bit tag passed here would overrun v;
// RowsPerStrip is therefore fetched separately.
void print_short(TIFF* tif, std::string& text, uint32_t tag, const char* label)
{
    uint16_t v = 0;
    if (TIFFGetField(tif, tag, &v)) append_format(text, "  %s: %u\n", label, v);
}

void print_sample_format(TIFF* tif, std::string& text)
{
    // Slot 0 keeps index and code equal and looks like the coded form. The 7 given to named must
    // follow the number of entries.
    static const char* const names[] = {"0 (0x0)",
                                        "unsigned integer",
                                        "signed integer",
                                        "IEEE floating point",
                                        "void",
                                        "complex signed integer",
                                        "complex IEEE floating point"};
    uint16_t v = 0;
    if (TIFFGetField(tif, TIFFTAG_SAMPLEFORMAT, &v)) named(text, "Sample Format", v, names, 7);
}

void print_compression(TIFF* tif, std::string& text)
{
    uint16_t v = 0;
    if (!TIFFGetField(tif, TIFFTAG_COMPRESSION, &v)) return;
    // The lookup covers codecs registered at run time as well as the built-in ones. It gives null
    // for an unknown scheme, which is then printed as a number.
    const TIFFCodec* codec = TIFFFindCODEC(v);
    text += "  Compression Scheme: ";
    if (codec) append_format(text, "%s\n", codec->name);
    else coded(text, v);
}

void print_photometric(TIFF* tif, std::string& text)
{
    // The two Log codes lie far above 10, so the table is searched by code instead of indexed.
    static const code_name names[] = {{0, "min-is-white"},
                                      {1, "min-is-black"},
                                      {2, "RGB color"},
                                      {3, "palette color (RGB from colormap)"},
                                      {4, "transparency mask"},
                                      {5, "separated"},
                                      {6, "YCbCr"},
                                      {7, "7 (0x7)"},
                                      {8, "CIE L*a*b*"},
                                      {9, "ICC L*a*b*"},
                                      {10, "ITU L*a*b*"},
                                      {PHOTOMETRIC_LOGL, "CIE Log2(L)"},
                                      {PHOTOMETRIC_LOGLUV, "CIE Log2(L) (u',v')"}};
    uint16_t v = 0;
    if (TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &v))
        listed(text, "Photometric Interpretation", v, names);
}

void print_extra_samples(TIFF* tif, std::string& text)
{
    uint16_t count = 0;
    uint16_t* info = nullptr;
    // info points into memory that libtiff owns, so it is read here and not freed. The list is
    // skipped when the count is 0.
    if (!TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &info) || count == 0 || !info) return;
    append_format(text, "  Extra Samples: %u<", count);
    static const char* const names[] = {"unspecified", "assoc-alpha", "unassoc-alpha"};
    for (uint16_t i = 0; i < count; ++i) {
        if (i > 0) text += ", ";
        if (info[i] < 3) text += names[info[i]];
        else append_format(text, "%u (0x%x)", info[i], info[i]);
    }
    text += ">\n";
}

// Names of the inks, as many as the samples per pixel and the names libtiff
// counted allow (each of those ends with a zero inside libtiff's copy).
void print_ink_names(TIFF* tif, std::string& text)
{
    char* names = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_INKNAMES, &names) || !names) return;
    // Both counts start at 0, so if either tag is absent the loop prints no names.
    uint16_t samples = 0, inks = 0;
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tif, TIFFTAG_NUMBEROFINKS, &inks);
    text += "  Ink Names: ";
    const char* name = names;
    for (unsigned i = 0; i < samples && i < inks; ++i) {
        if (i > 0) text += ", ";
        append_escaped_text(text, name, std::strlen(name));
        // The names lie end to end, each closed by a zero, so the step is the length plus one:
        // from "Cyan" it moves 5 bytes to the next name. The loop limits matter because nothing
        // marks the end of the whole block.
        name += std::strlen(name) + 1;
    }
    text += "\n";
}

void print_number_of_inks(TIFF* tif, std::string& text)
{
    uint16_t v = 0;
    // When the tag is in the custom list, print_custom_fields prints it, and this line would
    // repeat it.
    if (!in_tag_list(tif, TIFFTAG_NUMBEROFINKS) && TIFFGetField(tif, TIFFTAG_NUMBEROFINKS, &v))
        append_format(text, "  NumberOfInks: %d\n", v);
}

void print_coded_fields(TIFF* tif, std::string& text)
{
    static const char* const thresholds[] = {"0 (0x0)", "bilevel art scan",
                                             "halftone or dithered scan", "error diffused"};
    static const char* const fill_orders[] = {"0 (0x0)", "msb-to-lsb", "lsb-to-msb"};
    // v and w are reused from tag to tag, so each print depends on its own successful
    // TIFFGetField; otherwise it would show the previous tag's value.
    uint16_t v = 0, w = 0;
    if (TIFFGetField(tif, TIFFTAG_THRESHHOLDING, &v)) named(text, "Thresholding", v, thresholds, 4);
    if (TIFFGetField(tif, TIFFTAG_FILLORDER, &v)) named(text, "FillOrder", v, fill_orders, 3);
    // This tag and HalftoneHints hold a pair of shorts, which libtiff returns through two separate
    // pointers.
    if (TIFFGetField(tif, TIFFTAG_YCBCRSUBSAMPLING, &v, &w))
        append_format(text, "  YCbCr Subsampling: %u, %u\n", v, w);
    // These codes start at 1 and the table has no filler for 0, so it is searched; a stored 0
    // prints as "0 (0x0)".
    static const code_name positions[] = {{YCBCRPOSITION_CENTERED, "centered"},
                                          {YCBCRPOSITION_COSITED, "cosited"}};
    if (TIFFGetField(tif, TIFFTAG_YCBCRPOSITIONING, &v))
        listed(text, "YCbCr Positioning", v, positions);
    if (TIFFGetField(tif, TIFFTAG_HALFTONEHINTS, &v, &w))
        append_format(text, "  Halftone Hints: light %u dark %u\n", v, w);
}

void print_orientation(TIFF* tif, std::string& text)
{
    // Index and code agree here too: the nine entries cover 0 to 8, and an orientation of 9 is
    // printed as a number.
    static const char* const names[] = {"0 (0x0)",
                                        "row 0 top, col 0 lhs",
                                        "row 0 top, col 0 rhs",
                                        "row 0 bottom, col 0 rhs",
                                        "row 0 bottom, col 0 lhs",
                                        "row 0 lhs, col 0 top",
                                        "row 0 rhs, col 0 top",
                                        "row 0 rhs, col 0 bottom",
                                        "row 0 lhs, col 0 bottom"};
    uint16_t v = 0;
    if (TIFFGetField(tif, TIFFTAG_ORIENTATION, &v)) named(text, "Orientation", v, names, 9);
}

void print_strip_fields(TIFF* tif, std::string& text)
{
    print_short(tif, text, TIFFTAG_SAMPLESPERPIXEL, "Samples/Pixel");
    uint32_t rows = 0;
    if (TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &rows)) {
        // The largest 32-bit value is the TIFF default for this tag and means that the whole image
        // is one strip.
        if (rows == uint32_t(-1)) text += "  Rows/Strip: (infinite)\n";
        else append_format(text, "  Rows/Strip: %" PRIu32 "\n", rows);
    }
    print_short(tif, text, TIFFTAG_MINSAMPLEVALUE, "Min Sample Value");
    print_short(tif, text, TIFFTAG_MAXSAMPLEVALUE, "Max Sample Value");
    // libtiff returns these two limits as double whatever the sample type, so v must be a double
    // for both calls.
    double v = 0;
    if (TIFFGetField(tif, TIFFTAG_SMINSAMPLEVALUE, &v))
        append_format(text, "  SMin Sample Value: %g\n", v);
    if (TIFFGetField(tif, TIFFTAG_SMAXSAMPLEVALUE, &v))
        append_format(text, "  SMax Sample Value: %g\n", v);
    static const char* const planes[] = {"0 (0x0)", "single image plane", "separate image planes"};
    uint16_t p = 0, q = 0;
    if (TIFFGetField(tif, TIFFTAG_PLANARCONFIG, &p))
        named(text, "Planar Configuration", p, planes, 3);
    if (TIFFGetField(tif, TIFFTAG_PAGENUMBER, &p, &q))
        append_format(text, "  Page Number: %u-%u\n", p, q);
}

void print_tables(TIFF* tif, std::string& text, long flags)
{
    // samples starts at 1 so that an absent tag leads to a single transfer curve below.
    uint16_t bits = 0, samples = 1, extra = 0;
    uint16_t* extra_info = nullptr;
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extra, &extra_info);
    // Colour maps and transfer curves have one entry for each possible sample value: 8 bits give
    // 256, 16 bits give 65536. From 24 bits up the count is 0, so a listing has a heading and no
    // entries, and the shift stays within the range of long.
    long entries = bits < 24 ? 1L << bits : 0;
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue)) {
        text += "  Color Map: ";
        if (!(flags & TIFFPRINT_COLORMAP)) text += "(present)\n";
        else {
            text += "\n";
            for (long l = 0; l < entries; ++l)
                append_format(text, "   %5ld: %5u %5u %5u\n", l, red[l], green[l], blue[l]);
        }
    }
    float* reference = nullptr;
    // As with NumberOfInks, the field is left to print_custom_fields when the custom list holds
    // it. The values are three pairs of black and white, so the loop reads reference[0] to
    // reference[5].
    if (!in_tag_list(tif, TIFFTAG_REFERENCEBLACKWHITE) &&
        TIFFGetField(tif, TIFFTAG_REFERENCEBLACKWHITE, &reference) && reference) {
        text += "  Reference Black/White:\n";
        for (int i = 0; i < 3; ++i)
            append_format(text, "    %2d: %5g %5g\n", i, reference[2 * i], reference[2 * i + 1]);
    }
    // libtiff has three curves for colour images and one otherwise, so the second and third
    // pointers may stay null.
    uint16_t* curves[3] = {nullptr, nullptr, nullptr};
    if (TIFFGetField(tif, TIFFTAG_TRANSFERFUNCTION, &curves[0], &curves[1], &curves[2])) {
        text += "  Transfer Function: ";
        if (!(flags & TIFFPRINT_CURVES)) text += "(present)\n";
        else {
            text += "\n";
            // Extra samples such as alpha have no curve of their own. RGB with alpha gives 4 - 1 =
            // 3 and so three columns; grey with alpha gives 2 - 1 = 1 and so one, which keeps the
            // loop below away from null pointers.
            int colours = samples - extra > 1 ? 3 : 1;
            for (long l = 0; l < entries; ++l) {
                append_format(text, "    %2ld: %5u", l, curves[0][l]);
                for (int i = 1; i < colours; ++i) append_format(text, " %5u", curves[i][l]);
                text += "\n";
            }
        }
    }
}

void print_subifds(TIFF* tif, std::string& text)
{
    uint16_t count = 0;
    uint64_t* offsets = nullptr;
    // The count is 16 bits wide and the offsets are 64 bits wide, also for a classic TIFF file,
    // because libtiff widens them in memory.
    if (!TIFFGetField(tif, TIFFTAG_SUBIFD, &count, &offsets) || !offsets) return;
    text += "  SubIFD Offsets:";
    for (uint16_t i = 0; i < count; ++i) append_format(text, " %5" PRIu64, offsets[i]);
    text += "\n";
}

// One value of a custom field, by its TIFF type; false for a type that has
// no printed form.
bool print_value(std::string& text, const TIFFField* field, const void* data, uint32_t j)
{
    // data has no type of its own, so each cast must match how libtiff stores that type in memory.
    // j counts values, not bytes. Texts do not come here, since print_field handles them itself.
    switch (TIFFFieldDataType(field)) {
    case TIFF_BYTE: append_format(text, "%u", static_cast<const uint8_t*>(data)[j]); break;
    case TIFF_UNDEFINED: append_format(text, "0x%x", static_cast<const uint8_t*>(data)[j]); break;
    case TIFF_SBYTE: append_format(text, "%d", static_cast<const int8_t*>(data)[j]); break;
    case TIFF_SHORT: append_format(text, "%u", static_cast<const uint16_t*>(data)[j]); break;
    case TIFF_SSHORT: append_format(text, "%d", static_cast<const int16_t*>(data)[j]); break;
    case TIFF_LONG: append_format(text, "%" PRIu32, static_cast<const uint32_t*>(data)[j]); break;
    case TIFF_SLONG: append_format(text, "%" PRId32, static_cast<const int32_t*>(data)[j]); break;
    case TIFF_IFD: append_format(text, "0x%" PRIx32, static_cast<const uint32_t*>(data)[j]); break;
    case TIFF_RATIONAL:
    case TIFF_SRATIONAL:
        // libtiff keeps a rational as float or double depending on the field. A size of 8 means
        // double; reading it with the other width would turn parts of neighbouring values into
        // numbers.
        if (TIFFFieldSetGetSize(field) == 8)
            append_format(text, "%f", static_cast<const double*>(data)[j]);
        else append_format(text, "%f", static_cast<const float*>(data)[j]);
        break;
    case TIFF_FLOAT: append_format(text, "%f", static_cast<const float*>(data)[j]); break;
    case TIFF_LONG8: append_format(text, "%" PRIu64, static_cast<const uint64_t*>(data)[j]); break;
    case TIFF_SLONG8: append_format(text, "%" PRId64, static_cast<const int64_t*>(data)[j]); break;
    case TIFF_IFD8: append_format(text, "0x%" PRIx64, static_cast<const uint64_t*>(data)[j]); break;
    case TIFF_DOUBLE: append_format(text, "%f", static_cast<const double*>(data)[j]); break;
    default: return false;
    }
    return true;
}

void print_field(std::string& text, const TIFFField* field, uint32_t count, const void* data)
{
    append_format(text, "  %s: ", TIFFFieldName(field));
    if (TIFFFieldDataType(field) == TIFF_ASCII) {
        const char* s = static_cast<const char*>(data);
        // A text that comes with a count need not end in a zero, so the count is the limit.
        // Without one the terminating zero is needed for strlen.
        append_escaped_text(text, s, TIFFFieldPassCount(field) ? count : std::strlen(s));
    } else {
        for (uint32_t j = 0; j < count; ++j) {
            // The values of a field share one type, so an unsupported type already fails at the
            // first value. Leaving the loop prints the placeholder once instead of count times.
            if (!print_value(text, field, data, j)) {
                text += "<unsupported data type in TIFFPrint>";
                break;
            }
            if (j + 1 < count) text += ",";
        }
    }
    text += "\n";
}

// The fields that have a form of their own; false for the others.
bool print_special_field(std::string& text, const TIFFField* field, uint32_t tag, uint32_t count,
                         const void* data)
{
    // libtiff makes up an anonymous field for a tag number it has no definition for, so the tag's
    // usual layout cannot be assumed; print_field shows such a field by its stored type.
    if (TIFFFieldIsAnonymous(field)) return false;
    TIFFDataType type = TIFFFieldDataType(field);
    const uint16_t* shorts = static_cast<const uint16_t*>(data);
    switch (tag) {
    case TIFFTAG_INKSET:
        // The count and type are checked before shorts is read, since data may point to fewer or
        // different values. On a mismatch false sends the field to print_field, which prints it in
        // the general form. The other cases with such a test follow the same rule.
        if (count != 2 || type != TIFF_SHORT) return false;
        if (shorts[0] == INKSET_CMYK) text += "  Ink Set: CMYK\n";
        else append_format(text, "  Ink Set: %u (0x%x)\n", shorts[0], shorts[0]);
        return true;
    case TIFFTAG_DOTRANGE:
        if (count != 2 || type != TIFF_SHORT) return false;
        append_format(text, "  Dot Range: %u-%u\n", shorts[0], shorts[1]);
        return true;
    case TIFFTAG_WHITEPOINT:
        // The type test stands for the float layout read below.
        if (count != 2 || type != TIFF_RATIONAL) return false;
        append_format(text, "  White Point: %g-%g\n", static_cast<const float*>(data)[0],
                      static_cast<const float*>(data)[1]);
        return true;
    case TIFFTAG_XMLPACKET:
        text += "  XMLPacket (XMP Metadata):\n";
        // The length comes from count because the packet need not end in a zero. It is appended
        // unescaped, so its own line breaks are kept.
        text.append(static_cast<const char*>(data), count);
        text += "\n";
        return true;
    case TIFFTAG_RICHTIFFIPTC:
        // This block and the next two are shown by their size in bytes; the contents are not read.
        append_format(text, "  RichTIFFIPTC Data: <present>, %" PRIu32 " bytes\n", count);
        return true;
    case TIFFTAG_PHOTOSHOP:
        append_format(text, "  Photoshop Data: <present>, %" PRIu32 " bytes\n", count);
        return true;
    case TIFFTAG_ICCPROFILE:
        append_format(text, "  ICC Profile: <present>, %" PRIu32 " bytes\n", count);
        return true;
    case TIFFTAG_STONITS:
        if (count != 1 || type != TIFF_DOUBLE) return false;
        append_format(text, "  Sample to Nits conversion factor: %.4e\n",
                      *static_cast<const double*>(data));
        return true;
    default: return false;
    }
}

// Fetches a custom field's values as libtiff hands them out: a count and a
// pointer for counted fields, a pointer for arrays and texts, the value
// itself (into scalar) for single values. False when it cannot be had.
bool fetch_field(TIFF* tif, const TIFFField* field, uint32_t tag, uint32_t& count,
                 const void*& data, uint64_t (&scalar)[2])
{
    int read_count = TIFFFieldReadCount(field);
    if (TIFFFieldPassCount(field)) {
        // The width of the count depends on the field. TIFF_VARIABLE2 fields write 32 bits, which
        // fit count directly.
        if (read_count == TIFF_VARIABLE2) return TIFFGetField(tif, tag, &count, &data) == 1;
        if (read_count != TIFF_VARIABLE) return false;
        // TIFF_VARIABLE fields write a 16-bit count. Written straight into the 32-bit count it
        // would set half of it, the wrong half on a big-endian host, so it goes through small.
        uint16_t small = 0;
        if (TIFFGetField(tif, tag, &small, &data) != 1) return false;
        count = small;
        return true;
    }
    uint16_t samples = 1;
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    bool variable = read_count == TIFF_VARIABLE || read_count == TIFF_VARIABLE2;
    // The special read counts are negative constants and must be resolved before the cast. A field
    // with one value per sample gets the sample count, 3 for plain RGB; a variable one without a
    // passed count is treated as one item; any other count is taken as it is.
    count = variable ? 1 : read_count == TIFF_SPP ? samples : uint32_t(read_count);
    // DotRange departs from the array rule below: libtiff writes its two shorts through two
    // pointers. They go into scalar, which has room for eight. The name is compared as well
    // because another definition may be registered under the same tag number.
    if (tag == TIFFTAG_DOTRANGE && std::strcmp(TIFFFieldName(field), "DotRange") == 0) {
        uint16_t* range = reinterpret_cast<uint16_t*>(scalar);
        data = range;
        return TIFFGetField(tif, tag, range, range + 1) == 1;
    }
    // For arrays and texts libtiff stores the address of its own copy in data, so the memory stays
    // the library's.
    if (TIFFFieldDataType(field) == TIFF_ASCII || variable || read_count == TIFF_SPP || count > 1)
        return TIFFGetField(tif, tag, &data) == 1;
    // A single value is written into scalar itself, so one larger than its 16 bytes is refused
    // before the call.
    if (count != 1 || TIFFFieldSetGetSize(field) > int(sizeof scalar)) return false;
    // data now points into the caller's scalar, which must live as long as data is used.
    data = scalar;
    return TIFFGetField(tif, tag, scalar) == 1;
}

void print_custom_fields(TIFF* tif, std::string& text)
{
    int tags = TIFFGetTagListCount(tif);
    for (int i = 0; i < tags; ++i) {
        uint32_t tag = TIFFGetTagListEntry(tif, i);
        const TIFFField* field = TIFFFieldWithTag(tif, tag);
        // Without a definition neither the type nor the way to fetch the values is known, so the
        // tag is left out.
        if (!field) continue;
        uint32_t count = 0;
        const void* data = nullptr;
        // Declared inside the loop, so each tag starts with zeroed storage and data cannot point
        // to an earlier tag's value.
        uint64_t scalar[2] = {0, 0};
        if (!fetch_field(tif, field, tag, count, data, scalar) || !data) continue;
        // The special form is tried first and print_field takes what it declines, so a fetched
        // field is printed once.
        if (!print_special_field(text, field, tag, count, data))
            print_field(text, field, count, data);
    }
}

}  // namespace

void append_escaped_text(std::string& out, const char* text, size_t max_chars)
{
    // Pairs of a control character and the letter that stands for it. The search below steps by
    // two, so it compares control characters and not letters; a line feed finds its pair and comes
    // out as a backslash and n.
    static const char escapes[] = "\tt\bb\rr\nn\vv";
    // A zero ends the text even before max_chars, so bytes after an embedded zero are not printed.
    for (size_t i = 0; i < max_chars && text[i] != '\0'; ++i) {
        // isprint is undefined for negative values, which a plain char above 127 can have, hence
        // the conversion. A backslash in the text is printable and goes out as it is.
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isprint(c)) {
            out += char(c);
            continue;
        }
        const char* e = escapes;
        while (*e && *e != char(c)) e += 2;
        if (*e) {
            out += '\\';
            out += e[1];
        } else {
            // Three digits are always written, so a digit that follows in the text cannot be taken
            // for part of the code: byte 27 gives \033.
            append_format(out, "\\%03o", c);
        }
    }
}

void append_escaped_text(char* header, size_t header_size, const char* text)
{
    // The text is escaped in full first, which leaves the buffer limit to append_bounded alone. A
    // cut can therefore fall inside an escape.
    std::string escaped;
    append_escaped_text(escaped, text, std::strlen(text));
    append_bounded(header, header_size, escaped);
}

void print_tiff_directory(TIFF* tif, char* header, size_t header_size, long flags)
{
    // The printout is collected in a string and added to header in one step, so the functions
    // below need not know the buffer size. Their order is the order of the lines.
    std::string text;
    uint64_t offset = TIFFCurrentDirOffset(tif);
    append_format(text, "TIFF Directory at offset 0x%" PRIx64 " (%" PRIu64 ")\n", offset, offset);
    print_subfile_type(tif, text);
    print_extent(tif, text, TIFFTAG_IMAGEWIDTH, TIFFTAG_IMAGELENGTH, TIFFTAG_IMAGEDEPTH, "Image");
    print_extent(tif, text, TIFFTAG_TILEWIDTH, TIFFTAG_TILELENGTH, TIFFTAG_TILEDEPTH, "Tile");
    print_resolution(tif, text);
    print_position(tif, text);
    print_short(tif, text, TIFFTAG_BITSPERSAMPLE, "Bits/Sample");
    print_sample_format(tif, text);
    print_compression(tif, text);
    print_photometric(tif, text);
    print_extra_samples(tif, text);
    print_ink_names(tif, text);
    print_number_of_inks(tif, text);
    print_coded_fields(tif, text);
    print_orientation(tif, text);
    print_strip_fields(tif, text);
    print_tables(tif, text, flags);
    print_subifds(tif, text);
    // Custom fields come last, in the order of libtiff's list. The in_tag_list tests in the
    // functions above rely on this call to print what they leave out.
    print_custom_fields(tif, text);
    append_bounded(header, header_size, text);
}
