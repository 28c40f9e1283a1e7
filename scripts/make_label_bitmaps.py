#!/usr/bin/python3
"""Writes ui/support/label_bitmaps.cpp: the built-in pictures of the interface's label texts.

Each label text is drawn at its nominal size with the 13-pixel X bitmap font
6x13 of Debian's xfonts-base (every character 6 pixels wide), so a picture is
13 pixels high and 6 pixels per character wide. The bold 6x13B cannot be used:
its doubled strokes fill the gaps of m, w and other wide letters in a 6-pixel
cell, and magnified they show as solid bars. The six picture buttons of the
file stepper are drawn as symbols on a 19 x 19 grid instead. The program
magnifies every picture three times when it makes the pixmaps.

Rows are stored padded to whole bytes, least significant bit first, ink as 1.
Run with Debian's /usr/bin/python3 from the source tree's top directory; the
output is deterministic.
"""
import gzip
import io
import os

from PIL import Image, ImageDraw, PcfFontFile

FONT = "/usr/share/fonts/X11/misc/6x13.pcf.gz"
OUTPUT = os.path.join("ui", "support", "label_bitmaps.cpp")

# Key rule of the label lookup: "X", then the text with these characters replaced.
KEY_CHARS = {"/": "_", "#": "R", "%": "Z", "(": "S", ")": "T", "+": "Y", "-": "X",
             ".": "W", ":": "V", "<": "Q", ">": "U"}

