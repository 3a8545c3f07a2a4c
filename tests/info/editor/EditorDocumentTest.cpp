// The editor's document: loading and writing out in the ANSI code page, and
// the tag filter over small pages under fixtures/: what goes with its
// content, what goes leaving its content, what is reported and in which
// order, headings, and the one look of paragraphs and tables.
#include "html/HtmlNode.h"
#include "info/editor/DomDocument.h"
#include "info/editor/DomStyle.h"
#include "info/editor/HtmlWriter.h"
#include "fw/File.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// fixtures\<name> of this test's source folder as a Windows path.
CString FixturePath(const char* pszName)
{
    char szData[1024] = {};
    DWORD n = GetEnvironmentVariableA("TORQU_TEST_DATA", szData, sizeof(szData));
    std::string strPath = n > 0 && n < sizeof(szData) ? szData : ".";
    if (!strPath.empty() && strPath[0] == '/')
        strPath = "Z:" + strPath;
    for (char& c : strPath)
        if (c == '/')
            c = '\\';
    return CString((strPath + "\\fixtures\\" + pszName).c_str());
}

CString ReadFixture(const char* pszName)
{
    CFile file;
    if (!file.Open(FixturePath(pszName), CFile::modeRead | CFile::shareDenyNone))
        return CString();
    std::string bytes((size_t)file.GetLength(), '\0');
    if (!bytes.empty())
        file.Read(&bytes[0], (UINT)bytes.size());
    return CString(bytes.c_str());
}

std::string Html(const CDomDocument& doc)
{
    CString strHtml;
    doc.GetHtml(strHtml);
    return (LPCSTR)strHtml;
}

std::vector<CHtmlNode*> Elements(CDomDocument& doc, const wchar_t* pszTag)
{
    std::vector<CHtmlNode*> found;
    doc.GetHtmlElement()->ForEach([&](CHtmlNode* p) {
        if (p->Is(pszTag))
            found.push_back(p);
    });
    return found;
}

} // namespace

TEST(EditorDocument, ChineseSurvivesLoadingAndWritingOut)
{
    CDomDocument doc;
    ASSERT_TRUE(doc.SetHtml(ReadFixture("chinese.htm")));
    // "中文段落" in GBK, whatever the code points in between.
    EXPECT_NE(std::string::npos, Html(doc).find("\xD6\xD0\xCE\xC4\xB6\xCE\xC2\xE4")) << Html(doc);
    // A text given straight, with a charset that says otherwise.
    CDomDocument doc2;
    doc2.SetHtml("<html><head><meta charset=big5></head><body><p>\xD6\xD0&amp;&nbsp;</p></body></html>");
    EXPECT_NE(std::string::npos, Html(doc2).find("<P>\xD6\xD0&amp;&nbsp;</P>")) << Html(doc2);
}

TEST(EditorDocument, FilterRemovesUnsupportedTagsAndReportsEachOnce)
{
    CDomDocument doc;
    ASSERT_TRUE(doc.SetHtml(ReadFixture("unsupported.htm")));
    CString strRemoved;
    doc.RemoveUnsupportedTags(strRemoved);
    // Later siblings first: the frame, then the unknown element, then the script.
    EXPECT_STREQ("<IFRAME> <CUSTOM> <SCRIPT> ", (LPCSTR)strRemoved);
    EXPECT_STREQ("The following tags have been removed as the Editor does not support them:\n"
                 "<IFRAME> <CUSTOM> <SCRIPT> ",
                 (LPCSTR)CDomDocument::RemovedTagsMessage(strRemoved));
    std::string html = Html(doc);
    // Script and frame go with their content; the unknown element leaves its content.
    EXPECT_EQ(std::string::npos, html.find("gone")) << html;
    EXPECT_EQ(std::string::npos, html.find("frame text")) << html;
    EXPECT_NE(std::string::npos, html.find("kept <I>inner</I>")) << html;
    EXPECT_EQ(std::string::npos, html.find("CUSTOM")) << html;
    // Style, refresh and empty bold go silently; the other meta and the empty DIV stay.
    EXPECT_EQ(std::string::npos, html.find("STYLE")) << html;
    EXPECT_EQ(std::string::npos, html.find("refresh")) << html;
    EXPECT_EQ(std::string::npos, html.find("<B>")) << html;
    EXPECT_NE(std::string::npos, html.find("<META name=author content=torqu>")) << html;
    EXPECT_NE(std::string::npos, html.find("<DIV></DIV>")) << html;
}

