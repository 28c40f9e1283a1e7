// convert_resource on the server of $DISPLAY: the interface colours answered
// from their pixels, and fonts the server lacks replaced once reported.
#include "tests/ui/support/toolkit_shell.h"

#include <string>

#include "display/state.h"
#include "ui/support/resources.h"
#include "ui/support/state.h"

namespace {

const char* const lucida_bold = "-*-lucida-bold-r-*-*-*-120-75-75-*-*-iso8859-1";
const char* const bookman_bold = "-urw-urw bookman l-bold-r-*-*-*-120-75-75-*-*-iso8859-1";
const char* const missing_font = "-*-nosuchfont-medium-r-*-*-*-120-75-75-*-*-iso8859-1";

class XResources : public xtest::toolkit_session {
protected:
    void SetUp() override
    {
        toolkit_session::SetUp();
        warned_fonts = warned_font_list{};
    }
    bool server_has(const char* font)
    {
        XFontStruct* f = XLoadQueryFont(d, font);
        if (f) XFreeFont(d, f);
        return f != nullptr;
    }
    std::string replaced_message(const char* font, const char* replacement)
    {
        return std::string("qelm: Can not open font: \"") + font + "\". Trying: \"" + replacement + "\"\n";
    }
    // What convert_resource of a font list printed. The toolkit keeps the
    // converted lists in its cache, so they are not freed here.
    std::string convert_font(const char* text, Boolean* ok)
    {
        testing::internal::CaptureStderr();
        long value = convert_resource(shell, text, XmRFontList, 0, ok);
        std::string printed = testing::internal::GetCapturedStderr();
        if (*ok) {
            EXPECT_NE(value, 0) << text;
        }
        return printed;
    }
};

TEST_F(XResources, InterfaceColoursWithoutTheServer)
{
    peach_puff_pixel = 0x1234;  // no colour the server would give for the name
    select_pixel = 0x4321;
    Boolean ok = False;
    EXPECT_EQ(convert_resource(shell, "Peach Puff", XmRPixel, 0, &ok), 0x1234);
    EXPECT_TRUE(ok);
    EXPECT_EQ(convert_resource(shell, "#729fff", XmRPixel, 0, &ok), 0x4321);
    ok = False;
    long server_pixel = convert_resource(shell, "peach puff", XmRPixel, 0, &ok);  // other case: the server's colour
    EXPECT_TRUE(ok);
    EXPECT_NE(server_pixel, 0x1234);
    EXPECT_EQ(convert_resource(shell, "no such colour", XmRPixel, 0, &ok), 0);
    EXPECT_FALSE(ok);
}

TEST_F(XResources, MissingFontReplacedAndReportedOnce)
{
    ASSERT_FALSE(server_has(missing_font));
    Boolean ok = False;
    EXPECT_EQ(convert_font(missing_font, &ok), replaced_message(missing_font, "fixed"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(convert_font(missing_font, &ok), "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(convert_font("fixed", &ok), "");
    EXPECT_TRUE(ok);

    std::string expected;
    if (!server_has(lucida_bold))
        expected = replaced_message(lucida_bold, server_has(bookman_bold) ? bookman_bold : "fixed");
    EXPECT_EQ(convert_font(lucida_bold, &ok), expected);
    EXPECT_TRUE(ok);
}

TEST_F(XResources, FontListSyntaxIsNotTestLoadedAndFallsBackToFixed)
{
    Boolean ok = False;
    std::string list = std::string(missing_font) + "=tag";
    EXPECT_EQ(convert_font(list.c_str(), &ok), "");
    EXPECT_TRUE(ok);  // the list itself, or "fixed" when the toolkit refuses it
    EXPECT_TRUE(warned_fonts.names.empty());
}

TEST_F(XResources, FailedConversionOfOtherTypesIsNotRetried)
{
    Boolean ok = True;
    EXPECT_EQ(convert_resource(shell, "many", "Int", 0, &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(xtest::toolkit_warnings().size(), 1u);
}

}  // namespace
