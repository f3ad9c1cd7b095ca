/* The two dialog templates as the resource script lays them out: styles, places and texts written out here,
   not taken from the names the code uses, so that a slip in the script shows. */
#include "fixture.h"

#include "buildcfg.h"

namespace {

using hostwin::DialogItem;

/* A build with the manifest draws the current controls, whose templates name the shell's dialog face. */
#ifdef CARDWICK_MANIFEST_FILE
const char kFontName[] = "MS Shell Dlg";
#else
const char kFontName[] = "MS Sans Serif";
#endif

struct ExpectedDialog {
    DWORD style;
    int cx, cy;
    const char *caption;
    std::vector<DialogItem> items;
};

void ExpectTemplate(int id, const ExpectedDialog &expected)
{
    hostwin::DialogTemplate got;
    ASSERT_TRUE(hostwin::ParseDialog(id, &got)) << "dialog " << id;
    EXPECT_EQ(expected.style, got.style) << std::hex << "dialog " << id;
    EXPECT_EQ(0u, got.exStyle);
    EXPECT_EQ(0, got.x);
    EXPECT_EQ(0, got.y);
    EXPECT_EQ(expected.cx, got.cx);
    EXPECT_EQ(expected.cy, got.cy);
    EXPECT_EQ("", got.menu);
    EXPECT_EQ("", got.className);
    EXPECT_EQ(expected.caption, got.caption);
    EXPECT_EQ(kFontName, got.fontName);
    EXPECT_EQ(8, got.pointSize);
    ASSERT_EQ(expected.items.size(), got.items.size());
    for (size_t i = 0; i < got.items.size(); i++) {
        const DialogItem &e = expected.items[i], &g = got.items[i];
        std::string row = "dialog " + std::to_string(id) + " control " + std::to_string(i);
        EXPECT_EQ(e.id, g.id) << row;
        EXPECT_EQ(e.className, g.className) << row;
        EXPECT_EQ(e.style, g.style) << std::hex << row;
        EXPECT_EQ(0u, g.exStyle) << row;
        EXPECT_EQ(e.x, g.x) << row;
        EXPECT_EQ(e.y, g.y) << row;
        EXPECT_EQ(e.cx, g.cx) << row;
        EXPECT_EQ(e.cy, g.cy) << row;
        EXPECT_EQ(e.text, g.text) << row;
    }
}

TEST(DialogTemplates, MainMenuIsAsDesigned)
{
    hostwin::Reset();
    const std::string host = CARDWICK_WEB_HOST;
    ExpectTemplate(IDD_MAIN, {0x80C008C0, 306, 127, "Set from program", {
        {1000, "button", 0x50010001, 0, 7, 7, 61, 14, "Install"},
        {1001, "button", 0x50010000, 0, 7, 40, 61, 14, "Documentation"},
        {1002, "button", 0x50010000, 0, 7, 73, 61, 14, "Support"},
        {1009, "static", 0x50020000, 0, 79, 7, 220, 24, "Press the Install button to install Cardwick on your Phone."},
        {-1, "static", 0x50020000, 0, 79, 40, 220, 24, "Press the Documentation button to connect to " + host +
            " and view the on-line documentation for Cardwick Ostra edition."},
        {-1, "static", 0x50020000, 0, 79, 73, 220, 24, "Press the Support button to connect to " + host +
            " and view the Cardwick support information."},
        {1003, "button", 0x50010000, 0, 7, 105, 61, 14, "Exit"},
    }});
}

TEST(DialogTemplates, LicenceDialogIsAsDesigned)
{
    hostwin::Reset();
    hostwin::DialogTemplate got;
    ASSERT_TRUE(hostwin::ParseDialog(IDD_LICENSE, &got));
    std::string copyright = got.items.size() > 3 ? got.items[3].text : "";
    EXPECT_EQ(0u, copyright.find("Copyright (C) ")) << copyright;
    for (char c : copyright)
        EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "copyright line is plain ASCII";
    ExpectTemplate(IDD_LICENSE, {0x80C800C0, 290, 245, "Cardwick", {
        {6, "button", 0x50010001, 0, 88, 224, 50, 14, "Yes"},
        {7, "button", 0x50010000, 0, 152, 224, 50, 14, "No"},
        {1007, "static", 0x50020001, 0, 7, 7, 276, 8, "Cardwick Ostra Edition Version %s"},
        {-1, "static", 0x50020001, 0, 7, 20, 276, 8, CARDWICK_COPYRIGHT},
        {-1, "static", 0x50020001, 0, 7, 33, 276, 8, std::string("Web site: ") + CARDWICK_WEB_HOST},
        {1006, "edit", 0x50A10804, 0, 7, 48, 276, 150, ""},
        {-1, "static", 0x50020001, 0, 7, 207, 276, 8, "Do you agree with the terms of this license?"},
    }});
}

}
