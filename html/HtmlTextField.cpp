// The text of a form field that takes typing.
#include "html/HtmlTextField.h"

#include <algorithm>
#include <cwctype>
#include "html/HtmlNode.h"

namespace {

// Decides which form elements take typing and lays their text out for drawing, caret and mouse.
// The constructor does the measuring once, filling m_lines with the ranges of the lines and m_x
// with the x of each character boundary; the other members read these and change nothing. An
// object is thus a picture of one text, box and scroll, and a new one is needed when any of them
// changes. ScrollFor returns a new scroll without storing it. The font handle is kept for Paint,
// so the font must live as long as the object.
std::wstring TypeOf(const CHtmlNode* p)
{
    std::wstring type = p->Attr(L"type", L"text");
    for (wchar_t& c : type)
        c = (wchar_t)towlower(c);
    return type;
}

} // namespace

bool CHtmlTextField::TakesText(const CHtmlNode* p)
{
    if (p == nullptr)
        return false;
    if (p->Is(L"textarea"))
        return true;
    if (!p->Is(L"input"))
        return false;
    std::wstring type = TypeOf(p);
    return type == L"text" || type == L"password" || type == L"file" || type == L"search" || type == L"email" ||
           type == L"number" || type == L"tel" || type == L"url";
}

bool CHtmlTextField::IsMultiLine(const CHtmlNode* p)
{
    return p != nullptr && p->Is(L"textarea");
}

// A line feed right after a carriage return is skipped, as the pair has already given one:
// "a\r\nb\rc" becomes "a\nb\nc".
std::wstring CHtmlTextField::WithLineFeeds(const std::wstring& text)
{
    std::wstring result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != L'\r')
            result += text[i];
        else
        {
            result += L'\n';
            if (i + 1 < text.size() && text[i + 1] == L'\n')
                ++i;
        }
    }
    return result;
}

// pField must not be null here, though IsMultiLine would accept it: its value is read below.
CHtmlTextField::CHtmlTextField(HDC hDC, HFONT hFont, const RECT& rcField, const CHtmlNode* pField, int nScroll)
    : m_hFont(hFont), m_nScroll(std::max(0, nScroll)), m_bMultiLine(IsMultiLine(pField))
{
    m_rcText = {rcField.left + 4, rcField.top + 3, rcField.right - 3, rcField.bottom - 3};
    // A field smaller than its margins gets an empty text box instead of one turned inside out.
    if (m_rcText.right < m_rcText.left)
        m_rcText.right = m_rcText.left;
    if (m_rcText.bottom < m_rcText.top)
        m_rcText.bottom = m_rcText.top;
    m_text = pField->m_strValue;
    // One bullet for each character, so an index into the shown text is also an index into
    // m_strValue.
    if (pField->Is(L"input") && TypeOf(pField) == L"password")
        m_text.assign(m_text.size(), (wchar_t)PASSWORD_CHAR);
    HGDIOBJ hOld = ::SelectObject(hDC, hFont);
    TEXTMETRICW tm = {};
    ::GetTextMetricsW(hDC, &tm);
    // At least 1, because IndexAt divides by it.
    m_cyLine = std::max(1, (int)(tm.tmHeight + tm.tmExternalLeading));
    const size_t n = m_text.size();
    m_x.assign(n + 1, 0);
    // A one-line box gets a limit no width exceeds, so the wrapping loop below serves both kinds.
    const int cxWrap = m_bMultiLine ? std::max(1, (int)(m_rcText.right - m_rcText.left)) : INT_MAX;
    std::vector<int> ext;
    size_t nPara = 0;
    // Running up to n itself gives an empty text, or one ending in a line feed, its last empty
    // line: "ab\n" makes the lines [0, 2) and [3, 3). m_lines therefore has at least one entry,
    // which IndexAt and LineStart rely on.
    while (nPara <= n)
    {
        size_t nParaEnd = m_bMultiLine ? m_text.find(L'\n', nPara) : n;
        if (nParaEnd == std::wstring::npos)
            nParaEnd = n;
        const size_t nLen = nParaEnd - nPara;
        ext.assign(nLen, 0);
        if (nLen > 0)
        {
            SIZE size = {0, 0};
            int nFit = 0;
            ::GetTextExtentExPointW(hDC, m_text.data() + nPara, (int)nLen, 0, &nFit, ext.data(), &size);
        }
        // Reads ext as running totals from the paragraph's start and takes the difference of two;
        // the total at the start itself is 0.
        auto W = [&](size_t a, size_t b) { return (b > nPara ? ext[b - nPara - 1] : 0) - (a > nPara ? ext[a - nPara - 1] : 0); };
        size_t s = nPara;
        do
        {
            size_t e = s;
            while (e < nParaEnd && W(s, e + 1) <= cxWrap)
                ++e;
            if (e < nParaEnd)
            {
                // Goes back to just after the last space, which stays on the upper line. If five
                // characters of "aaa bbb" fit, e moves from 5 to 4 and the next line starts at the
                // first b. A word without a space before it is cut where the width ends.
                size_t k = e;
                while (k > s && m_text[k - 1] != L' ')
                    --k;
                if (k > s)
                    e = k;
                else if (e == s)
                    e = s + 1;   // one character wider than the box
            }
            m_lines.push_back({s, e});
            // The boundary where a line wraps is written twice: the next line starts there and
            // sets it to 0. LineOf also counts that boundary to the later line.
            for (size_t i = s; i <= e; ++i)
                m_x[i] = W(s, i);
            s = e;
        } while (s < nParaEnd);
        nPara = nParaEnd + 1;
    }
    ::SelectObject(hDC, hOld);
}

