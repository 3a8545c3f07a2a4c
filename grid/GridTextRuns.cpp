#include "grid/GridTextRuns.h"
#include <algorithm>

void CGridTextRuns::Add(HDC hDC, HGDIOBJ hFont, COLORREF crText, int x, int y, const RECT& rcBox, const char* psz,
                        int nLength, const int* pnAdvances)
{
    if (nLength <= 0 || psz == NULL || pnAdvances == NULL)
        return;
    if (!m_pieces.empty() && (hDC != m_hDC || y != m_y || rcBox.top != m_nTop || rcBox.bottom != m_nBottom))
        Flush();
    m_hDC = hDC;
    m_y = y;
    m_nTop = rcBox.top;
    m_nBottom = rcBox.bottom;
    Piece piece = {hFont, crText, x, 0, rcBox, m_chars.size(), nLength};
    for (int i = 0; i < nLength; i++)
    {
        m_chars.push_back((WCHAR)(BYTE)psz[i]);
        m_advances.push_back(pnAdvances[i]);
        piece.nWidth += pnAdvances[i];
    }
    m_pieces.push_back(piece);
}

void CGridTextRuns::FlushOver(const RECT& rc)
{
    for (const Piece& piece : m_pieces)
    {
        RECT rcMeet;
        if (::IntersectRect(&rcMeet, &piece.rcBox, &rc))
        {
            Flush();
            return;
        }
    }
}

void CGridTextRuns::Clear()
{
    m_pieces.clear();
    m_chars.clear();
    m_advances.clear();
    m_hDC = NULL;
}

void CGridTextRuns::Flush()
{
    if (m_pieces.empty())
        return;
    HDC hDC = m_hDC;
    const HGDIOBJ hOldFont = ::GetCurrentObject(hDC, OBJ_FONT);
    const COLORREF crOld = ::GetTextColor(hDC);
    const UINT nOldAlign = ::SetTextAlign(hDC, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    const int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    HGDIOBJ hFont = hOldFont;
    COLORREF crText = crOld;
    std::vector<bool> taken(m_pieces.size(), false);
    for (size_t i = 0; i < m_pieces.size(); i++)
    {
        if (taken[i])
            continue;
        // The texts of this font and colour, from left to right.
        m_order.clear();
        for (size_t j = i; j < m_pieces.size(); j++)
            if (!taken[j] && m_pieces[j].hFont == m_pieces[i].hFont && m_pieces[j].crText == m_pieces[i].crText)
            {
                m_order.push_back(j);
                taken[j] = true;
            }
        std::stable_sort(m_order.begin(), m_order.end(),
                         [this](size_t a, size_t b) { return m_pieces[a].x < m_pieces[b].x; });
        m_runChars.clear();
        m_runAdvances.clear();
        RECT rcClip = m_pieces[m_order[0]].rcBox;
        for (size_t k = 0; k < m_order.size(); k++)
        {
            const Piece& piece = m_pieces[m_order[k]];
            m_runChars.insert(m_runChars.end(), m_chars.begin() + piece.nFirst,
                              m_chars.begin() + piece.nFirst + piece.nLength);
            m_runAdvances.insert(m_runAdvances.end(), m_advances.begin() + piece.nFirst,
                                 m_advances.begin() + piece.nFirst + piece.nLength);
            if (k + 1 < m_order.size())
                m_runAdvances.back() += m_pieces[m_order[k + 1]].x - (piece.x + piece.nWidth);
            ::UnionRect(&rcClip, &rcClip, &piece.rcBox);
        }
        const Piece& first = m_pieces[m_order[0]];
        if (first.hFont != NULL && first.hFont != hFont)
            ::SelectObject(hDC, hFont = first.hFont);
        if (first.crText != crText)
            ::SetTextColor(hDC, crText = first.crText);
        ::ExtTextOutW(hDC, first.x, m_y, ETO_CLIPPED, &rcClip, m_runChars.data(), (UINT)m_runChars.size(),
                      m_runAdvances.data());
    }
    if (hFont != hOldFont)
        ::SelectObject(hDC, hOldFont);
    if (crText != crOld)
        ::SetTextColor(hDC, crOld);
    ::SetTextAlign(hDC, nOldAlign);
    ::SetBkMode(hDC, nOldMode);
    Clear();
}
