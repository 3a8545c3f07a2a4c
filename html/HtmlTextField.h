// CHtmlTextField: the text of a form field that takes typing (a text box,
// a password box or a text area) laid out in the field's box: its lines
// (a text area wraps at its width and at line feeds; a box keeps one
// line), where each character stands, which character lies under a point,
// and how it is painted with a selected range. The page window places its
// caret and reads clicks through it; the layout paints fields with it.
// A scroll (pixels: across for a box, down for a text area) keeps the
// caret in view in a text longer than the box.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

class CHtmlNode;

class CHtmlTextField
{
public:
    enum { PASSWORD_CHAR = 0x25CF };

    // hDC measures in hFont; rcField is the field's box (page coordinates).
    CHtmlTextField(HDC hDC, HFONT hFont, const RECT& rcField, const CHtmlNode* pField, int nScroll);

    // Whether the element takes typed text.
    static bool TakesText(const CHtmlNode* p);
    static bool IsMultiLine(const CHtmlNode* p);
    // The text with its lines ended by line feeds alone: a CR LF and a lone
    // CR become one line feed each (a text area keeps its lines so).
    static std::wstring WithLineFeeds(const std::wstring& text);

    // The box the text is drawn in (inside the field's edge).
    const RECT& TextRect() const { return m_rcText; }
    int LineHeight() const { return m_cyLine; }
    size_t Length() const { return m_text.size(); }
    // The top left of the caret before the character, scroll applied.
    POINT CaretPoint(size_t nIndex) const;
    // The character boundary nearest the point.
    size_t IndexAt(POINT pt) const;
    // The boundary nLines lines below (above when negative) at the same x.
    size_t IndexOnLine(size_t nIndex, int nLines) const;
    // The start and the end of the line the boundary lies on.
    size_t LineStart(size_t nIndex) const;
    size_t LineEnd(size_t nIndex) const;
    // The scroll that keeps the boundary in view, starting from this one's.
    int ScrollFor(size_t nIndex) const;
    // Paints the text, the range [nSelStart, nSelEnd) selected, clipped to
    // the text box; ptOrigin is the page point at the DC's (0, 0).
    void Paint(HDC hDC, POINT ptOrigin, size_t nSelStart, size_t nSelEnd) const;

private:
    struct Line
    {
        size_t nStart, nEnd;   // [nStart, nEnd): the characters drawn
    };
    int LineOf(size_t nIndex) const;
    int XOf(size_t nIndex) const;   // within its line

    HFONT m_hFont;
    RECT m_rcText;
    int m_cyLine;
    int m_nScroll;
    bool m_bMultiLine;
    std::wstring m_text;          // as shown (bullets for a password)
    std::vector<Line> m_lines;
    std::vector<int> m_x;         // m_x[i]: the x of boundary i within its line
};