TEST(EditorDocument, FilterTakesHandlersAndClassesOffTheMetaItKeeps)
{
    // A META that is not a refresh stays, but nothing on it may run or
    // style: event handlers, classes and style go as on any element.
    const char* const texts[] = {
        "<meta name=author content=torqu onload=\"go()\" class=c style=\"color:red\">",
        "<meta onmouseover=go() name=author content=torqu ONCLICK=go()>",
    };
    for (const char* pszMeta : texts)
    {
        CDomDocument doc;
        doc.SetHtml(CString("<html><head>") + pszMeta + "</head><body><p>x</p></body></html>");
        CString strRemoved;
        doc.RemoveUnsupportedTags(strRemoved);
        const std::string html = Html(doc);
        EXPECT_NE(std::string::npos, html.find("<META name=author content=torqu>")) << pszMeta << " -> " << html;
        for (const char* pszGone : {"go()", "class", "color"})
            EXPECT_EQ(std::string::npos, html.find(pszGone)) << pszMeta << " -> " << html;
    }
}

TEST(EditorDocument, FilterReportsChildrenBeforeTheirParents)
{
    struct Case
    {
        const char* pszHtml;
        const char* pszRemoved;
        const char* pszLeft;
    } cases[] = {
        {"<custom><blink>x</blink></custom>", "<BLINK> <CUSTOM> ", "<BODY>x</BODY>"},
        {"<custom>a</custom><custom>b</custom><object>o</object>", "<OBJECT> <CUSTOM> ", "<BODY>ab</BODY>"},
        {"<map><area></map><noscript>n</noscript>", "<NOSCRIPT> <MAP> ", "<BODY></BODY>"},
        {"<div><select><option>s</select></div>", "<SELECT> ", "<BODY><DIV></DIV></BODY>"},
        {"<font size=2> </font><u></u><span>s</span>", "", "<BODY><SPAN>s</SPAN></BODY>"},
    };
    for (const Case& c : cases)
    {
        CDomDocument doc;
        doc.SetHtml(CString("<html><body>") + c.pszHtml + "</body></html>");
        CString strRemoved;
        doc.RemoveUnsupportedTags(strRemoved);
        EXPECT_STREQ(c.pszRemoved, (LPCSTR)strRemoved) << c.pszHtml;
        EXPECT_NE(std::string::npos, Html(doc).find(c.pszLeft)) << c.pszHtml << " -> " << Html(doc);
    }
}

TEST(EditorDocument, FilterMakesHeadingsBoldFontParagraphs)
{
    CDomDocument doc;
    ASSERT_TRUE(doc.SetHtml(ReadFixture("heading.htm")));
    CString strRemoved;
    doc.RemoveUnsupportedTags(strRemoved);
    EXPECT_STREQ("", (LPCSTR)strRemoved);
    EXPECT_EQ(0u, Html(doc).find("<HTML><BODY><P><FONT size=5><B>Title</B></FONT></P><P><FONT size=4><B>Sub</B></FONT></P>"))
        << Html(doc);
}

TEST(EditorDocument, FilterDropsHeaderRowsAndGivesTablesOneLook)
{
    CDomDocument doc;
    ASSERT_TRUE(doc.SetHtml(ReadFixture("table.htm")));
    CString strRemoved;
    doc.RemoveUnsupportedTags(strRemoved);
    EXPECT_STREQ("<TH> ", (LPCSTR)strRemoved);
    std::string html = Html(doc);
    EXPECT_EQ(std::string::npos, html.find("head")) << html;
    EXPECT_EQ(3u, Elements(doc, L"tr").size()) << html;
    std::vector<CHtmlNode*> tables = Elements(doc, L"table");
    ASSERT_EQ(1u, tables.size());
    CHtmlNode* pTable = tables[0];
    struct Attr
    {
        const wchar_t* pszName;
        const wchar_t* pszValue;
    } attrs[] = {{L"border", L"1"},          {L"cellspacing", L"1"}, {L"cellpadding", L"1"},
                 {L"bordercolor", L"#000000"}, {L"bgcolor", L"#FFFFFF"}, {L"rules", L"all"}};
    for (const Attr& a : attrs)
        EXPECT_EQ(a.pszValue, pTable->Attr(a.pszName)) << a.pszName;
    CDomStyle style(pTable);
    EXPECT_EQ(L"collapse", style.GetProperty(STYLE_BORDER_COLLAPSE));
    // The table's own width stays.
    EXPECT_EQ(L"300px", style.GetProperty(STYLE_WIDTH));
    EXPECT_NE(std::string::npos, html.find("style=\"WIDTH: 300px; BORDER-COLLAPSE: collapse\"")) << html;
}

