/*
 * Collects one-line texts and draws those of equal font and colour in a single call. Measure turns
 * a text into wide characters and advances, which the caller passes to Add; Add copies them into
 * shared arrays and files the text under its line of boxes. Flush builds and draws the runs, then
 * empties the batch. FlushOver has to be called before something is painted over collected texts,
 * or they would come out on top of it. Fonts must stay alive until Flush, and ForgetMeasures must
 * follow when they go.
 */
#include "grid/GridTextRuns.h"
#include <algorithm>

namespace {

// A step down the page as ExtTextOut takes it with ETO_PDY, whose steps
// count upward.
int StepDown(int dy)
{
    return -dy;
}

} // namespace

bool CGridTextRuns::Measure(HDC hDC, const char* psz, int nLength, const int* pnAsciiAdvances, const WCHAR*& pChars,
                            const int*& pnAdvances, int& nChars, int& cx)
{
    if (psz == NULL || nLength < 0)
        return false;
    bool bAscii = pnAsciiAdvances != NULL;
    // One byte outside 0x20..0x7E sends the whole text down the slower path, as the table has no
    // advance for it.
    for (int i = 0; i < nLength && bAscii; i++)
        bAscii = (BYTE)psz[i] >= 0x20 && (BYTE)psz[i] <= 0x7E;
    if (bAscii)
    {
        m_asciiChars.resize((size_t)nLength);
        m_asciiAdvances.resize((size_t)nLength);
        cx = 0;
        for (int i = 0; i < nLength; i++)
        {
            m_asciiChars[i] = (WCHAR)(BYTE)psz[i];
            // The table starts at the space: '5' (0x35) reads entry 21.
            m_asciiAdvances[i] = pnAsciiAdvances[(BYTE)psz[i] - 0x20];
            cx += m_asciiAdvances[i];
        }
        pChars = m_asciiChars.data();
        pnAdvances = m_asciiAdvances.data();
        nChars = nLength;
        return true;
    }
    // Results are kept by font handle and bytes. A deleted font's handle can be given to another
    // font, whose texts would then get the old advances unless ForgetMeasures was called.
    const HGDIOBJ hFont = ::GetCurrentObject(hDC, OBJ_FONT);
    auto key = std::make_pair(hFont, std::string(psz, (size_t)nLength));
    auto it = m_measured.find(key);
    if (it == m_measured.end())
    {
        Measured measured;
        measured.cx = 0;
        const int nWide = nLength > 0 ? ::MultiByteToWideChar(CP_ACP, 0, psz, nLength, NULL, 0) : 0;
        if (nLength > 0 && nWide <= 0)
            return false;
        measured.chars.resize((size_t)nWide);
        if (nWide > 0)
        {
            ::MultiByteToWideChar(CP_ACP, 0, psz, nLength, &measured.chars[0], nWide);
            // The extents up to each character, as the font places them.
            std::vector<INT> extents((size_t)nWide, 0);
            SIZE size = {0, 0};
            if (!::GetTextExtentExPointW(hDC, measured.chars.data(), nWide, 0, NULL, extents.data(), &size))
                return false;
            measured.advances.resize((size_t)nWide);
            // Extents are running totals, so each advance is the difference to the one before: 12,
            // 24, 30 gives 12, 12, 6.
            for (int i = 0; i < nWide; i++)
                measured.advances[i] = extents[i] - (i > 0 ? extents[i - 1] : 0);
            measured.cx = size.cx;
            // The advances must add up to the text's full width, because Flush works out the gap
            // to the next text from their sum. Otherwise the text is refused and not stored.
            if (extents[nWide - 1] != size.cx)
                return false;
        }
        it = m_measured.emplace(std::move(key), std::move(measured)).first;
    }
    pChars = it->second.chars.data();
    pnAdvances = it->second.advances.data();
    nChars = (int)it->second.chars.size();
    cx = it->second.cx;
    return true;
}

void CGridTextRuns::ForgetMeasures()
{
    m_measured.clear();
}

void CGridTextRuns::Add(HDC hDC, HGDIOBJ hFont, COLORREF crText, int x, int y, const RECT& rcBox, const WCHAR* pChars,
                        int nChars, const int* pnAdvances)
{
    if (nChars <= 0 || pChars == NULL || pnAdvances == NULL)
        return;
    // All collected texts share the one m_hDC, so those of another DC have to go out first.
    if (!m_entries.empty() && hDC != m_hDC)
        Flush();
    m_hDC = hDC;
    // The size of m_chars before the insertion is the text's first index; it serves for m_advances
    // too, as both arrays grow by nChars.
    Entry entry = {hFont, crText, x, y, 0, rcBox, m_chars.size(), nChars};
    m_chars.insert(m_chars.end(), pChars, pChars + nChars);
    for (int i = 0; i < nChars; i++)
    {
        m_advances.push_back(pnAdvances[i]);
        entry.nWidth += pnAdvances[i];
    }
    Line* pLine = NULL;
    // Searched from the newest line back, which ends at once while texts arrive line by line.
    for (auto it = m_lines.rbegin(); it != m_lines.rend() && pLine == NULL; ++it)
        if (it->nTop == rcBox.top && it->nBottom == rcBox.bottom)
            pLine = &*it;
    if (pLine == NULL)
    {
        m_lines.push_back(Line{rcBox.top, rcBox.bottom, {}});
        pLine = &m_lines.back();
    }
    pLine->entries.push_back(m_entries.size());
    m_entries.push_back(entry);
}

