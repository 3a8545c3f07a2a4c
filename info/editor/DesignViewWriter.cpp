// The editor's document as rich text for the design view.
#include "info/editor/DesignViewWriter.h"
#include "html/HtmlColor.h"
#include "html/HtmlDocument.h"
#include "html/HtmlImage.h"
#include "html/HtmlNode.h"
#include "info/editor/DomStyle.h"
#include "info/editor/DomTable.h"
#include "info/editor/HtmlTextFunctions.h"
#include "info/editor/HtmlWriter.h"
#include <algorithm>
#include <richedit.h>

namespace {

// At 96 pixels an inch: 1440 twips / 96 = 15.
const int TWIPS_PER_PIXEL = 15;
const int LIST_INDENT = 360;          // twips a list level indents
const int MAX_PICTURE_SIDE = 4000;    // pixels a picture is shown at most
// A limit on width times height, not on a side; Picture scales only the embedded bits down to it.
const int MAX_PICTURE_BITS = 640 * 640;   // pixels a picture is embedded with

bool IsBlock(const CHtmlNode* p)
{
    // Cells are left out on purpose: Table writes those of an outer table itself, and those of an
    // inner table share one line, parted by tabs.
    static const wchar_t* const BLOCKS[] = {L"p",  L"div", L"h1", L"h2", L"h3", L"h4", L"h5", L"h6", L"li",
                                            L"ul", L"ol",  L"table", L"tr", L"hr", L"center", L"blockquote"};
    for (const wchar_t* t : BLOCKS)
        if (p->Is(t))
            return true;
    return false;
}

int HeadingLevel(const CHtmlNode* p)
{
    // "hr" also has two characters, but its second is no digit from 1 to 6, so it gives 0 like any
    // other tag.
    if (p->m_strTag.size() == 2 && p->m_strTag[0] == L'h' && p->m_strTag[1] >= L'1' && p->m_strTag[1] <= L'6')
        return p->m_strTag[1] - L'0';
    return 0;
}

std::wstring Lower(std::wstring s)
{
    for (wchar_t& c : s)
        c = (wchar_t)towlower(c);
    return s;
}

// The first face of a font list, without quotes.
std::wstring FirstFace(const std::wstring& strList)
{
    std::wstring face = strList.substr(0, strList.find(L','));
    const wchar_t* TRIM = L" \t\"'";
    const size_t nFirst = face.find_first_not_of(TRIM);
    // Nothing but blanks and quotes counts as no face, so FormatOf goes on looking outward.
    if (nFirst == std::wstring::npos)
        return std::wstring();
    return face.substr(nFirst, face.find_last_not_of(TRIM) - nFirst + 1);
}

// A length of a picture or table attribute in pixels; nPercentOf gives
// the pixels of a per cent value (0: per cent values count as none).
int LengthPx(const std::wstring& strValue, int nPercentOf)
{
    const int n = ParseCssLengthToPx(strValue);
    if (n <= 0)
        return 0;
    // A per cent value above 100 is taken as 100: of 800 pixels, 50 gives 400 and 150 gives 800.
    // The product is made in 64 bits so that it can't overflow.
    if (strValue.find(L'%') != std::wstring::npos)
        return (int)((long long)nPercentOf * std::min(n, 100) / 100);
    return n;
}

// A text of the GBK code page as rich text bytes (\'hh above 127).
std::string RtfBytes(const std::wstring& strText)
{
    const std::string bytes = CHtmlDocument::Narrow(strText);
    std::string out;
    // Unsigned, so that a byte above 127 prints as two hex digits and isn't sign-extended. The
    // semicolon is escaped too, because a bare one would end the font's entry in the font table.
    for (unsigned char c : bytes)
    {
        if (c > 127 || c == '\\' || c == '{' || c == '}' || c == ';')
        {
            char sz[8];
            sprintf(sz, "\\'%02x", c);
            out += sz;
        }
        else
            out += (char)c;
    }
    return out;
}

} // namespace

CDesignViewWriter::CDesignViewWriter(int nBodyPx, int cxPage, const PictureSource& pictures, const PictureBits& bits)
    : m_nBodyPx(nBodyPx < 4 ? 16 : nBodyPx), m_cxPage(std::max(cxPage, 100)), m_pictures(pictures), m_bits(bits),
      m_nPending(0), m_bParagraphOpen(false), m_bLineStart(true), m_nCellDepth(0), m_pNumberedItem(nullptr),
      m_crBack(CLR_INVALID), m_crText(CLR_INVALID), m_crLink(RGB(0, 0, 255))
{
    // Font 0 is the default that the header names with \deff0, and the one a run without a face of
    // its own falls back to.
    m_fonts.push_back(L"宋体");
}

