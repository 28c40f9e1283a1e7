// The compound-string converters and convert_string_resource through the
// toolkit of the server of $DISPLAY.
#include "tests/ui/support/toolkit_shell.h"

#include <string>
#include <vector>

#include "ui/support/converters.h"
#include "ui/support/state.h"

namespace {

using strings = std::vector<std::string>;

// Puts text through the string converters and compares the compound strings, tables and plain
// resource values that come out with expected ones. The fixture's helpers call
// convert_string_resource, flatten the result into component texts and then free it, so a test
// compares plain vectors. The convention test calls the converters directly, to see the address
// and size they leave in the destination. Warnings gather in the list of toolkit_warnings until a
// test clears it, so their order there is the order of the calls.
class XConverters : public xtest::toolkit_session {
protected:
    // The text converted by the toolkit, through every registered converter.
    strings converted(const char* text)
    {
        Boolean ok = False;
        // The converter's result comes back as an integer that holds the pointer, hence the cast.
        // The string belongs to the caller, so its components are copied out before it is freed.
        XmString s = reinterpret_cast<XmString>(convert_string_resource(shell, text, XmRXmString, 0, &ok));
        EXPECT_TRUE(ok) << text;
        strings parts = xtest::components(s);
        XmStringFree(s);
        return parts;
    }
    std::vector<strings> converted_table(const char* text)
    {
        Boolean ok = False;
        XmStringTable table =
            reinterpret_cast<XmStringTable>(convert_string_resource(shell, text, XmRXmStringTable, 0, &ok));
        EXPECT_TRUE(ok) << text;
        std::vector<strings> entries;
        // A null table would be dereferenced by the loop below, which stops at the null entry
        // ending the table.
        if (!table) return entries;
        for (XmStringTable p = table; *p; p++) entries.push_back(xtest::components(*p));
        // The destructor expects the address of the variable holding the table, not the table
        // itself, just as a converter would have left it in its destination.
        XrmValue to{sizeof table, reinterpret_cast<XPointer>(&table)};
        free_xmstring_table_converted(nullptr, &to, nullptr, nullptr, nullptr);
        return entries;
    }
};

TEST_F(XConverters, CompoundStringsFromText)
{
    // In the expected parts "<L" and "<R" are directions, "|" is a separator, and "mytag:one" is
    // the text one under the tag mytag. A leading "::" switches on the notation with tags, quotes
    // and :t or :r marks.
    const struct {
        const char* text;
        strings parts;
    } cases[] = {
        {"Apply", {"<L", "Apply"}},
        {"two\nlines", {"<L", "two", "|", "lines"}},
        {"::", {"<L"}},
        {"::plain\\ntext", {"<L", "plain\ntext"}},  // an escaped newline is a character, not a separator
        {"::#mytag\"one\"", {"<L", "mytag:one"}},
        {"::#mytag", {"<L"}},
        // Motif joins neighbouring texts of one tag and direction into one component.
        {"::\"one\":t\"two\"", {"<L", "onetwo", "|"}},
        {"::\"one\" \"two\"", {"<L", "one \"two\""}},
        {"::#a\"one\"#b\"two\"", {"<L", "a:one", "<L", "b:two"}},  // a new tag repeats the direction
        {"::\"one\":r\"two\"three", {"<L", "one", "<R", "two", "<L", "three"}},
        {"::\"never closed", {"<L", "never closed"}},
        {"::\"\"", {"<L"}},
    };
    for (const auto& c : cases) EXPECT_EQ(converted(c.text), c.parts) << c.text;
    EXPECT_TRUE(xtest::toolkit_warnings().empty());
}

TEST_F(XConverters, TablesFromText)
{
    EXPECT_EQ(converted_table("one,two"), (std::vector<strings>{{"<L", "one"}, {"<L", "two"}}));
    // Quotes keep a comma from splitting an entry, but without the "::" prefix they stay in the
    // text.
    EXPECT_EQ(converted_table("\"a, b\",c"), (std::vector<strings>{{"<L", "\"a, b\""}, {"<L", "c"}}));
    EXPECT_EQ(converted_table("::#t\"x\"\ny"), (std::vector<strings>{{"<L", "t:x"}, {"<L", "y"}}));
    // A trailing comma still opens an entry, so "x," gives two.
    std::vector<strings> trailing = converted_table("x,");
    ASSERT_EQ(trailing.size(), 2u);
    EXPECT_EQ(trailing[0], (strings{"<L", "x"}));
    EXPECT_TRUE(converted_table("").empty());
}

TEST_F(XConverters, ConverterConventionAndWarnings)
{
    Display* dpy = XtDisplay(shell);
    Cardinal one = 1, none = 0;
    // The converter takes no arguments; passing one draws the wrongParameters warning, yet the
    // conversion goes on.
    XrmValue arg{0, nullptr};
    // The size counts the terminating null: five letters and one.
    XrmValue from{6, const_cast<char*>("Apply")};
    XrmValue to{0, nullptr};
    // No storage given: the static holder receives the string.
    ASSERT_TRUE(cvtStringToXmString(dpy, &arg, &one, &from, &to, nullptr));
    EXPECT_EQ(to.addr, reinterpret_cast<XPointer>(&converted_xmstring));
    EXPECT_EQ(to.size, sizeof(XmString));
    EXPECT_EQ(xtest::components(converted_xmstring), (strings{"<L", "Apply"}));
    free_xmstring_converted(nullptr, &to, nullptr, nullptr, nullptr);
    EXPECT_EQ(xtest::toolkit_warnings(), (strings{"cvtStringToXmString/wrongParameters"}));

    // Too small a destination: False, the size needed, the toolkit's conversion warning.
    xtest::toolkit_warnings().clear();
    // An int has 4 bytes where a pointer has 8 on a 64-bit system, so the result cannot fit and
    // the variable must stay 0.
    int small = 0;
    XrmValue tight{sizeof small, reinterpret_cast<XPointer>(&small)};
    EXPECT_FALSE(cvtStringToXmString(dpy, nullptr, &none, &from, &tight, nullptr));
    EXPECT_EQ(tight.size, sizeof(XmString));
    EXPECT_EQ(small, 0);
    XrmValue table_from{4, const_cast<char*>("a,b")};
    XrmValue table_tight{sizeof small, reinterpret_cast<XPointer>(&small)};
    EXPECT_FALSE(cvtStringToXmStringTable(dpy, &arg, &one, &table_from, &table_tight, nullptr));
    EXPECT_EQ(table_tight.size, sizeof(XmStringTable));
    EXPECT_EQ(xtest::toolkit_warnings(), (strings{"conversionError/string", "cvtStringToXmStringTable/wrongParameters",
                                                  "conversionError/string"}));
}

TEST_F(XConverters, ResourceValuesReadByTheirSize)
{
    // The negative Short shows that the sign survives: -7 read as an unsigned 16-bit value would
    // be 65529.
    const struct {
        const char* text;
        const char* type;
        long value;
    } cases[] = {
        {"42", "Int", 42}, {"-7", "Short", -7}, {"300", "Dimension", 300}, {"True", "Boolean", 1},
        {"False", "Boolean", 0},
    };
    for (const auto& c : cases) {
        Boolean ok = False;
        EXPECT_EQ(convert_string_resource(shell, c.text, c.type, 0, &ok), c.value) << c.type << " " << c.text;
        EXPECT_TRUE(ok) << c.type;
    }
    Boolean ok = False;
    // A Float does not come back as a number but as the address of one, read here before the next
    // conversion.
    long address = convert_string_resource(shell, "2.5", "Float", 0, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(*reinterpret_cast<float*>(address), 2.5f);
    const char* text = "as is";
    // A String is returned as the very pointer passed in, not as a copy.
    EXPECT_EQ(reinterpret_cast<const char*>(convert_string_resource(shell, text, "String", 0, &ok)), text);

    // Set to True first, so that the check proves the failing call itself wrote False.
    ok = True;
    EXPECT_EQ(convert_string_resource(shell, "abc", "Boolean", 0, &ok), 0);
    EXPECT_FALSE(ok);
    ok = True;
    EXPECT_EQ(convert_string_resource(shell, "1", "NoSuchType", 0, &ok), 0);
    EXPECT_FALSE(ok);
    ok = True;
    EXPECT_EQ(convert_string_resource(nullptr, "1", "Int", 0, &ok), 0);
    EXPECT_FALSE(ok);
}

}  // namespace