TEST(EditorDocument, FilterGivesEveryParagraphTheSameLookAndNoScript)
{
    CDomDocument doc;
    ASSERT_TRUE(doc.SetHtml(ReadFixture("chinese.htm")));
    CString strRemoved;
    doc.RemoveUnsupportedTags(strRemoved);
    std::vector<CHtmlNode*> paragraphs = Elements(doc, L"p");
    ASSERT_EQ(2u, paragraphs.size());
    for (CHtmlNode* p : paragraphs)
    {
        CDomStyle style(p);
        EXPECT_EQ(L"20px", style.GetProperty(STYLE_TEXT_INDENT));
        EXPECT_EQ(L"1", style.GetProperty(STYLE_LINE_HEIGHT));
        EXPECT_EQ(L"1px", style.GetProperty(STYLE_MARGIN_TOP));
        EXPECT_EQ(L"0px", style.GetProperty(STYLE_LETTER_SPACING));
        EXPECT_EQ(L"left", p->Attr(L"align"));
    }
    // Published items are read by other users: no handler, no script address.
    std::string html = Html(doc);
    for (const char* pszGone : {"onclick", "onmouseover", "javascript", "class="})
        EXPECT_EQ(std::string::npos, html.find(pszGone)) << pszGone << " in " << html;
    EXPECT_NE(std::string::npos, html.find("<A>link</A>")) << html;
}

TEST(EditorDocument, EmptyBodyGetsAParagraph)
{
    CDomDocument doc;
    doc.SetHtml("<html><body> \r\n </body></html>");
    CString strRemoved;
    doc.RemoveUnsupportedTags(strRemoved);
    EXPECT_EQ("<HTML><BODY><P style=\"MARGIN-TOP: 1px; MARGIN-BOTTOM: 1px; MARGIN-LEFT: 1px; MARGIN-RIGHT: 1px; "
              "TEXT-INDENT: 20px; LINE-HEIGHT: 1; LETTER-SPACING: 0px\" align=left></P></BODY></HTML>",
              Html(doc));
}

TEST(EditorDocument, DeepNestingIsFilteredWithoutRunningOutOfStack)
{
    std::string html = "<html><body>";
    for (int i = 0; i < 10000; ++i)
        html += "<custom><div>";
    html += "x";
    CDomDocument doc;
    doc.SetHtml(html.c_str());
    CString strRemoved;
    doc.RemoveUnsupportedTags(strRemoved);
    EXPECT_STREQ("<CUSTOM> ", (LPCSTR)strRemoved);
    EXPECT_NE(std::string::npos, Html(doc).find("x"));
}

TEST(EditorDocumentTest, WrittenDocumentLoadsAgainAsItWas)
{
    // What stood in HEAD (the style sheet, META) goes back there, and the
    // body keeps its attributes: undo and a full source view rely on it.
    CDomDocument doc;
    doc.SetHtml("<html><head><meta http-equiv=MSThemeCompatible content=yes></head>"
                "<body bgcolor=#FFDDAA><p>\xD6\xD0 x</p></body></html>");
    doc.ApplyDocumentLook();
    CString strFirst, strSecond;
    doc.GetHtml(strFirst);
    ASSERT_NE(-1, strFirst.Find("<HEAD><META"));
    ASSERT_NE(-1, strFirst.Find("<STYLE>BODY"));
    doc.SetHtml(strFirst);
    doc.GetHtml(strSecond);
    EXPECT_STREQ((LPCSTR)strFirst, (LPCSTR)strSecond);
    // A style element within the body's content stays where it is.
    doc.SetHtml("<html><body><p>a</p><style>p{}</style></body></html>");
    doc.GetHtml(strFirst);
    EXPECT_EQ(-1, strFirst.Find("<HEAD>"));
    EXPECT_NE(-1, strFirst.Find("</P><STYLE>"));
}

TEST(EditorDocumentTest, UndoSnapshotLoadsAsTheSameDocument)
{
    // The style sheet's 宋体 and the body's Chinese, a table and entities:
    // the snapshot kept for undo loads as the document it was taken of.
    CDomDocument doc;
    doc.SetHtml("<html><head><style>p { font-family: \xCB\xCE\xCC\xE5 }</style></head>"
                "<body><p>\xD6\xD0 a&amp;b &lt;c&gt;&nbsp;\"q\"</p>"
                "<table><tr><td title=\"\xD6\xD0 &quot;x&quot;\"><p>\xCE\xC4</p></td></tr></table></body></html>");
    doc.ApplyDocumentLook();
    CString strWritten, strSnapshot, strAgain;
    doc.GetHtml(strWritten);
    ASSERT_NE(-1, strWritten.Find("\xCB\xCE\xCC\xE5"));
    doc.GetSnapshot(strSnapshot);
    doc.SetHtml(strSnapshot);
    doc.GetHtml(strAgain);
    EXPECT_STREQ((LPCSTR)strWritten, (LPCSTR)strAgain);
}