# (key, label text) in the order of the lookup table. The text is the label
# as the windows show it; the key rule maps it back to the key.
LABELS = [
    ("X100Z", "100%"), ("X16", "16"), ("X1_", "1 "), ("X25Z", "25%"), ("X2XTheta", "2-Theta"),
    ("X2_", "2 "), ("X32", "32"), ("X3XD", "3-D"), ("X4_", "4 "), ("X50Z", "50%"), ("X64", "64"),
    ("X8_", "8 "), ("XAll_Slabs", "All Slabs"), ("XAnchor1", "Anchor1"), ("XApply", "Apply"),
    ("XApply_to", "Apply to"), ("XAuto", "Auto"), ("XAuto_", "Auto "),
    ("XAutomatic_Peak_Search", "Automatic Peak Search"), ("XAverageV", "Average:"),
    ("XAvg_", "Avg "), ("XAvoid_Zero_PixelsV", "Avoid Zero Pixels:"), ("XBackground", "Background"),
    ("XBackgroundWWW", "Background..."), ("XBackground_Calculation", "Background Calculation"),
    ("XBackground_File", "Background File"), ("XBeam_Center", "Beam Center"),
    ("XBox_SizeV", "Box Size:"), ("XCenter_of_MassV", "Center of Mass:"), ("XClose", "Close"),
    ("XColormap", "Colormap"), ("XDirectoryV", "Directory:"), ("XDisplay", "Display"),
    ("XDisplayed", "Displayed"), ("XDistanceV", "Distance:"), ("XDivide", "Divide"),
    ("XDots", "Dots"), ("XEdit", "Edit"), ("XExitWWW", "Exit..."),
    ("XFast_Peak_SearchV", "Fast Peak Search:"), ("XFile", "File"), ("XFileV", "File:"),
    ("XFilesV", "Files:"), ("XFind_Peaks", "Find Peaks"), ("XFix", "Fix"),
    ("XFix_Contrast", "Fix Contrast"), ("XFix_Contrast_", "Fix Contrast "), ("XFormat", "Format"),
    ("XGray", "Gray"), ("XHV", "H:"), ("XHeat", "Heat"), ("XHelp", "Help"),
    ("XHistogram", "Histogram"), ("XHorizW", "Horiz."), ("XIgnore_Ice_RingsV", "Ignore Ice Rings:"),
    ("XImage", "Image"), ("XImage_HeaderWWW", "Image Header..."),
    ("XInterpolationV", "Interpolation:"), ("XInvert", "Invert"), ("XKV", "K:"), ("XLV", "L:"),
    ("XLine", "Line"), ("XLinear", "Linear"), ("XList", "List"), ("XLoad", "Load"),
    ("XLoadWWW", "Load..."), ("XLocal", "Local"), ("XMagnification", "Magnification"),
    ("XMagnify", "Magnify"), ("XManual_Peak_Picking", "Manual Peak Picking"), ("XMax", "Max"),
    ("XMaxV", "Max:"), ("XMaxW_R_of_SpotsV", "Max. # of Spots:"), ("XMinV", "Min:"),
    ("XMinW_I_SigmaV", "Min. I/Sigma:"), ("XMinW_Spot_SpacingV", "Min. Spot Spacing:"),
    ("XNone", "None"), ("XNumber_of_ColorsV", "Number of Colors:"), ("XOff", "Off"),
    ("XOn__", "On  "), ("XOriginal", "Original"), ("XOver_SamplingV", "Over Sampling:"),
    ("XPatternV", "Pattern:"), ("XPixel", "Pixel"), ("XPixel_SizeV", "Pixel Size:"),
    ("XPixels", "Pixels"), ("XPlot_ModeV", "Plot Mode:"), ("XPlot_TypeV", "Plot Type:"),
    ("XPredictionsWWW", "Predictions..."), ("XPropertiesWWW", "Properties..."), ("XQelm", "Qelm"),
    ("XRadial", "Radial"), ("XRainbow", "Rainbow"), ("XResolution_RingsV", "Resolution Rings:"),
    ("XSMoving_AverageT", "(Moving Average)"),
    ("XSSymmetry_about_Beam_CenterT", "(Symmetry about Beam Center)"), ("XS_A_T", "( A )"),
    ("XS_deg_T", "( deg )"), ("XS_mm_T", "( mm )"), ("XSaveWWW", "Save..."), ("XScale", "Scale"),
    ("XSettingsWWW", "Settings..."), ("XShow_Pixels_Q", "Show Pixels <"),
    ("XShow_Pixels_U", "Show Pixels >"), ("XShow_Predictions", "Show Predictions"),
    ("XSlabV", "Slab:"), ("XSlab_CombineV", "Slab Combine:"), ("XSlab_ThicknessV", "Slab Thickness:"),
    ("XSlabs", "Slabs"), ("XSlabsV", "Slabs:"), ("XSmall_Spots", "Small Spots"),
    ("XSort_Alphabetically", "Sort Alphabetically"), ("XSort_by_Time", "Sort by Time"),
    ("XSource", "Source"), ("XSpot_Info", "Spot Info"), ("XStatisticsWWW", "Statistics..."),
    ("XStdW_DeviationV", "Std. Deviation:"), ("XStrideV", "Stride:"), ("XSubtract", "Subtract"),
    ("XSum_", "Sum "), ("XThickV", "Thick:"), ("XThicknessV", "Thickness:"), ("XValues", "Values"),
    ("XVertW", "Vert."), ("XView", "View"), ("XW", "."), ("XWavelengthV", "Wavelength:"),
    ("XWeak_Data", "Weak Data"), ("XWindow", "Window"), ("XX", "X"), ("XXV", "X:"),
    ("XYSlabs", "+Slabs"), ("XYV", "Y:"), ("XZ", "%"), ("X_Add_Peaks", " Add Peaks"),
    ("X_Ascii", " Ascii"), ("X_Binary", " Binary"), ("X_Calculate", " Calculate"),
    ("X_File", " File"), ("X_Image", " Image"), ("X_Jpeg", " Jpeg"), ("X_Line", " Line"),
    ("X_Magnify", " Magnify"), ("X_Postscript", " Postscript"), ("X_Remove_Peaks", " Remove Peaks"),
    ("X_Spot_Info", " Spot Info"), ("X_Tiff", " Tiff"), ("X__Background", "  Background"),
    ("X__Control", "  Control"), ("X__Histogram", "  Histogram"),
    ("X__Image_Header", "  Image Header"), ("X__Line", "  Line"), ("X__Load", "  Load"),
    ("X__Magnify", "  Magnify"), ("X__Predictions", "  Predictions"),
    ("X__Properties", "  Properties"), ("X__Qelm", "  Qelm"), ("X__Save", "  Save"),
    ("X__Settings", "  Settings"), ("X__Statistics", "  Statistics"), ("Xmm", "mm"),
    ("Xmovie_pushButton", "movie_pushButton"),
    ("Xmovie_reverse_pushButton", "movie_reverse_pushButton"), ("Xpixels", "pixels"),
    ("XpushButton", "pushButton"), ("XpushButton1", "pushButton1"),
    ("XpushButton3", "pushButton3"), ("XpushButton4", "pushButton4"),
]