int CDesignViewWriter::FontIndex(const std::wstring& strFace)
{
    // Faces compare without case. Entries are only appended, so an index already written into
    // m_body still fits the font table that Write makes later.
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (_wcsicmp(m_fonts[i].c_str(), strFace.c_str()) == 0)
            return (int)i;
    m_fonts.push_back(strFace);
    return (int)m_fonts.size() - 1;
}

int CDesignViewWriter::ColourIndex(COLORREF cr)
{
    // The index counts from 1 because the colour table opens with a bare semicolon, its automatic
    // entry; Write must list m_colours in this same order.
    for (size_t i = 0; i < m_colours.size(); ++i)
        if (m_colours[i] == cr)
            return (int)i + 1;   // entry 0 is the automatic colour
    m_colours.push_back(cr);
    return (int)m_colours.size();
}

void CDesignViewWriter::PutText(const std::wstring& strText)
{
    for (wchar_t c : strText)
    {
        if (c == L'\\' || c == L'{' || c == L'}')
        {
            m_body += '\\';
            m_body += (char)c;
        }
        else if (c >= 32 && c < 127)
            m_body += (char)c;
        else
        {
            char sz[16];
            sprintf(sz, "\\u%d ", (int)(short)c);
            m_body += sz;
        }
    }
}