int CHtmlTextField::LineOf(size_t nIndex) const
{
    int nLine = 0;
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].nStart <= nIndex)
            nLine = (int)i;
    return nLine;
}

int CHtmlTextField::XOf(size_t nIndex) const
{
    return m_x[std::min(nIndex, m_text.size())];
}

POINT CHtmlTextField::CaretPoint(size_t nIndex) const
{
    nIndex = std::min(nIndex, m_text.size());
    POINT pt;
    pt.x = m_rcText.left + XOf(nIndex) - (m_bMultiLine ? 0 : m_nScroll);
    // The scroll moves a text area up and a box to the left; a box's single line is centred in its
    // height.
    if (m_bMultiLine)
        pt.y = m_rcText.top + LineOf(nIndex) * m_cyLine - m_nScroll;
    else
        pt.y = m_rcText.top + (m_rcText.bottom - m_rcText.top - m_cyLine) / 2;
    return pt;
}

size_t CHtmlTextField::IndexAt(POINT pt) const
{
    int nLine = 0;
    // Points above the first line or below the last are taken to the nearest of them.
    if (m_bMultiLine)
        nLine = std::max(0, std::min((int)m_lines.size() - 1, (int)((pt.y - m_rcText.top + m_nScroll) / m_cyLine)));
    const int x = pt.x - m_rcText.left + (m_bMultiLine ? 0 : m_nScroll);
    const Line& line = m_lines[nLine];
    size_t best = line.nStart;
    // The strict comparison keeps the earlier boundary on a tie. With boundaries at 0, 8 and 16, x
    // = 11 gives the one at 8.
    for (size_t i = line.nStart; i <= line.nEnd; ++i)
        if (abs(m_x[i] - x) < abs(m_x[best] - x))
            best = i;
    return best;
}

size_t CHtmlTextField::IndexOnLine(size_t nIndex, int nLines) const
{
    int nLine = std::max(0, std::min((int)m_lines.size() - 1, LineOf(nIndex) + nLines));
    POINT pt = CaretPoint(nIndex);
    // The scroll is taken off here because IndexAt adds it again, which leads back to exactly
    // nLine.
    pt.y = m_bMultiLine ? m_rcText.top + nLine * m_cyLine - m_nScroll : pt.y;
    return IndexAt(pt);
}