SYMBOL_SIZE = 19  # nominal side of the picture buttons' symbols, pixels


def right_triangle(draw, left, right):
    draw.polygon([(left, 2), (right, 9), (left, 16)], fill=1)


def left_triangle(draw, left, right):
    draw.polygon([(right, 2), (left, 9), (right, 16)], fill=1)


# The picture buttons: fast forward and reverse (movies), next, previous,
# last and first file.
SYMBOLS = {
    "Xmovie_pushButton": lambda d: (right_triangle(d, 1, 9), right_triangle(d, 9, 17)),
    "Xmovie_reverse_pushButton": lambda d: (left_triangle(d, 1, 9), left_triangle(d, 9, 17)),
    "XpushButton": lambda d: right_triangle(d, 5, 13),
    "XpushButton1": lambda d: left_triangle(d, 5, 13),
    "XpushButton3": lambda d: (right_triangle(d, 3, 12), d.rectangle([13, 2, 15, 16], fill=1)),
    "XpushButton4": lambda d: (d.rectangle([3, 2, 5, 16], fill=1), left_triangle(d, 6, 15)),
}


def label_key(text):
    return "X" + "".join("_" if c.isspace() else KEY_CHARS.get(c, c) for c in text)


def load_font():
    with gzip.open(FONT) as f:
        font = PcfFontFile.PcfFontFile(io.BytesIO(f.read()), "iso8859-1")
    return font.glyph


def draw_text(glyphs, text):
    advance = glyphs[ord("A")][0][0]
    height = glyphs[ord("A")][3].size[1]
    picture = Image.new("1", (advance * len(text), height), 0)
    for i, c in enumerate(text):
        glyph = glyphs[ord(c)]
        if glyph is not None:
            picture.paste(glyph[3], (i * advance, 0))
    return picture


def draw_symbol(key):
    picture = Image.new("1", (SYMBOL_SIZE, SYMBOL_SIZE), 0)
    SYMBOLS[key](ImageDraw.Draw(picture))
    return picture


def packed_rows(picture):
    width, height = picture.size
    out = bytearray()
    for y in range(height):
        row = bytearray((width + 7) // 8)
        for x in range(width):
            if picture.getpixel((x, y)):
                row[x // 8] |= 1 << (x % 8)
        out += row
    return out


def c_name(key):
    return "bits_" + key


def hex_lines(data, per_line=20):
    for start in range(0, len(data), per_line):
        yield "    " + ",".join("0x%02x" % b for b in data[start:start + per_line]) + ","


def write_source(entries):
    lines = [
        "// Generated by scripts/make_label_bitmaps.py from the X font 6x13 of",
        "// xfonts-base; do not edit. Nominal-size label pictures: rows padded to whole",
        "// bytes, least significant bit first, ink 1.",
        '#include "ui/support/label_bitmaps.h"',
        "",
        "namespace {",
    ]
    for key, _, picture in entries:
        lines.append("const unsigned char %s[] = {" % c_name(key))
        lines.extend(hex_lines(packed_rows(picture)))
        lines.append("};")
    lines += ["}  // namespace", "", "const label_bitmap label_bitmaps[] = {"]
    for key, text, picture in entries:
        escaped = text.replace("\\", "\\\\").replace('"', '\\"')
        lines.append('    {"%s", "%s", %d, %d, %s},' % (key, escaped, picture.size[0], picture.size[1],
                                                       c_name(key)))
    lines.append("};")
    lines.append("static_assert(sizeof label_bitmaps / sizeof label_bitmaps[0] == label_key_count,")
    lines.append('              "label_key_count must match the generated table");')
    with open(OUTPUT, "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    glyphs = load_font()
    entries = []
    for key, text in LABELS:
        assert label_key(text) == key, (key, text)
        picture = draw_symbol(key) if key in SYMBOLS else draw_text(glyphs, text)
        entries.append((key, text, picture))
    assert len({key for key, _, _ in entries}) == len(entries)
    write_source(entries)


if __name__ == "__main__":
    main()
