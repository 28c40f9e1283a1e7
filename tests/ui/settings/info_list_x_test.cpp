// The Info window's HDF5 item list on real widgets of the server of $DISPLAY:
// which lines are bold, which are shown and cut, and the refusal of a
// double-clicked name too long for the dataset slot.
#include "tests/ui/support/toolkit_shell.h"

#include <Xm/List.h>
#include <Xm/Text.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/detect.h"
#include "core/load_state.h"
#include "core/series.h"
#include "display/colors_x.h"
#include "display/fonts.h"
#include "display/state.h"
#include "hdf5/header.h"
#include "hdf5/reader.h"
#include "hdf5/state.h"
#include "ui/settings/info.h"
#include "ui/settings/info_window.h"
#include "ui/settings/state.h"

namespace {

class XInfoList : public xtest::toolkit_session {
protected:
    void SetUp() override
    {
        toolkit_session::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        label_pixmap_mode = 0;  // text labels: no label pictures are loaded here
        init_fixed_colors();
        load_fonts(d);
        create_info_window(shell);
    }
    void TearDown() override
    {
        if (infoWindow) XtDestroyWidget(XtParent(infoWindow));
        reset_settings_window_state();
        toolkit_session::TearDown();
    }
    // The list's items as components ("MY_BOLD_FONT:text").
    std::vector<std::string> items()
    {
        XmStringTable table = nullptr;
        int count = 0;
        XtVaGetValues(infolist, XmNitems, &table, XmNitemCount, &count, nullptr);
        std::vector<std::string> out;
        for (int i = 0; i < count; i++) {
            std::vector<std::string> parts = xtest::components(table[i]);
            std::string joined;
            for (const std::string& p : parts)
                if (p != "<L" && p != "<R") joined += p;
            out.push_back(joined);
        }
        return out;
    }
};

TEST_F(XInfoList, ImageDatasetsAreBoldAndLongLinesAreCut)
{
    const std::string long_value(1100, '7');
    const std::string header = "/\n/entry/\n/entry/a = 48 x 64, H5T_STD_U16LE\n/entry/link -> /entry/a\n"
                               "/entry/distance = 250.0\n/entry/stack = 3 x 20 x 30, H5T_STD_U16LE, gzip\n"
                               "/entry/packed =3 x 4, H5T_STD_U8LE\n/entry/values = " +
                               long_value + "\n/entry/tail = 5 x 5, H5T_STD_U8LE";
    ASSERT_TRUE(set_hdf5_header_text(header.c_str(), int64_t(header.size())));
    fill_header_list();
    EXPECT_TRUE(XtIsManaged(infolist));
    EXPECT_FALSE(XtIsManaged(ScrolledinfoWindow));  // the list is seen, not the text
    const std::string cut = ("/entry/values = " + long_value).substr(0, 1023);
    const std::vector<std::string> expected = {
        "MY_FONT:/",
        "MY_FONT:/entry/",
        "MY_BOLD_FONT:/entry/a = 48 x 64, H5T_STD_U16LE",
        "MY_FONT:/entry/link -> /entry/a",
        "MY_FONT:/entry/distance = 250.0",
        "MY_BOLD_FONT:/entry/stack = 3 x 20 x 30, H5T_STD_U16LE, gzip",
        "MY_FONT:/entry/packed =3 x 4, H5T_STD_U8LE",
        "MY_FONT:" + cut,
    };  // the last line has no newline and is not shown
    EXPECT_EQ(items(), expected);
    // A refill replaces the items.
    const std::string second = "/\n/b = 2 x 2, H5T_STD_U8LE\n";
    ASSERT_TRUE(set_hdf5_header_text(second.c_str(), int64_t(second.size())));
    fill_header_list();
    EXPECT_EQ(items(), (std::vector<std::string>{"MY_FONT:/", "MY_BOLD_FONT:/b = 2 x 2, H5T_STD_U8LE"}));
}

// A CBF header written with CR LF line ends (and a lone CR) is shown
// without the carriage returns; the header itself keeps them.
TEST_F(XInfoList, HeaderTextIsShownWithoutCarriageReturns)
{
    const std::string header = "###CBF: VERSION 1.5\r\n# Detector: PILATUS 6M\r\n# Exposure_time 0.1 s\r\nend\r";
    ASSERT_LT(header.size(), sizeof image_header);
    std::memcpy(image_header, header.c_str(), header.size() + 1);
    const int type_before = file_type;
    file_type = format_cbf;
    show_info_window();
    file_type = type_before;
    char* shown = XmTextGetString(infotext);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(std::string(shown), "###CBF: VERSION 1.5\n# Detector: PILATUS 6M\n# Exposure_time 0.1 s\nend");
    XtFree(shown);
    EXPECT_EQ(std::string(image_header), header);
    image_header[0] = 0;
}

TEST_F(XInfoList, ADoubleClickedNameTooLongForItsSlotIsRefused)
{
    ASSERT_EQ(choose_hdf5_dataset("/entry/a"), 1);
    const struct {
        std::string line;
        const char* why;
    } rows[] = {
        {"/" + std::string(79, 'n') + " = 4 x 4, H5T_STD_U8LE", "a dataset of 80 characters"},
        {"/" + std::string(79, 'l') + " -> data.h5 ( /entry/data/data )", "a link of 80 characters"},
    };
    for (const auto& r : rows) {
        XmString item = XmStringCreate(const_cast<char*>(r.line.c_str()), const_cast<char*>("MY_BOLD_FONT"));
        XmListCallbackStruct call = {};
        call.reason = XmCR_DEFAULT_ACTION;
        call.item = item;
        call.item_position = 1;
        testing::internal::CaptureStderr();
        infolist_defaultActionCb(infolist, nullptr, &call);
        const std::string err = testing::internal::GetCapturedStderr();
        XmStringFree(item);
        EXPECT_NE(err.find("Dataset name longer than 79 characters"), std::string::npos) << r.why << ": " << err;
        EXPECT_STREQ(hdf5_dataset_names[0], "/entry/a") << r.why;  // neither cut nor replaced
        EXPECT_EQ(info_dataset_chosen, 0) << r.why;              // and nothing reloaded
    }
}

}  // namespace
