/*
 * Turns a cell's text into wide characters, an advance for each and a total width. Printable ASCII
 * is added up from the caller's table into two buffers that the next such text overwrites. Other
 * text is measured by GDI and kept under its font handle and bytes, so Forget has to run before a
 * deleted font's handle can come back for another font.
 */
#include "grid/CellTextMeasure.h"

bool CCellTextMeasure::Measure(HDC hDC, const char* psz, int nLength, const int* pnAsciiAdvances,
                               const WCHAR*& pChars, const int*& pnAdvances, int& nChars, int& cx)
{
    if (psz == NULL || nLength < 0)
        return false;
    // Without a table, or with a single byte outside the range, the whole text takes the GDI path.
    bool bAscii = pnAsciiAdvances != NULL;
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
            // The table starts at the space, so 'A' (0x41) reads entry 33.
            m_asciiAdvances[i] = pnAsciiAdvances[(BYTE)psz[i] - 0x20];
            cx += m_asciiAdvances[i];
        }
        pChars = m_asciiChars.data();
        pnAdvances = m_asciiAdvances.data();
        nChars = nLength;
        return true;
    }
    const HGDIOBJ hFont = ::GetCurrentObject(hDC, OBJ_FONT);
    auto key = std::make_pair(hFont, std::string(psz, (size_t)nLength));
    auto it = m_measured.find(key);
    if (it == m_measured.end())
    {
        Measured measured;
        measured.cx = 0;
        // MultiByteToWideChar fails for a length of zero, so an empty text skips it.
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
            // Extents are running totals: 7, 15, 21 give the advances 7, 8, 6.
            for (int i = 0; i < nWide; i++)
                measured.advances[i] = extents[i] - (i > 0 ? extents[i - 1] : 0);
            measured.cx = size.cx;
            // The advances add up to the last extent, so a text is kept only when that equals its
            // whole width.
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

void CCellTextMeasure::Forget()
{
    m_measured.clear();
}
