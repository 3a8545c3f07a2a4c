/*
 * Spreads a stream's bytes over four rolling hashes. The lane position carries over between Add
 * calls, so a stream may be added in pieces of any size before Text formats the result.
 */
#include "uilib/docking/UxStreamChecksum.h"

void CUxStreamChecksum::Reset()
{
    m_nLane = 0;
    for (DWORD& d : m_lanes)
        d = 0;
}

void CUxStreamChecksum::Add(const BYTE* p, size_t n)
{
    for (size_t i = 0; i < n; i++)
    {
        DWORD& h = m_lanes[m_nLane];
        h = (h << 4) + p[i];
        const DWORD g = h & 0xF0000000;
        // Clears the top nibble so that the next shift loses nothing: 0x0ABCDEF1 with byte 0x20
        // gives 0xABCDEF30, which folds to 0x0BCDEF90.
        if (g != 0)
            h = h ^ (g >> 24) ^ g;
        m_nLane = (m_nLane + 1) % 4;
    }
}

CString CUxStreamChecksum::Text() const
{
    CString s;
    for (int lane = 0; lane < 4; lane++)
        for (int b = 3; b >= 0; b--)
        {
            CString part;
            part.Format("%02X", (unsigned)((m_lanes[lane] >> (8 * b)) & 0xFF));
            if (!s.IsEmpty())
                s += ' ';
            s += part;
        }
    return s;
}