size_t CHtmlTextField::LineStart(size_t nIndex) const
{
    return m_lines[LineOf(nIndex)].nStart;
}

size_t CHtmlTextField::LineEnd(size_t nIndex) const
{
    return m_lines[LineOf(nIndex)].nEnd;
}

int CHtmlTextField::ScrollFor(size_t nIndex) const
{
    int nScroll = m_nScroll;
    if (m_bMultiLine)
    {
        const int cy = m_rcText.bottom - m_rcText.top;
        const int y = LineOf(nIndex) * m_cyLine;
        if (y < nScroll)
            nScroll = y;
        else if (y + m_cyLine > nScroll + cy)
            nScroll = y + m_cyLine - cy;
        return std::max(0, nScroll);
    }
    // A caret out of view is brought in with a quarter of the width to spare, so that typing does
    // not scroll at each character. For a width of 100, scroll 0 and a caret at 130 in a text of
    // 300, the scroll becomes 130 - 100 + 2 + 25 = 57 and the caret shows at 73.
    const int cx = m_rcText.right - m_rcText.left;
    const int x = XOf(nIndex);
    if (x < nScroll)
        nScroll = std::max(0, x - cx / 4);
    else if (x > nScroll + cx - 2)
        nScroll = x - cx + 2 + cx / 4;
    // No room left after the text's end.
    const int nEnd = XOf(m_text.size());
    // This also applies with the caret in view: once the text gets shorter, the scroll falls back.
    nScroll = std::min(nScroll, std::max(0, nEnd - cx + 2));
    return std::max(0, std::min(nScroll, x));
}

void CHtmlTextField::Paint(HDC hDC, POINT ptOrigin, size_t nSelStart, size_t nSelEnd) const
{
    RECT rcClip = m_rcText;
    OffsetRect(&rcClip, -ptOrigin.x, -ptOrigin.y);
    // The clip, font and colours set below are undone together by RestoreDC at the end.
    const int nSaved = ::SaveDC(hDC);
    ::IntersectClipRect(hDC, rcClip.left, rcClip.top, rcClip.right, rcClip.bottom);
    ::SelectObject(hDC, m_hFont);
    ::SetBkMode(hDC, TRANSPARENT);
    const COLORREF crHighlight = ::GetSysColor(COLOR_HIGHLIGHT), crHighlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    for (const Line& line : m_lines)
    {
        POINT pt = CaretPoint(line.nStart);
        pt.x -= ptOrigin.x, pt.y -= ptOrigin.y;
        if (pt.y + m_cyLine < rcClip.top || pt.y > rcClip.bottom)
            continue;
        ::SetTextColor(hDC, RGB(0, 0, 0));
        ::ExtTextOutW(hDC, pt.x, pt.y, 0, nullptr, m_text.data() + line.nStart, (UINT)(line.nEnd - line.nStart), nullptr);
        size_t a = std::max(nSelStart, line.nStart), b = std::min(nSelEnd, line.nEnd);
        // Line feeds lie outside the lines, so a selection of nothing but a line feed paints no
        // highlight.
        if (a >= b)
            continue;
        RECT rcSel = {pt.x + XOf(a) - XOf(line.nStart), pt.y, pt.x + XOf(b) - XOf(line.nStart), pt.y + m_cyLine};
        ::SetBkColor(hDC, crHighlight);
        ::SetTextColor(hDC, crHighlightText);
        ::ExtTextOutW(hDC, pt.x, pt.y, ETO_OPAQUE | ETO_CLIPPED, &rcSel, m_text.data() + line.nStart,
                      (UINT)(line.nEnd - line.nStart), nullptr);
    }
    ::RestoreDC(hDC, nSaved);
}
