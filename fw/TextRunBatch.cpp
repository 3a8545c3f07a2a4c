#include "fw/TextRunBatch.h"
#include "fw/TextExtentCache.h"
#include <algorithm>

namespace {

// The waiting texts' boxes are kept by bands of this many rows.
const int BAND = 64;

int BandOf(int y)
{
    return y >= 0 ? y / BAND : -((-y + BAND - 1) / BAND);
}

// Whether two rectangles share a pixel (as IntersectRect finds, without
// the call).
bool Overlap(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom && a.left < a.right &&
           a.top < a.bottom && b.left < b.right && b.top < b.bottom;
}

// Characters that GDI draws as their glyphs one after the other, neither
// reordered nor shaped nor joined to their neighbours: Latin, Greek and
// Cyrillic letters, punctuation and the Chinese, Japanese and full-width
// forms, without combining marks. A text of these alone may go out as the
// font's glyph numbers.
bool DrawsAsItsGlyph(WCHAR c)
{
    return (c >= 0x20 && c < 0x300) || (c >= 0x370 && c < 0x483) || (c >= 0x48A && c < 0x530) ||
           (c >= 0x2010 && c <= 0x2027) || (c >= 0x2030 && c <= 0x205E) || (c >= 0x2E80 && c < 0x302A) ||
           (c >= 0x3030 && c < 0x3099) || (c >= 0x309B && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

} // namespace

bool CTextRunBatch::Take(HDC hDC, HFONT hFont, COLORREF crText, int x, int y, const RECT& rcBox, const WCHAR* pChars,
                         int nChars, const int* pnAdvances, UINT nFlags, int nLineTop, int nLineSize)
{
    if (hDC == NULL || nChars <= 0 || pChars == NULL || pnAdvances == NULL)
        return false;
    if (!m_entries.empty() && hDC != m_hDC)
        Flush();
    m_hDC = hDC;
    Entry entry = {hFont, crText, x, y, 0, rcBox, m_chars.size(), nChars, nFlags, nLineTop, nLineSize};
    for (int i = 0; i < nChars; i++)
    {
        m_chars.push_back(pChars[i]);
        m_advances.push_back(pnAdvances[i]);
        entry.nWidth += pnAdvances[i];
    }
    m_entries.push_back(entry);
    return true;
}

void CTextRunBatch::Add(HDC hDC, HFONT hFont, COLORREF crText, int x, int y, const RECT& rcBox, const WCHAR* pChars,
                        int nChars, const int* pnAdvances, UINT nFlags, int nLineTop, int nLineSize)
{
    if (!Take(hDC, hFont, crText, x, y, rcBox, pChars, nChars, pnAdvances, nFlags, nLineTop, nLineSize))
        return;
    const size_t nEntry = m_entries.size() - 1;
    const Entry& entry = m_entries[nEntry];
    // The run of the text's font and colour (most texts join the run the
    // text before joined).
    auto Joins = [&](const Run& run) {
        if (run.hFont != hFont || run.crText != crText || run.nFlags != nFlags)
            return false;
        if (!(nFlags & ownUnderline))
            return true;
        const Entry& last = m_entries[run.entries.back()];
        return last.y == entry.y && last.x + last.nWidth == entry.x;
    };
    size_t nRun = m_nRuns;
    if (m_nLastRun < m_nRuns && Joins(m_runs[m_nLastRun]))
        nRun = m_nLastRun;
    for (size_t i = 0; i < m_nRuns && nRun == m_nRuns; i++)
        if (Joins(m_runs[i]))
            nRun = i;
    if (nRun == m_nRuns)
    {
        // The runs' lists are kept from one batch to the next.
        if (m_nRuns == m_runs.size())
            m_runs.emplace_back();
        Run& run = m_runs[m_nRuns++];
        run.hFont = hFont;
        run.crText = crText;
        run.nFlags = nFlags;
        run.entries.clear();
    }
    m_runs[nRun].entries.push_back(nEntry);
    m_nLastRun = nRun;
    Remember(nEntry);
}

void CTextRunBatch::Remember(size_t nEntry)
{
    const RECT& rc = m_entries[nEntry].rcBox;
    const int nFirst = BandOf(rc.top), nLast = std::max(nFirst, BandOf(rc.bottom - 1));
    if (m_nBands == 0)
    {
        m_rcAll = rc;
        m_nFirstBand = nFirst;
    }
    else
    {
        m_rcAll.left = std::min(m_rcAll.left, rc.left);
        m_rcAll.top = std::min(m_rcAll.top, rc.top);
        m_rcAll.right = std::max(m_rcAll.right, rc.right);
        m_rcAll.bottom = std::max(m_rcAll.bottom, rc.bottom);
    }
    // The bands' lists are kept from one batch to the next: those past
    // the bands in use are empty.
    if (nFirst < m_nFirstBand)
    {
        const size_t nMore = (size_t)(m_nFirstBand - nFirst);
        if (m_bands.size() < m_nBands + nMore)
            m_bands.resize(m_nBands + nMore);
        std::rotate(m_bands.begin(), m_bands.begin() + m_nBands, m_bands.begin() + m_nBands + nMore);
        m_nBands += nMore;
        m_nFirstBand = nFirst;
    }
    if ((size_t)(nLast - m_nFirstBand) >= m_nBands)
    {
        m_nBands = (size_t)(nLast - m_nFirstBand) + 1;
        if (m_bands.size() < m_nBands)
            m_bands.resize(m_nBands);
    }
    for (int nBand = nFirst; nBand <= nLast; nBand++)
        m_bands[(size_t)(nBand - m_nFirstBand)].push_back(nEntry);
}

BOOL CTextRunBatch::Meets(const RECT& rc) const
{
    if (m_entries.empty() || !Overlap(rc, m_rcAll))
        return FALSE;
    const int nFirst = std::max(BandOf(rc.top), m_nFirstBand);
    const int nLast = std::min(std::max(BandOf(rc.top), BandOf(rc.bottom - 1)), m_nFirstBand + (int)m_nBands - 1);
    for (int nBand = nFirst; nBand <= nLast; nBand++)
        for (size_t nEntry : m_bands[(size_t)(nBand - m_nFirstBand)])
            if (Overlap(rc, m_entries[nEntry].rcBox))
                return TRUE;
    return FALSE;
}

void CTextRunBatch::FlushOver(const RECT& rc)
{
    if (Meets(rc))
        Flush();
}

void CTextRunBatch::Clear()
{
    m_entries.clear();
    m_nRuns = 0;
    m_nLastRun = 0;
    m_chars.clear();
    m_advances.clear();
    for (size_t i = 0; i < m_nBands; i++)
        m_bands[i].clear();
    m_nBands = 0;
    m_hDC = NULL;
}

void CTextRunBatch::ForgetFonts()
{
    m_fontGlyphs.clear();
}

void CTextRunBatch::Flush()
{
    if (m_entries.empty())
        return;
    BeginOutput();
    for (size_t nRun = 0; nRun < m_nRuns; nRun++)
    {
        // The texts of the run line by line from the left.
        m_order.clear();
        for (size_t nEntry : m_runs[nRun].entries)
            m_order.push_back(nEntry);
        auto Before = [this](size_t a, size_t b) {
            const Entry& p = m_entries[a];
            const Entry& q = m_entries[b];
            return p.y != q.y ? p.y < q.y : p.x < q.x;
        };
        if (!std::is_sorted(m_order.begin(), m_order.end(), Before))
            std::stable_sort(m_order.begin(), m_order.end(), Before);
        Send(0, m_order.size(), m_order.size() == 1);
    }
    EndOutput();
    Clear();
}

void CTextRunBatch::Draw(HDC hDC, HFONT hFont, COLORREF crText, int x, int y, const RECT& rcBox, const WCHAR* pChars,
                         int nChars, const int* pnAdvances, UINT nFlags, int nLineTop, int nLineSize)
{
    if (!Take(hDC, hFont, crText, x, y, rcBox, pChars, nChars, pnAdvances, nFlags, nLineTop, nLineSize))
        return;
    const size_t nEntry = m_entries.size() - 1;
    m_order.assign(1, nEntry);
    BeginOutput();
    Send(0, 1, true);
    EndOutput();
    // The waiting texts keep waiting.
    m_chars.resize(m_entries[nEntry].nFirst);
    m_advances.resize(m_entries[nEntry].nFirst);
    m_entries.pop_back();
    if (m_entries.empty())
        m_hDC = NULL;
}

void CTextRunBatch::BeginOutput()
{
    m_hOldFont = m_hFontNow = ::GetCurrentObject(m_hDC, OBJ_FONT);
    m_crOld = m_crNow = ::GetTextColor(m_hDC);
    m_nOldAlign = ::SetTextAlign(m_hDC, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    m_nOldMode = ::SetBkMode(m_hDC, TRANSPARENT);
    // (What the DC had already is left alone at the end.)
}

void CTextRunBatch::EndOutput()
{
    if (m_hFontNow != m_hOldFont)
        ::SelectObject(m_hDC, m_hOldFont);
    if (m_crNow != m_crOld)
        ::SetTextColor(m_hDC, m_crOld);
    if (m_nOldAlign != (TA_LEFT | TA_TOP | TA_NOUPDATECP))
        ::SetTextAlign(m_hDC, m_nOldAlign);
    if (m_nOldMode != TRANSPARENT)
        ::SetBkMode(m_hDC, m_nOldMode);
}

CTextRunBatch::CGlyphTable* CTextRunBatch::GlyphsOf(HFONT hFont)
{
    for (const auto& known : m_fontGlyphs)
        if (known.first == hFont)
            return known.second.get();
    // The screen's fonts of one description have the same glyphs: their
    // tables are kept for the thread's later batches.
    std::shared_ptr<CGlyphTable> pTable = CTextExtentCache::CharGlyphsOf(m_hDC, hFont);
    m_fontGlyphs.emplace_back(hFont, pTable);
    return pTable.get();
}

void CTextRunBatch::Send(size_t nBegin, size_t nEnd, bool bOwnSteps)
{
    const Entry& first = m_entries[m_order[nBegin]];
    bool bLines = false;
    m_runChars.clear();
    for (size_t k = nBegin; k < nEnd; k++)
    {
        const Entry& entry = m_entries[m_order[k]];
        bLines = bLines || entry.y != first.y;
        for (int c = 0; c < entry.nChars; c++)
            m_runChars.push_back(m_chars[entry.nFirst + c]);
    }
    if (first.hFont != NULL && first.hFont != m_hFontNow)
        ::SelectObject(m_hDC, m_hFontNow = first.hFont);
    if (first.crText != m_crNow)
        ::SetTextColor(m_hDC, m_crNow = first.crText);
    // The font's glyph numbers where every character is drawn as its glyph
    // and the font has it (a character the font lacks is drawn from
    // another font).
    CGlyphTable* pGlyphs = GlyphsOf(first.hFont);
    bool bGlyphs = pGlyphs != NULL;
    if (bGlyphs)
    {
        CGlyphTable& glyphs = *pGlyphs;
        m_runAsk.clear();
        for (WCHAR c : m_runChars)
        {
            if (!DrawsAsItsGlyph(c))
            {
                bGlyphs = false;
                break;
            }
            if (glyphs[c] < 0)
                m_runAsk.push_back(c);
        }
        if (bGlyphs && !m_runAsk.empty())
        {
            m_runGlyphs.resize(m_runAsk.size());
            const bool bGot = ::GetGlyphIndicesW(m_hDC, m_runAsk.data(), (int)m_runAsk.size(), m_runGlyphs.data(),
                                                 GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR;
            for (size_t k = 0; k < m_runAsk.size(); k++)
                glyphs[m_runAsk[k]] = bGot ? m_runGlyphs[k] : 0xFFFF;
        }
        m_runGlyphs.clear();
        for (size_t k = 0; bGlyphs && k < m_runChars.size(); k++)
        {
            const int nGlyph = glyphs[m_runChars[k]];
            bGlyphs = nGlyph != 0xFFFF;
            m_runGlyphs.push_back((WORD)nGlyph);
        }
    }
    if (bLines && !bGlyphs)
    {
        // Text the system may reorder or draw from another font goes out a
        // line at a time.
        for (size_t p = nBegin; p < nEnd;)
        {
            size_t q = p + 1;
            while (q < nEnd && m_entries[m_order[q]].y == m_entries[m_order[p]].y)
                q++;
            Send(p, q, q - p == 1);
            p = q;
        }
        return;
    }
    // The step from each character to the next (and its rise up the font's
    // vertical: a line below is a negative one); the last one's advance.
    m_runDx.clear();
    const bool bClip = (first.nFlags & clipToBox) != 0;
    RECT rcClip = first.rcBox;
    for (size_t k = nBegin; k < nEnd; k++)
    {
        const Entry& entry = m_entries[m_order[k]];
        for (int c = 0; c < entry.nChars; c++)
        {
            m_runDx.push_back(m_advances[entry.nFirst + c]);
            if (bLines)
                m_runDx.push_back(0);
        }
        if (k + 1 < nEnd)
        {
            const Entry& next = m_entries[m_order[k + 1]];
            m_runDx[m_runDx.size() - (bLines ? 2 : 1)] += next.x - (entry.x + entry.nWidth);
            if (bLines)
                m_runDx.back() = entry.y - next.y;
        }
        if (bClip)
            ::UnionRect(&rcClip, &rcClip, &entry.rcBox);
    }
    ::ExtTextOutW(m_hDC, first.x, first.y, (bClip ? ETO_CLIPPED : 0) | (bGlyphs ? ETO_GLYPH_INDEX : 0) |
                      (bLines ? ETO_PDY : 0), bClip ? &rcClip : NULL,
                  bGlyphs ? (LPCWSTR)m_runGlyphs.data() : m_runChars.data(), (UINT)m_runChars.size(),
                  bOwnSteps ? NULL : m_runDx.data());
    // The lines under the texts, as fills of the DC's brush.
    HGDIOBJ hOldBrush = NULL;
    COLORREF crOldBrush = 0;
    for (size_t k = nBegin; k < nEnd; k++)
    {
        const Entry& entry = m_entries[m_order[k]];
        if (entry.nLineSize <= 0 || entry.nWidth <= 0)
            continue;
        if (hOldBrush == NULL)
        {
            hOldBrush = ::SelectObject(m_hDC, ::GetStockObject(DC_BRUSH));
            crOldBrush = ::SetDCBrushColor(m_hDC, entry.crText);
        }
        ::PatBlt(m_hDC, entry.x, entry.y + entry.nLineTop, entry.nWidth, entry.nLineSize, PATCOPY);
    }
    if (hOldBrush != NULL)
    {
        ::SetDCBrushColor(m_hDC, crOldBrush);
        ::SelectObject(m_hDC, hOldBrush);
    }
}
