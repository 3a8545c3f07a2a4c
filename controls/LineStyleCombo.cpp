// The line-style combo box.
#include "controls/LineStyleCombo.h"
#include <new>
#include <string.h>

// Fills, selects, measures and paints a combo box whose item data is the address of a heap record.
// AddItem hands a copy of a record to the box and DeleteItem frees it when the box drops the item;
// GetItem turns an index back into the record for the selection methods. FillStandardItems and
// DrawItem share the mode, which tells them whether nValue is a width, a colour or a pen style, so
// it has to be set before filling.
IMPLEMENT_DYNAMIC(CLineStyleCombo, CComboBox)

namespace {

// Black has to stay first, because GetStandardColour falls back to entry 0 for an index out of
// range. The user slots are null, so SelectByPointer(NULL) finds the first of these once they are
// added.
const LineStyleComboItem kColours[] = {
    {RGB(0, 0, 0), "黑色", NULL},          {RGB(0, 0, 255), "蓝色", NULL},
    {RGB(0, 255, 255), "藏青色", NULL},    {RGB(0, 255, 0), "绿色", NULL},
    {RGB(255, 0, 255), "粉红色", NULL},    {RGB(255, 0, 0), "红色", NULL},
    {RGB(255, 255, 0), "黄色", NULL},      {RGB(255, 255, 255), "白色", NULL},
    {RGB(0, 0, 128), "深蓝色", NULL},      {RGB(0, 128, 128), "深青色", NULL},
    {RGB(0, 128, 0), "深绿色", NULL},      {RGB(128, 0, 128), "深粉红色", NULL},
    {RGB(128, 0, 0), "深红色", NULL},      {RGB(128, 128, 0), "褐色", NULL},
    {RGB(128, 128, 128), "灰色", NULL},    {RGB(192, 192, 192), "亮灰色", NULL},
};

const COLORREF kSelectionFrame = RGB(0, 125, 250);

const int kPenStyles[] = {PS_SOLID, PS_DOT, PS_DASH, PS_DASHDOT, PS_DASHDOTDOT};

} // namespace

CLineStyleCombo::CLineStyleCombo() : m_nMode(LINE_COMBO_WIDTHS)
{
}

CLineStyleCombo::~CLineStyleCombo()
{
}

int CLineStyleCombo::GetStandardColourCount()
{
    return (int)(sizeof(kColours) / sizeof(kColours[0]));
}

const LineStyleComboItem& CLineStyleCombo::GetStandardColour(int i)
{
    return kColours[i < 0 || i >= GetStandardColourCount() ? 0 : i];
}

int CLineStyleCombo::AddItem(const LineStyleComboItem& item)
{
    // The box stores the pointer itself, so the record must outlive the caller's item, which
    // FillStandardItems reuses for one value after another.
    LineStyleComboItem* pCopy = new (std::nothrow) LineStyleComboItem(item);
    if (pCopy == NULL)
        return CB_ERRSPACE;
    // A name that fills all 32 bytes is cut to 31, since DrawTextA with length -1 reads up to the
    // NUL.
    pCopy->szText[sizeof(pCopy->szText) - 1] = '\0';
    const int nIndex = (int)::SendMessage(m_hWnd, CB_ADDSTRING, 0, (LPARAM)pCopy);
    // On a negative result no item took the pointer, so DeleteItem will not run for it and the
    // copy is freed here.
    if (nIndex < 0)
        delete pCopy;
    return nIndex;
}

// Appends to what the box already holds, so a second call lists the values twice.
void CLineStyleCombo::FillStandardItems()
{
    LineStyleComboItem item;
    // Widths and styles keep this empty text, which makes DrawItem stretch their sample over the
    // whole row.
    memset(&item, 0, sizeof(item));
    switch (m_nMode)
    {
    case LINE_COMBO_WIDTHS:
        for (int nWidth = 1; nWidth <= 7; nWidth++)
        {
            item.nValue = nWidth;
            AddItem(item);
        }
        break;
    case LINE_COMBO_STYLES:
        for (int nStyle : kPenStyles)
        {
            item.nValue = nStyle;
            AddItem(item);
        }
        break;
    default:
        for (const LineStyleComboItem& colour : kColours)
            AddItem(colour);
        break;
    }
}

const LineStyleComboItem* CLineStyleCombo::GetItem(int nIndex) const
{
    // The -1 that GetCurSel gives without a selection ends here as null, which is how
    // GetSelectedValue notices it.
    if (m_hWnd == NULL || nIndex < 0 || nIndex >= GetCount())
        return NULL;
    const DWORD_PTR dwData = GetItemData(nIndex);
    return dwData == (DWORD_PTR)CB_ERR ? NULL : (const LineStyleComboItem*)dwData;
}

int CLineStyleCombo::SelectByValue(long nValue)
{
    int nFound = -1;
    const int nCount = GetCount();
    for (int i = 0; i < nCount && nFound < 0; i++)
    {
        const LineStyleComboItem* pItem = GetItem(i);
        if (pItem != NULL && pItem->nValue == nValue)
            nFound = i;
    }
    // With nothing found this passes -1, which clears any earlier selection.
    SetCurSel(nFound);
    return nFound;
}

int CLineStyleCombo::SelectByValue(const LineStyleComboItem& item)
{
    return SelectByValue(item.nValue);
}