void CGridTextRuns::FlushOver(const RECT& rc)
{
    for (const Line& line : m_lines)
    {
        // Lines that only touch do not meet: one from 20 to 40 is skipped for a rectangle starting
        // at 40. This spares testing each of its boxes.
        if (line.nBottom <= rc.top || rc.bottom <= line.nTop)
            continue;
        for (size_t i : line.entries)
        {
            RECT rcMeet;
            if (::IntersectRect(&rcMeet, &m_entries[i].rcBox, &rc))
            {
                // Flush empties m_lines and m_entries, so the loops cannot go on after it.
                Flush();
                return;
            }
        }
    }
}

void CGridTextRuns::Clear()
{
    m_entries.clear();
    m_lines.clear();
    m_chars.clear();
    m_advances.clear();
    m_hDC = NULL;
}

void CGridTextRuns::Flush()
{
    if (m_entries.empty())
        return;
    HDC hDC = m_hDC;
    const HGDIOBJ hOldFont = ::GetCurrentObject(hDC, OBJ_FONT);
    const COLORREF crOld = ::GetTextColor(hDC);
    // Without TA_NOUPDATECP a DC set to use its current position would ignore the x and y given to
    // ExtTextOutW.
    const UINT nOldAlign = ::SetTextAlign(hDC, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    const int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    HGDIOBJ hFont = hOldFont;
    COLORREF crText = crOld;
    std::vector<bool> taken(m_entries.size(), false);
    for (size_t i = 0; i < m_entries.size(); i++)
    {
        if (taken[i])
            continue;
        // The texts of this font and colour, line by line from the left.
        m_order.clear();
        // Texts of the same font and colour are gathered even when others came between them; taken
        // keeps them from being drawn again.
        for (size_t j = i; j < m_entries.size(); j++)
            if (!taken[j] && m_entries[j].hFont == m_entries[i].hFont && m_entries[j].crText == m_entries[i].crText)
            {
                m_order.push_back(j);
                taken[j] = true;
            }
        // Sorted so that the steps run left to right and down the page; texts at the same place
        // keep the order they were added in.
        std::stable_sort(m_order.begin(), m_order.end(), [this](size_t a, size_t b) {
            const Entry& p = m_entries[a];
            const Entry& q = m_entries[b];
            return p.y != q.y ? p.y < q.y : p.x < q.x;
        });
        // Each glyph's step as (x, y): its advance, and from a text's last
        // glyph to the start of the next text.
        m_runChars.clear();
        m_runAdvances.clear();
        RECT rcClip = m_entries[m_order[0]].rcBox;
        for (size_t k = 0; k < m_order.size(); k++)
        {
            const Entry& entry = m_entries[m_order[k]];
            m_runChars.insert(m_runChars.end(), m_chars.begin() + entry.nFirst,
                              m_chars.begin() + entry.nFirst + entry.nChars);
            for (int c = 0; c < entry.nChars; c++)
            {
                m_runAdvances.push_back(m_advances[entry.nFirst + c]);
                m_runAdvances.push_back(0);
            }
            if (k + 1 < m_order.size())
            {
                const Entry& next = m_entries[m_order[k + 1]];
                // The last glyph's step is stretched by the gap: a text at x 10, 20 wide, followed
                // by one at 100 adds 70. The gap is negative when the next text starts further
                // left on a lower line.
                m_runAdvances[m_runAdvances.size() - 2] += next.x - (entry.x + entry.nWidth);
                m_runAdvances.back() = StepDown(next.y - entry.y);
            }
            ::UnionRect(&rcClip, &rcClip, &entry.rcBox);
        }
        const Entry& first = m_entries[m_order[0]];
        if (first.hFont != NULL && first.hFont != hFont)
            ::SelectObject(hDC, hFont = first.hFont);
        if (first.crText != crText)
            ::SetTextColor(hDC, crText = first.crText);
        ::ExtTextOutW(hDC, first.x, first.y, ETO_CLIPPED | ETO_PDY, &rcClip, m_runChars.data(),
                      (UINT)m_runChars.size(), m_runAdvances.data());
    }
    if (hFont != hOldFont)
        ::SelectObject(hDC, hOldFont);
    if (crText != crOld)
        ::SetTextColor(hDC, crOld);
    ::SetTextAlign(hDC, nOldAlign);
    ::SetBkMode(hDC, nOldMode);
    // The characters, advances and lines go together with the entries, whose indexes point into
    // them.
    Clear();
}
