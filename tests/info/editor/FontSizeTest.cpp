// Font sizes in the editor's document: CSS lengths in pixels, the size at
// the caret (FONT sizes, inline pixel sizes, the BODY rule), setting a
// pixel size, and the look every document gets once it is ready.
#include "html/HtmlNode.h"
#include "info/editor/DomDocument.h"
#include "info/editor/DomStyle.h"
#include "info/editor/DomStyleSheet.h"
#include "info/editor/HtmlTextFunctions.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// The walk goes on through the whole tree after a match, so of several text nodes with the same
// text the last one is returned, and null when none equals it in full. The pages in these tests
// therefore keep the looked-up texts distinct.
CHtmlNode* TextNode(CDomDocument& doc, const wchar_t* pszText)
{
    CHtmlNode* pFound = nullptr;
    doc.GetHtmlElement()->ForEach([&](CHtmlNode* p) {
        if (p->IsText() && p->m_strText == pszText)
            pFound = p;
    });
    return pFound;
}

std::string Html(const CDomDocument& doc)
{
    CString str;
    doc.GetHtml(str);
    return (LPCSTR)str;
}

} // namespace

TEST(FontSize, CssLengthsInPixels)
{
    // At 96 pixels to the inch 12pt is 12 * 96 / 72 = 16. 10mm is 37.8 and 2cm is 75.6, so 38 and
    // 76 also show rounding to the nearest pixel. A bare number counts as pixels, and text without
    // a number gives 0.
    struct Case
    {
        const wchar_t* pszText;
        int nPx;
    } cases[] = {{L"12pt", 16}, {L"10mm", 38}, {L"2cm", 76}, {L"3pc", 48}, {L"1in", 96},
                 {L"13px", 13}, {L"13", 13},   {L"x", 0},    {L"", 0},     {L"0pt", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.nPx, ParseCssLengthToPx(c.pszText)) << c.pszText;
}

TEST(FontSize, SizeAtTheCaret)
{
    // The innermost usable size wins: size=2 inside size=9 gives 14, while size=9 alone falls back
    // to 16, as does a BODY rule of 3px. A BODY rule of 20px counts when no FONT gives a size.
    struct Case
    {
        const char* pszBody;
        const char* pszBodyRule;   // the BODY rule's font size; null: no rule
        int nPx;
    } cases[] = {
        {"<p><font size=5><b>x</b></font></p>", nullptr, 24},
        {"<p><font style=\"font-size: 20px\">x</font></p>", nullptr, 20},
        {"<p><font size=9><font size=2>x</font></font></p>", nullptr, 14},
        {"<p><font size=9><u>x</u></font></p>", nullptr, 16},
        {"<p>x</p>", nullptr, 16},
        {"<p>x</p>", "3px", 16},
        {"<p>x</p>", "20px", 20},
        {"<p><b>x</b></p>", "12pt", 16},
    };
    for (const Case& c : cases)
    {
        CDomDocument doc;
        doc.SetHtml(CString("<html><body>") + c.pszBody + "</body></html>");
        // The rule's value is widened byte by byte, which is right only for plain ASCII such as
        // "12pt".
        if (c.pszBodyRule != nullptr)
            doc.SetStyleRuleProperty(L"body", STYLE_FONT_SIZE, std::wstring(c.pszBodyRule, c.pszBodyRule + strlen(c.pszBodyRule)));
        // The text node itself is selected, so the size has to be found outwards from it, in the
        // first case through the B to the FONT.
        doc.SetSelectedElement(TextNode(doc, L"x"));
        EXPECT_EQ(c.nPx, doc.GetFontSizePx()) << c.pszBody;
    }
}

TEST(FontSize, SettingPixelsLeavesFontElementsWithoutSize)
{
    CDomDocument doc;
    doc.SetHtml("<html><body><p><font size=3>a</font><b>b</b></p></body></html>");
    doc.SetSelectedElement(TextNode(doc, L"b"));
    ASSERT_TRUE(doc.SetFontSizePx(12));
    // One FONT was in the page around the unselected "a" and the second comes from the call. Both
    // must carry the size as inline style, since a remaining size=3 would be a second, conflicting
    // statement of it.
    int nFonts = 0;
    doc.GetHtmlElement()->ForEach([&](CHtmlNode* p) {
        if (p->Is(L"font"))
        {
            ++nFonts;
            EXPECT_FALSE(p->HasAttr(L"size"));
            EXPECT_EQ(L"12px", CDomStyle(p).GetProperty(STYLE_FONT_SIZE));
        }
    });
    EXPECT_EQ(2, nFonts) << Html(doc);
    doc.SetSelectedElement(TextNode(doc, L"a"));
    EXPECT_EQ(12, doc.GetFontSizePx());
    // Nothing selected: nothing to set.
    CDomDocument none;
    none.SetHtml("<html><body><p>a</p></body></html>");
    EXPECT_FALSE(none.SetFontSizePx(12));
}

TEST(FontSize, ReadyDocumentsGetTheEditorsLook)
{
    CDomDocument doc;
    doc.SetHtml("<html><body><p>x</p></body></html>");
    CString strRemoved;
    doc.RemoveUnsupportedTags(strRemoved);
    doc.ApplyDocumentLook();
    CDomStyleSheet sheet;
    doc.GetStyleSheet(sheet);
    ASSERT_TRUE(sheet.IsValid());
    // The selectors differ in case from the BODY and TABLE the sheet is written with, so the
    // lookup must ignore case.
    for (const wchar_t* pszSelector : {L"BODY", L"table"})
    {
        EXPECT_EQ(L"16px", sheet.GetRuleProperty(pszSelector, STYLE_FONT_SIZE));
        EXPECT_EQ(std::wstring(L"宋体"), sheet.GetRuleProperty(pszSelector, STYLE_FONT_FAMILY));
    }
    // Reading the size here, before the rule changes, makes the last check fail if this first
    // value were kept and handed out again.
    EXPECT_EQ(16, doc.GetBodyFontSizePx());
    std::string html = Html(doc);
    // The comparison is by bytes, so the narrow literal's Chinese font name must be compiled to
    // the same encoding that GetHtml writes.
    EXPECT_NE(std::string::npos, html.find("<HEAD><STYLE>BODY { FONT-SIZE: 16px; FONT-FAMILY: 宋体 }\r\n"
                                           "TABLE { FONT-SIZE: 16px; FONT-FAMILY: 宋体 }\r\n</STYLE></HEAD>"))
        << html;
    EXPECT_NE(std::string::npos, html.find("topmargin=2 leftmargin=3")) << html;
    // A changed rule is read afresh.
    doc.SetStyleRuleProperty(L"BODY", STYLE_FONT_SIZE, L"20px");
    EXPECT_EQ(20, doc.GetBodyFontSizePx());
}
