// The in-memory dialog template of the do-not-show-again box.
#include "controls/MessageBoxTemplate.h"
#include "controls/GbkText.h"

#include <algorithm>
#include <new>

namespace {

// Turns a dialog laid out in pixels into the WORD stream that Windows accepts as an in-memory
// template. AddItem stores the controls; Build then writes the header, the caption and the items
// in the order they were added. Build only reads the stored layout, so it can be repeated, and it
// leaves an empty stream when memory runs out.
void AppendText(std::vector<WORD>& out, LPCSTR psz)
{
    const int nChars = ::MultiByteToWideChar(CP_ACP, 0, psz, -1, NULL, 0);
    std::vector<WCHAR> wide(nChars > 0 ? nChars : 1, 0);
    if (nChars > 0)
        ::MultiByteToWideChar(CP_ACP, 0, psz, -1, wide.data(), nChars);
    for (WCHAR ch : wide)
        out.push_back((WORD)ch);
    if (nChars <= 0)
        out.push_back(0);
}

void AlignToDword(std::vector<WORD>& out)
{
    // Each item must start on a DWORD boundary: 11 header words plus a three-character caption and
    // its zero make 15, so one zero word moves the first item to index 16.
    if (out.size() % 2 != 0)
        out.push_back(0);
}

void AppendDword(std::vector<WORD>& out, DWORD dw)
{
    // Low word first, as a DWORD lies in memory.
    out.push_back(LOWORD(dw));
    out.push_back(HIWORD(dw));
}

} // namespace

bool MessageBoxTemplate::AddItem(DWORD dwStyle, const RECT& rcPixels, WORD nId, WORD nKind, LPCSTR lpszText)
{
    if (m_items.size() >= MAX_ITEMS)
        return false;
    Item item;
    item.dwStyle = dwStyle;
    item.rcPixels = rcPixels;
    item.nId = nId;
    item.nKind = nKind;
    LPCSTR psz = lpszText != NULL ? lpszText : "";
    item.strText = CString(psz, GbkCutLength(psz, MAX_TEXT));
    m_items.push_back(item);
    return true;
}

void MessageBoxTemplate::PixelsToDialogUnits(const RECT& rc, short& x, short& y, short& cx, short& cy)
{
    const LONG nUnits = ::GetDialogBaseUnits();
    const int nX = std::max(1, (int)LOWORD(nUnits));
    const int nY = std::max(1, (int)HIWORD(nUnits));
    // With base units of 8 by 16, 200 x 160 pixels become 100 x 80 units; fractions are dropped.
    x = (short)(rc.left * 4 / nX);
    y = (short)(rc.top * 8 / nY);
    cx = (short)((rc.right - rc.left) * 4 / nX);
    cy = (short)((rc.bottom - rc.top) * 8 / nY);
}

bool MessageBoxTemplate::Build(LPCSTR lpszCaption, std::vector<WORD>& out) const
{
    try
    {
        out.clear();
        out.reserve(256 + m_items.size() * 64);
        short x, y, cx, cy;
        // Only the size is used; the position is written as zero below.
        PixelsToDialogUnits(m_rcDialog, x, y, cx, cy);
        AppendDword(out, m_dwStyle);
        AppendDword(out, 0);   // extended style
        out.push_back((WORD)m_items.size());
        out.push_back(0);      // x
        out.push_back(0);      // y
        out.push_back((WORD)cx);
        out.push_back((WORD)cy);
        out.push_back(0);      // no menu
        out.push_back(0);      // default class
        AppendText(out, lpszCaption != NULL ? lpszCaption : "");
        for (const Item& item : m_items)
        {
            AlignToDword(out);
            PixelsToDialogUnits(item.rcPixels, x, y, cx, cy);
            AppendDword(out, item.dwStyle);
            AppendDword(out, 0);
            out.push_back((WORD)x);
            out.push_back((WORD)y);
            out.push_back((WORD)cx);
            out.push_back((WORD)cy);
            out.push_back(item.nId);
            // 0xFFFF announces that the next word is a predefined class atom, not a class name.
            out.push_back(0xFFFF);
            out.push_back(item.nKind);
            AppendText(out, item.strText);
            out.push_back(0);   // no creation data
        }
        return true;
    }
    catch (const std::bad_alloc&)
    {
        out.clear();
        return false;
    }
}