void CDesignViewWriter::Write(CHtmlNode* pBody)
{
    // The tree is walked into m_body first and the header is put before it afterwards, since the
    // fonts and colours are known only once all runs are written. Nothing is reset here, so one
    // writer serves for one document.
    if (pBody != nullptr)
    {
        CHtmlColor::Parse(pBody->Attr(L"bgcolor"), m_crBack);
        CHtmlColor::Parse(pBody->Attr(L"text"), m_crText);
        CHtmlColor::Parse(pBody->Attr(L"link"), m_crLink);
        // The body stands on m_stack as well, so that its own alignment reaches the paragraphs
        // directly in it.
        m_stack.push_back(pBody);
        for (auto& p : pBody->m_children)
            Node(p.get());
        m_stack.pop_back();
    }
    // The window's last paragraph needs no mark of its own.
    if (m_nPending > 0)
        --m_nPending;
    FlushMarks();
    m_rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc0{\\fonttbl";
    for (size_t i = 0; i < m_fonts.size(); ++i)
        m_rtf += "{\\f" + std::to_string(i) + "\\fnil\\fcharset134 " + RtfBytes(m_fonts[i]) + ";}";
    m_rtf += "}{\\colortbl;";
    for (COLORREF cr : m_colours)
        m_rtf += "\\red" + std::to_string(GetRValue(cr)) + "\\green" + std::to_string(GetGValue(cr)) + "\\blue" +
                 std::to_string(GetBValue(cr)) + ";";
    m_rtf += "}";
    // Paragraph marks (and so the numbers of list items) in the body's font.
    m_rtf += "\\plain\\f0\\fs" + std::to_string(std::min(std::max((m_nBodyPx * 3 + 1) / 2, 2), 3276)) + " ";
    m_rtf += m_body;
    // The window drops the mark that ends the text, whatever the last
    // paragraph holds: this one, so that an empty last paragraph stays.
    // (After a table the window adds a paragraph of its own.)
    const bool bAfterTable = m_body.size() >= 5 && m_body.compare(m_body.size() - 5, 5, "\\row\n") == 0;
    m_rtf += bAfterTable ? "}" : "\\par}";
}

void CDesignViewWriter::FlushMarks()
{
    // Moves the mark held back by ParagraphMark into m_body and m_text together. Position() has
    // counted it already, so run starts taken before the flush stay right.
    for (; m_nPending > 0; --m_nPending)
    {
        m_body += "\\par\n";
        m_text += L'\r';
    }
}

std::string CDesignViewWriter::ParagraphFormat()
{
    // \pard comes first because rich text carries paragraph formats over into the next paragraph;
    // without it an indent or a rule's line would go on.
    std::string s = "\\pard";
    if (m_nCellDepth > 0)
        s += "\\intbl";
    // The nearest alignment outward, as far as the cell the text stands in.
    for (size_t i = m_stack.size(); i-- > 0;)
    {
        const CHtmlNode* p = m_stack[i];
        // On one element the align attribute goes before the style's text-align, and a CENTER
        // element overrides both.
        std::wstring align = Lower(p->Attr(L"align"));
        if (align.empty() && p->HasAttr(L"style"))
            align = Lower(CDomStyle(const_cast<CHtmlNode*>(p)).GetProperty(STYLE_TEXT_ALIGN));
        if (p->Is(L"center"))
            align = L"center";
        // On an image or a table, align places the object and not the text around it, so the
        // search passes over them. A left alignment writes nothing but still ends the search,
        // hiding a centred element further out.
        if (!align.empty() && !p->Is(L"img") && !p->Is(L"table"))
        {
            s += align == L"center" ? "\\qc" : align == L"right" ? "\\qr" : align == L"justify" ? "\\qj" : "";
            break;
        }
        if (p->Is(L"td") || p->Is(L"th"))
            break;
    }
    // Lists and quotes indent; a paragraph's own left margin and first
    // line indent add to that.
    int nIndent = 0, nFirst = 0;
    // Runs from the outermost element inward, so a cell clears what the lists around its table
    // have added. A list in a list gives 720 twips.
    for (const CHtmlNode* p : m_stack)
    {
        if (p->Is(L"ul") || p->Is(L"ol") || p->Is(L"blockquote"))
            nIndent += LIST_INDENT;
        if (p->Is(L"td") || p->Is(L"th"))
            nIndent = 0;
    }
    CHtmlNode* pTop = m_stack.empty() ? nullptr : m_stack.back();
    // Only the innermost element's own style counts here, not that of a P or DIV further out. A
    // left margin of 20 pixels in a list gives 360 + 300 = 660 twips.
    if (pTop != nullptr && pTop->HasAttr(L"style") && (pTop->Is(L"p") || pTop->Is(L"div")))
    {
        CDomStyle style(pTop);
        nIndent += ParseCssLengthToPx(style.GetProperty(STYLE_MARGIN_LEFT)) * TWIPS_PER_PIXEL;
        nFirst = ParseCssLengthToPx(style.GetProperty(STYLE_TEXT_INDENT)) * TWIPS_PER_PIXEL;
    }
    if (nIndent > 0)
        s += "\\li" + std::to_string(nIndent);
    if (nFirst > 0)
        s += "\\fi" + std::to_string(nFirst);
    // A rule: a line under an empty paragraph.
    if (pTop != nullptr && pTop->Is(L"hr"))
    {
        // The thickness is held to 1 to 20 pixels; the default of 2 gives a line of 30 twips.
        const int nSize = std::min(std::max(pTop->IntAttr(L"size", 2), 1), 20);
        s += "\\brdrb\\brdrs\\brdrw" + std::to_string(nSize * TWIPS_PER_PIXEL) + "\\brsp40";
        COLORREF cr = RGB(128, 128, 128);
        CHtmlColor::Parse(pTop->Attr(L"color"), cr);
        s += "\\brdrcf" + std::to_string(ColourIndex(cr));
    }
    // The blank ends the last control word; without it, text that follows could be read as part of
    // that word.
    return s + " ";
}

void CDesignViewWriter::OpenParagraph()
{
    // The mark of the paragraph before must be written ahead of this one's \pard, or the new
    // format would apply to the old paragraph. Calling this again while a paragraph is open
    // changes nothing.
    FlushMarks();
    if (m_bParagraphOpen)
        return;
    m_body += ParagraphFormat();
    m_bParagraphOpen = true;
    // The first paragraph of a list item carries its number or bullet.
    for (size_t i = m_stack.size(); i-- > 0;)
    {
        CHtmlNode* pItem = m_stack[i];
        // A cell ends the search, so text in a table inside a list item doesn't take the item's
        // number.
        if (pItem->Is(L"td") || pItem->Is(L"th"))
            break;
        if (!pItem->Is(L"li"))
            continue;
        // The item has had its number, so a further paragraph of it gets none.
        if (pItem == m_pNumberedItem)
            break;
        m_pNumberedItem = pItem;
        CHtmlNode* pList = pItem->m_pParent;
        // The marks are flushed by now, so the length of m_text is the position where this
        // paragraph starts.
        Numbered n = {(LONG)m_text.size(), PFN_BULLET, 1, 0};
        for (const CHtmlNode* p : m_stack)
            if (p->Is(L"ul") || p->Is(L"ol"))
                ++n.nLevel;
        if (pList != nullptr && pList->Is(L"ol"))
        {
            const std::wstring type = pList->Attr(L"type");
            // Compared with case, because "a" and "A" ask for different numberings; any other type
            // gives Arabic numbers.
            n.wNumbering = type == L"a" ? PFN_LCLETTER : type == L"A" ? PFN_UCLETTER : type == L"i" ? PFN_LCROMAN
                : type == L"I" ? PFN_UCROMAN : PFN_ARABIC;
            // The number is the list's start plus the LI elements before this one: with start 3,
            // the third item gets 3 + 2 = 5. The limits keep it within a WORD.
            int nNumber = std::max(pList->IntAttr(L"start", 1), 0);
            for (auto& p : pList->m_children)
            {
                if (p.get() == pItem)
                    break;
                if (p->Is(L"li"))
                    ++nNumber;
            }
            n.wNumber = (WORD)std::min(nNumber, 65535);
        }
        m_numbered.push_back(n);
        break;
    }
}

void CDesignViewWriter::ParagraphMark()
{
    // A line without text is opened first, so that it too gets its paragraph format and, in a list
    // item, its number.
    if (!m_bParagraphOpen)
        OpenParagraph();
    // The mark is only counted here, so that Write or Table can still drop it at the end of the
    // text or of a cell. No more than one is ever pending, since opening the next paragraph
    // flushes it; for "<p>a</p><p>b</p>" m_text ends up as "a\rb", with b at position 2.
    ++m_nPending;
    m_bParagraphOpen = false;
    m_bLineStart = true;
}

CDesignViewWriter::CharFormat CDesignViewWriter::FormatOf(const CHtmlNode* pText) const
{
    CharFormat f;
    // Walks from the text outward. Face, size and colours are taken only while still unset, so the
    // nearest element wins; bold, italic and the other flags add up from every element on the way.
    for (const CHtmlNode* p = pText->m_pParent; p != nullptr; p = p->m_pParent)
    {
        if (p->Is(L"b") || p->Is(L"strong") || p->Is(L"th"))
            f.bBold = true;
        else if (p->Is(L"i") || p->Is(L"em") || p->Is(L"cite") || p->Is(L"var"))
            f.bItalic = true;
        else if (p->Is(L"u") || p->Is(L"ins"))
            f.bUnderline = true;
        else if (p->Is(L"strike") || p->Is(L"s") || p->Is(L"del"))
            f.bStrike = true;
        else if (p->Is(L"sub"))
            f.bSub = true;
        else if (p->Is(L"sup"))
            f.bSuper = true;
        else if (p->Is(L"a") && p->HasAttr(L"href"))
        {
            f.bUnderline = true;
            // A colour set inside the link is kept; the link's colour replaces only those from
            // further out.
            if (f.crText == CLR_INVALID)
                f.crText = m_crLink;
        }
        else if (p->Is(L"font"))
        {
            if (f.strFace.empty())
                f.strFace = FirstFace(p->Attr(L"face"));
            if (f.nPx == 0)
                f.nPx = FontSizeAttrToPx(p->Attr(L"size"));
            if (f.crText == CLR_INVALID)
                CHtmlColor::Parse(p->Attr(L"color"), f.crText);
        }
        else if (const int nLevel = HeadingLevel(p))
        {
            // Indexed by heading level; entry 0 is never read, as level 0 doesn't enter this
            // branch.
            static const int HEADING_PX[7] = {0, 32, 24, 19, 16, 13, 11};
            f.bBold = true;
            if (f.nPx == 0)
                f.nPx = HEADING_PX[nLevel];
        }
        if (p->HasAttr(L"style"))
        {
            CDomStyle style(const_cast<CHtmlNode*>(p));
            if (f.strFace.empty())
                f.strFace = FirstFace(style.GetProperty(STYLE_FONT_FAMILY));
            if (f.nPx == 0)
                f.nPx = ParseCssLengthToPx(style.GetProperty(STYLE_FONT_SIZE));
            if (f.crText == CLR_INVALID)
                CHtmlColor::Parse(style.GetProperty(STYLE_COLOR), f.crText);
            // The background of a cell, table or body fills an area, so it isn't turned into a
            // highlight behind the text.
            if (f.crBack == CLR_INVALID && !(p->Is(L"td") || p->Is(L"th") || p->Is(L"table") || p->Is(L"body")))
                CHtmlColor::Parse(style.GetProperty(STYLE_BACKGROUND_COLOR), f.crBack);
            if (Lower(style.GetProperty(L"font-weight")) == L"bold")
                f.bBold = true;
            // Searched for rather than compared, since the property may name several decorations
            // at once.
            if (Lower(style.GetProperty(STYLE_TEXT_DECORATION)).find(L"underline") != std::wstring::npos)
                f.bUnderline = true;
        }
    }
    // This may remain CLR_INVALID when the body names no text colour; TextRun then writes no \cf
    // and the automatic colour holds.
    if (f.crText == CLR_INVALID)
        f.crText = m_crText;
    if (f.nPx == 0)
        f.nPx = m_nBodyPx;
    return f;
}

void CDesignViewWriter::TextRun(CHtmlNode* pText)
{
    std::wstring shown = pText->m_strText;
    // Each character is replaced by exactly one blank and runs of blanks aren't joined, so an
    // offset within the run is the same offset in the node's own text.
    for (wchar_t& c : shown)
        if (c == L'\r' || c == L'\n' || c == L'\t')
            c = L' ';
    // Must come before the run is recorded: it flushes the pending mark, and only then is the
    // length of m_text the run's start.
    OpenParagraph();
    m_runs.push_back({(LONG)m_text.size(), (LONG)shown.size(), pText, pText->m_pParent});
    const CharFormat f = FormatOf(pText);
    // The run is a group of its own, so its character formats end at the closing brace and needn't
    // be switched off.
    m_body += "{\\f" + std::to_string(FontIndex(f.strFace.empty() ? m_fonts[0] : f.strFace));
    m_body += "\\fs" + std::to_string(std::min(std::max((f.nPx * 3 + 1) / 2, 2), 3276));
    if (f.bBold)
        m_body += "\\b";
    if (f.bItalic)
        m_body += "\\i";
    if (f.bUnderline)
        m_body += "\\ul";
    if (f.bStrike)
        m_body += "\\strike";
    if (f.bSub)
        m_body += "\\sub";
    else if (f.bSuper)
        m_body += "\\super";
    if (f.crText != CLR_INVALID)
        m_body += "\\cf" + std::to_string(ColourIndex(f.crText));
    if (f.crBack != CLR_INVALID)
        m_body += "\\highlight" + std::to_string(ColourIndex(f.crBack));
    m_body += " ";
    PutText(shown);
    m_body += "}";
    m_text += shown;
    m_bLineStart = false;
}

void CDesignViewWriter::Picture(CHtmlNode* pImage)
{
    std::shared_ptr<CHtmlImage> pPicture = m_pictures ? m_pictures(pImage) : nullptr;
    // A height in per cent gives 0 and is treated as missing, so it follows from the width.
    int cx = LengthPx(pImage->Attr(L"width"), m_cxPage), cy = LengthPx(pImage->Attr(L"height"), 0);
    const int cxNatural = pPicture ? pPicture->Width() : 24, cyNatural = pPicture ? pPicture->Height() : 24;
    // With one side given, the other keeps the picture's proportions: a 200 x 100 picture with
    // height 50 is shown at 100 x 50. Without a picture, 24 x 24 stands in for the natural size.
    if (cx == 0 && cy == 0)
    {
        cx = cxNatural;
        cy = cyNatural;
    }
    else if (cx == 0)
        cx = (int)((long long)cy * cxNatural / std::max(cyNatural, 1));
    else if (cy == 0)
        cy = (int)((long long)cx * cyNatural / std::max(cxNatural, 1));
    cx = std::min(std::max(cx, 1), MAX_PICTURE_SIDE);
    cy = std::min(std::max(cy, 1), MAX_PICTURE_SIDE);
    // The bits are at most so many pixels; the view stretches them.
    int cxBits = cx, cyBits = cy;
    // Both sides shrink by a quarter until the product fits: 1000 x 800 goes to 750 x 600 and then
    // to 562 x 450. The goal size below still uses cx and cy, so the size shown doesn't change.
    while ((long long)cxBits * cyBits > MAX_PICTURE_BITS)
    {
        cxBits = std::max(1, cxBits * 3 / 4);
        cyBits = std::max(1, cyBits * 3 / 4);
    }
    OpenParagraph();
    m_body += "{\\pict\\dibitmap0\\picw" + std::to_string(cxBits) + "\\pich" + std::to_string(cyBits) + "\\picwgoal" +
              std::to_string(cx * TWIPS_PER_PIXEL) + "\\pichgoal" + std::to_string(cy * TWIPS_PER_PIXEL) + " ";
    // The size asked for must be the one written in \picw and \pich. m_bits has to be set, as
    // calling an empty std::function throws, and it must cope with a null picture.
    m_body += m_bits(pPicture, cxBits, cyBits);
    m_body += "}";
    m_text += L' ';
    m_bLineStart = false;
}

void CDesignViewWriter::Children(CHtmlNode* pNode)
{
    for (auto& p : pNode->m_children)
        Node(p.get());
}

void CDesignViewWriter::Node(CHtmlNode* pNode)
{
    if (pNode->IsText())
    {
        TextRun(pNode);
        return;
    }
    // The contents of these elements are not text of the page, so their children aren't visited
    // either.
    if (pNode->Is(L"script") || pNode->Is(L"style") || pNode->Is(L"meta") || pNode->Is(L"title") ||
        pNode->Is(L"head"))
        return;
    if (pNode->Is(L"br"))
    {
        // A line break is a full paragraph mark. As it leaves m_bLineStart set, "<p>a<br></p>"
        // ends with one mark and not two.
        ParagraphMark();
        return;
    }
    if (pNode->Is(L"img"))
    {
        Picture(pNode);
        return;
    }
    // Cells of a table in a cell: a tab before each but the first.
    if ((pNode->Is(L"td") || pNode->Is(L"th")) && pNode->m_pParent != nullptr &&
        pNode->m_pParent->m_children.front().get() != pNode)
    {
        OpenParagraph();
        m_body += "\\tab ";
        m_text += L'\t';
        m_bLineStart = false;
    }
    const bool bBlock = IsBlock(pNode);
    // Text before a block, as in "a<div>b</div>", has to end its line first.
    if (bBlock && !m_bLineStart)
        ParagraphMark();
    m_stack.push_back(pNode);
    const size_t nRuns = m_runs.size();
    const LONG nBlockStart = Position();
    // A provisional run for the element, so that a block without text can still be found from its
    // position. Position() includes the pending mark and so gives the place where the element's
    // text would begin.
    m_runs.push_back({nBlockStart, 0, nullptr, pNode});
    // A table inside a cell isn't written as rich text rows: its rows become lines, and its cells
    // are parted by tabs.
    if (pNode->Is(L"table") && m_nCellDepth == 0)
        Table(pNode);
    else
        Children(pNode);
    // Any run added inside makes the provisional one needless: in "<div><p></p></div>" the P keeps
    // its run and the DIV loses its own.
    if (m_runs.size() > nRuns + 1 || !(bBlock || pNode->Is(L"td")))
        m_runs.erase(m_runs.begin() + (ptrdiff_t)nRuns);   // the element has text of its own
    // Every block ends its line; an empty one takes a line of its own.
    if (bBlock && (Position() == nBlockStart || !m_bLineStart))
        ParagraphMark();
    // Popped only after the mark above: an empty HR opens its paragraph there, and ParagraphFormat
    // draws the line only while the HR is on top of m_stack.
    m_stack.pop_back();
}

void CDesignViewWriter::Table(CHtmlNode* pTable)
{
    const std::vector<CHtmlNode*> rows = CDomTable(nullptr, pTable).Rows();
    auto Cells = [](CHtmlNode* pRow) {
        std::vector<CHtmlNode*> cells;
        for (auto& p : pRow->m_children)
            if (p->Is(L"td") || p->Is(L"th"))
                cells.push_back(p.get());
        return cells;
    };
    // The grid is as wide as the widest row, counted with its colspans, each held to 1 to 1000.
    int nColumns = 0;
    for (CHtmlNode* pRow : rows)
    {
        int n = 0;
        for (CHtmlNode* pCell : Cells(pRow))
            n += std::min(std::max(pCell->IntAttr(L"colspan", 1), 1), 1000);
        nColumns = std::max(nColumns, n);
    }
    // Without cells there is no grid to divide the width by, so the contents are written as
    // ordinary text.
    if (nColumns == 0)
    {
        Children(pTable);
        return;
    }
    int cxTable = LengthPx(pTable->Attr(L"width"), m_cxPage);
    if (cxTable == 0 && pTable->HasAttr(L"style"))
        cxTable = LengthPx(CDomStyle(pTable).GetProperty(STYLE_WIDTH), m_cxPage);
    if (cxTable == 0)
        cxTable = m_cxPage;
    // Each column gets at least 300 twips (20 pixels) on average, however narrow the table is said
    // to be.
    const int nTwips = std::max(cxTable * TWIPS_PER_PIXEL, nColumns * 300);
    // The grid: the table's border, or a thin grey line where it has none,
    // so that its cells can be seen and typed into.
    const int nBorder = std::min(std::max(pTable->IntAttr(L"border", 0), 0), 10);
    COLORREF crBorder = nBorder > 0 ? RGB(0, 0, 0) : RGB(192, 192, 192);
    CHtmlColor::Parse(pTable->Attr(L"bordercolor"), crBorder);
    const std::string strLine = "\\brdrs\\brdrw" + std::to_string(std::max(nBorder, 1) * TWIPS_PER_PIXEL) + "\\brdrcf" +
                                std::to_string(ColourIndex(crBorder));
    COLORREF crTableBack = CLR_INVALID;
    CHtmlColor::Parse(pTable->Attr(L"bgcolor"), crTableBack);
    // The mark before the table must be out before \trowd, or it would be written inside the first
    // row.
    FlushMarks();
    for (CHtmlNode* pRow : rows)
    {
        const std::vector<CHtmlNode*> cells = Cells(pRow);
        m_body += "\\trowd\\trgaph" + std::to_string(2 * TWIPS_PER_PIXEL) + "\\trleft0";
        int nColumn = 0;
        for (CHtmlNode* pCell : cells)
        {
            nColumn += std::min(std::max(pCell->IntAttr(L"colspan", 1), 1), 1000);
            COLORREF crBack = crTableBack;
            // Row first and cell second, so that a cell's colour overrides its row's, and that one
            // the table's.
            CHtmlColor::Parse(pRow->Attr(L"bgcolor"), crBack);
            CHtmlColor::Parse(pCell->Attr(L"bgcolor"), crBack);
            if (crBack != CLR_INVALID)
                m_body += "\\clcbpat" + std::to_string(ColourIndex(crBack));
            m_body += "\\clbrdrt" + strLine + "\\clbrdrl" + strLine + "\\clbrdrb" + strLine + "\\clbrdrr" + strLine;
            // \cellx closes the cell's definition, so the fill and borders must come before it. It
            // gives the right edge, not the width: in 9000 twips and three columns, a cell with
            // colspan 2 ends at 6000 and the next at 9000.
            m_body += "\\cellx" + std::to_string((long long)nTwips * std::min(nColumn, nColumns) / nColumns);
        }
        m_body += "\n";
        // m_text must grow here although the body gets no text, or every later run would start two
        // positions too early.
        m_text += L"\r\n";
        m_stack.push_back(pRow);
        // While this is above 0, paragraphs are written with \intbl and Node writes inner tables
        // as lines.
        ++m_nCellDepth;
        for (CHtmlNode* pCell : cells)
        {
            // Each cell starts afresh, so that its first block adds no empty line and its first
            // text opens a paragraph with the cell's own format.
            m_bLineStart = true;
            m_bParagraphOpen = false;
            const size_t nRuns = m_runs.size();
            // Stays only if the cell has no run inside, which lets an empty cell be found from its
            // position.
            m_runs.push_back({Position(), 0, nullptr, pCell});
            m_stack.push_back(pCell);
            Children(pCell);
            m_stack.pop_back();
            if (m_runs.size() > nRuns + 1)
                m_runs.erase(m_runs.begin() + (ptrdiff_t)nRuns);
            // The cell's end closes its last paragraph.
            if (m_nPending > 0)
                --m_nPending;
            FlushMarks();
            // An empty cell has opened nothing yet, and its \cell needs a paragraph marked \intbl
            // before it.
            if (!m_bParagraphOpen)
                OpenParagraph();
            m_body += "\\cell ";
            m_text += L'\t';
            m_bParagraphOpen = false;
        }
        --m_nCellDepth;
        m_stack.pop_back();
        m_body += "\\row\n";
        m_text += L"\r\n";
        // The row's end has closed the line, so Node adds no mark after the table and the text
        // that follows opens a new paragraph.
        m_bLineStart = true;
        m_bParagraphOpen = false;
    }
}
