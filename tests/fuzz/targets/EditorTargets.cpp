// The information editor's readers of outside text: an item's HTML loaded
// in entity form, filtered and written out again (items come from other
// users and from the clipboard), and the text functions over any bytes.
#include "FuzzHelpers.h"
#include "info/editor/DomDocument.h"
#include "info/editor/HtmlTextFunctions.h"
#include <cstdlib>

using namespace fuzz;

namespace {

// The HTML targets load text into a CDomDocument, filter its tags and write the tree out again,
// while the text target sends one string through a chain of functions. These pages leave cells
// unclosed, nest headings and mix raw double-byte characters with numeric entities; HeadingSeeds
// starts from them too.
void EditorSeeds(std::vector<Bytes>& seeds)
{
    const char* pages[] = {
        "<html><head><meta http-equiv=refresh content=1><style>p{}</style></head><body><h2>T</h2>"
        "<script>x</script><custom><i>a</i></custom><iframe>f</iframe><b></b><div></div></body></html>",
        "<table style=\"width:10px\"><tr><th>h<tr><td colspan=2 rowspan=2>a<td>b</table>"
        "<p style=\"text-indent:2em\" class=c onclick=x()>\xD6\xD0&#x4e2d;<a href=javascript:x>l</a></p>",
        "<h1><h2><h3>x</h3></h2></h1><tr><th><th></tr><font size=9><b> </b></font>",
    };
    for (const char* p : pages)
        seeds.push_back(FromText(p));
}

void RunEditor(const BYTE* pData, size_t nSize)
{
    std::string text((const char*)pData, nSize);
    // SetHtml gets a zero-terminated string, so a zero byte would hide everything after it. As a
    // space it lets the rest reach the parser.
    for (char& c : text)
        if (c == '\0')
            c = ' ';
    CDomDocument doc;
    doc.SetHtml(text.c_str());
    CString strRemoved, strHtml;
    doc.RemoveUnsupportedTags(strRemoved);
    doc.GetHtml(strHtml);
    // The filter's own output goes back in as the body and is filtered a second time.
    doc.SetBodyInnerHtml(strHtml);
    doc.RemoveUnsupportedTags(strRemoved);
}

// The seeds break off inside a token: "&#x4" has no semicolon, "%2%" and "%G1" are not pairs of
// hex digits, and "<a<ab>" opens a tag within a tag.
void TextSeeds(std::vector<Bytes>& seeds)
{
    for (const char* p : {"A&#x4E2D;~&#x4", "a%20b%2%G1%", " <P class=x>a</P><P>b</P> ", "<a<ab>c&#x"})
        seeds.push_back(FromText(p));
}

void RunText(const BYTE* pData, size_t nSize)
{
    // This call takes a length, so it gets the raw bytes, zeros included, before the copy below
    // replaces them.
    DecodeEntities((const char*)pData, nSize);
    std::string text((const char*)pData, nSize);
    for (char& c : text)
        if (c == '\0')
            c = ' ';
    CString str(text.c_str());
    // One string runs through all these calls: whatever one leaves in it is what the next one
    // gets, so their order is part of the test.
    EntityStringToAnsi(str);
    UrlUnescape(str);
    StripOuterTag(str, "P");
    TrimPiece(str, "&nbsp;", TRUE);
    TrimPiece(str, "&nbsp;", FALSE);
    DelimitedSearchRecord record;
    record.strOpen = "<";
    record.strClose = ">";
    // The first byte picks a start from 0 to 7, which may lie past the end of a short string. An
    // empty input has no first byte and starts at 0.
    record.nStart = nSize > 0 ? pData[0] % 8 : 0;
    CString strOut;
    DelimitedSearch(str, record, strOut, TRUE);
    record.dwMode = DelimitedSearchRecord::BALANCED | DelimitedSearchRecord::NO_CASE;
    // The record is used again, so the start is put back to 0 for the second search.
    record.nStart = 0;
    DelimitedSearch(str, record, strOut, FALSE);
    BuildClipboardHtml(str);
}

} // namespace