int CLineStyleCombo::SelectByPointer(const void* p)
{
    int nFound = -1;
    const int nCount = GetCount();
    for (int i = 0; i < nCount && nFound < 0; i++)
    {
        const LineStyleComboItem* pItem = GetItem(i);
        if (pItem != NULL && pItem->pUser == p)
            nFound = i;
    }
    SetCurSel(nFound);
    return nFound;
}

BOOL CLineStyleCombo::GetSelectedValue(long* pnValue) const
{
    const LineStyleComboItem* pItem = GetItem(GetCurSel());
    if (pItem == NULL)
        return FALSE;
    *pnValue = pItem->nValue;
    return TRUE;
}

// Orders by number, not by name; a sorted box asks this while placing an item. Comparing instead
// of subtracting keeps far-apart values from overflowing.
int CLineStyleCombo::CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct)
{
    const LineStyleComboItem* p1 = (const LineStyleComboItem*)lpCompareItemStruct->itemData1;
    const LineStyleComboItem* p2 = (const LineStyleComboItem*)lpCompareItemStruct->itemData2;
    const long n1 = p1 != NULL ? p1->nValue : 0;
    const long n2 = p2 != NULL ? p2->nValue : 0;
    return n1 < n2 ? -1 : n1 > n2 ? 1 : 0;
}

void CLineStyleCombo::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    HDC hDC = ::GetDC(m_hWnd);
    HGDIOBJ hOld = ::SelectObject(hDC, (HGDIOBJ)::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
    TEXTMETRIC tm;
    memset(&tm, 0, sizeof(tm));
    ::GetTextMetrics(hDC, &tm);
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(m_hWnd, hDC);
    lpMeasureItemStruct->itemHeight = (UINT)(tm.tmHeight + tm.tmExternalLeading);
}

void CLineStyleCombo::DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    delete (LineStyleComboItem*)lpDeleteItemStruct->itemData;
    lpDeleteItemStruct->itemData = 0;
}

void CLineStyleCombo::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const LineStyleComboItem* pItem = (const LineStyleComboItem*)lpDrawItemStruct->itemData;
    // An empty box can still ask for painting, with itemID -1 and no record to read.
    if ((int)lpDrawItemStruct->itemID < 0 || pItem == NULL || pItem == (const void*)(DWORD_PTR)CB_ERR)
        return;
    HDC hDC = lpDrawItemStruct->hDC;
    const CRect rc(lpDrawItemStruct->rcItem);
    const int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    const BOOL bText = pItem->szText[0] != '\0';
    // In a row 16 high a named sample is 14 wide, from x 1 to 15, and the name starts at x 16.
    // Without a name the sample takes the row's width less 2.
    const int cxSample = bText ? rc.Height() - 2 : rc.Width() - 2;
    const UINT nAction = lpDrawItemStruct->itemAction;
    if (nAction & ODA_DRAWENTIRE)
    {
        // the sample sits on the window's own background
        HBRUSH hBack = ::CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
        ::FillRect(hDC, &rc, hBack);
        ::DeleteObject(hBack);
    }
    switch (m_nMode)
    {
    case LINE_COMBO_WIDTHS:
    {
        const int cy = pItem->nValue > 1 ? (int)pItem->nValue : 1;
        // Centres the bar: width 7 in a row 16 high gives top 4 and bottom 11.
        const int top = rc.top + (rc.Height() - cy) / 2;
        RECT bar = {rc.left + 1, top, rc.left + 1 + cxSample, top + cy};
        ::FillRect(hDC, &bar, (HBRUSH)::GetStockObject(BLACK_BRUSH));
        break;
    }
    case LINE_COMBO_COLOURS:
    {
        RECT patch = {rc.left + 1, rc.top + 1, rc.left + 1 + cxSample, rc.bottom - 1};
        HBRUSH hBrush = ::CreateSolidBrush((COLORREF)pItem->nValue);
        ::FillRect(hDC, &patch, hBrush);
        ::DeleteObject(hBrush);
        break;
    }
    default:
    {
        // The pen stays 1 wide because CreatePen keeps dotted and dashed styles only up to that
        // width.
        HPEN hPen = ::CreatePen((int)pItem->nValue, 1, RGB(0, 0, 0));
        HGDIOBJ hOld = ::SelectObject(hDC, hPen);
        const int y = rc.top + rc.Height() / 2;
        ::MoveToEx(hDC, rc.left + 1, y, NULL);
        ::LineTo(hDC, rc.left + 1 + cxSample, y);
        ::SelectObject(hDC, hOld);
        ::DeleteObject(hPen);
        break;
    }
    }
    if (bText)
    {
        HGDIOBJ hOldFont = ::SelectObject(hDC, (HGDIOBJ)::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
        const COLORREF crOld = ::SetTextColor(hDC, ::GetSysColor(COLOR_WINDOWTEXT));
        RECT text = {rc.left + rc.Height(), rc.top, rc.right, rc.bottom};
        ::DrawTextA(hDC, pItem->szText, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
        ::SetTextColor(hDC, crOld);
        ::SelectObject(hDC, hOldFont);
    }
    const BOOL bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    // The frame comes after the sample and the text so that it lies on top; a pure focus change
    // leaves it alone.
    if (bSelected && (nAction & (ODA_DRAWENTIRE | ODA_SELECT)))
    {
        HBRUSH hFrame = ::CreateSolidBrush(kSelectionFrame);
        ::FrameRect(hDC, &rc, hFrame);
        ::DeleteObject(hFrame);
    }
    else if (!bSelected && (nAction & ODA_SELECT))
    {
        ::FrameRect(hDC, &rc, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    }
    ::SetBkMode(hDC, nOldMode);
}