FUZZ_TARGET(editorfilter, "html.editorfilter", "html", EditorSeeds, RunEditor, NULL, NULL);

namespace {

void HeadingSeeds(std::vector<Bytes>& seeds)
{
    EditorSeeds(seeds);
    for (const char* p : {"<h1>a<h2><p>b<table><tr><td>c<h3>d</table>e</h2><li>f<dt>g<dd>h</h1>",
                          "<ul><h4><li>a<b><div>b</div></b></h4></ul><h5><tr><th>x</th><td><h6>y"})
        seeds.push_back(FromText(p));
}

// The filter's headings converted on the tree give what writing their
// content out and parsing it again gives. That way is slow on headings
// nested deep: a page of more than 64 letters h (each heading has one) is
// left to html.editorfilter.
void RunHeadings(const BYTE* pData, size_t nSize)
{
    std::string text((const char*)pData, nSize);
    size_t nHeadings = 0;
    for (char& c : text)
    {
        if (c == '\0')
            c = ' ';
        // Letters are counted, not tags: "<h1>x</h1>" counts as two and an h in plain text as one.
        // The count can be too high but never too low, so no page with more than 64 headings gets
        // past the limit.
        if (c == 'h' || c == 'H')
            ++nHeadings;
    }
    if (nHeadings > 64)
        return;
    std::string html[2], removed[2];
    // Each pass has its own document, so nothing of the first can reach the second; only the flag
    // differs, and it must be set before the filter runs.
    for (int i = 0; i < 2; ++i)
    {
        CDomDocument doc;
        doc.m_bHeadingsAsText = i == 1;
        doc.SetHtml(text.c_str());
        CString strRemoved, strHtml;
        doc.RemoveUnsupportedTags(strRemoved);
        doc.GetHtml(strHtml);
        html[i] = (LPCSTR)strHtml;
        removed[i] = (LPCSTR)strRemoved;
    }
    // The list of removed tags must agree as well as the HTML. The abort is what makes a
    // difference count as a failure.
    if (html[0] != html[1] || removed[0] != removed[1])
        abort();
}

} // namespace

FUZZ_TARGET(editorheadings, "html.editorheadings", "html", HeadingSeeds, RunHeadings, NULL, NULL);
FUZZ_TARGET(editortext, "text.editortext", "text", TextSeeds, RunText, NULL, NULL);

namespace {

// After one whole clipboard header come an offset too large for 32 bits, an end that lies before
// its start with the markers in the wrong order, and a fragment with no header.
void PasteSeeds(std::vector<Bytes>& seeds)
{
    for (const char* p : {"Version:0.9\r\nStartHTML:00000097\r\nEndHTML:00000180\r\nStartFragment:00000111\r\n"
                          "EndFragment:00000160\r\n<html><body>\r\n<!--StartFragment -->\r\n<B>ol</B>\r\n"
                          "<!--EndFragment-->\r\n</body>\r\n</html>",
                          "StartFragment:99999999999\r\nEndFragment:2\r\n<!--StartFragment--><p>x",
                          "StartFragment:5\r\nEndFragment:4\r\n<!--EndFragment--><!--StartFragment",
                          "<b><b><b><i>\xD6\xD0</b>&#x4e2d;<table><tr><td>c"})
        seeds.push_back(FromText(p));
}

// A clipboard's "HTML Format" text pasted into a document at its end.
void RunPaste(const BYTE* pData, size_t nSize)
{
    // The length goes along with the bytes, so zeros need no replacing here.
    std::wstring fragment = ClipboardHtmlFragment((const char*)pData, nSize);
    CDomDocument doc;
    doc.SetHtml("<html><body><p>a</p></body></html>");
    doc.PasteHtml(fragment);
    CString strRemoved, strHtml;
    doc.RemoveUnsupportedTags(strRemoved);
    doc.GetHtml(strHtml);
    // What was written out is loaded again, so the output of a paste has to get through the parser
    // too.
    doc.SetHtml(strHtml);
}

} // namespace

FUZZ_TARGET(editorpaste, "html.editorpaste", "html", PasteSeeds, RunPaste, NULL, NULL);
