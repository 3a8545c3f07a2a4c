// The report list with coloured cells.
#include "controls/ColorListCtrl.h"
#include "fw/PaintDC.h"
#include "fw/ClientDC.h"

#include <algorithm>
#include <new>

// Draws a report list's cells from its own records. An item inserted here gets a heap-allocated
// row of cells, and the pointer to it sits in the item data, so callers must not use that data for
// anything else. Texts stay in the list view; colours, image index and flags live in the records.
// The public setters that change a cell's look store the value and repaint at once, and custom
// draw then reads the record back. A row has to be freed while its item still exists, which both
// delete methods and the destroy handler see to.
BEGIN_MESSAGE_MAP(CColorListCtrl, CListCtrl)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_HSCROLL()
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
    ON_NOTIFY_REFLECT_EX(NM_CLICK, OnClickReflect)
    ON_NOTIFY_REFLECT_EX(LVN_COLUMNCLICK, OnClickReflect)
END_MESSAGE_MAP()

namespace {

const char* const kEmptyHint = "请选择显示记录.";
// The order is fixed: ReadColors picks the grey text, window and window text colours by their
// positions 6, 9 and 10, and the length must match m_crSys.
const int kSysColors[11] = {COLOR_BTNFACE, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_BTNFACE,
                            COLOR_BTNSHADOW, COLOR_BTNTEXT, COLOR_GRAYTEXT, COLOR_HIGHLIGHT,
                            COLOR_HIGHLIGHTTEXT, COLOR_WINDOW, COLOR_WINDOWTEXT};

} // namespace

CColorListCtrl::CColorListCtrl() : m_bHeaderSubclassed(FALSE)
{
    ReadColors();
}

CColorListCtrl::~CColorListCtrl() {}

void CColorListCtrl::ReadColors()
{
    for (int i = 0; i < 11; ++i)
        m_crSys[i] = ::GetSysColor(kSysColors[i]);
    m_crGray = m_crSys[6];
    m_crBack = m_crSys[9];
    m_crText = m_crSys[10];
}

void CColorListCtrl::OnSysColorChange()
{
    CListCtrl::OnSysColorChange();
    // Only the defaults change here. Cells hold copies of their colours, so rows inserted earlier
    // keep the ones they were given.
    ReadColors();
}

// Called from both PreSubclassWindow and OnCreate. A list being created has no header until the
// base class has handled WM_CREATE, while one from a dialog template has already passed that
// message; the flag keeps the second call from subclassing again.
void CColorListCtrl::SubclassHeader()
{
    if (m_bHeaderSubclassed || m_hWnd == NULL)
        return;
    HWND hHeader = (HWND)SendMessage(LVM_GETHEADER);
    if (hHeader != NULL && m_header.SubclassWindow(hHeader))
        m_bHeaderSubclassed = TRUE;
}

void CColorListCtrl::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
    SubclassHeader();
}

int CColorListCtrl::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CListCtrl::OnCreate(lpcs) == -1)
        return -1;
    SubclassHeader();
    return 0;
}

int CColorListCtrl::GetColumnCount()
{
    HWND hHeader = (HWND)SendMessage(LVM_GETHEADER);
    return hHeader != NULL ? (int)::SendMessage(hHeader, HDM_GETITEMCOUNT, 0, 0) : 0;
}

// --- Rows ----------------------------------------------------------------------

int CColorListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, COLORREF crText, COLORREF crBack)
{
    if (nItem < 0)
        return -1;
    // The row stays owned by this method until SetItemData hands it to the item, so each failure
    // before that deletes it and returns a negative index.
    ColorListRow* pRow = new (std::nothrow) ColorListRow;
    if (pRow == NULL)
        return -1;
    try
    {
        // The row gets one cell per column existing now, and at least one, because cell 0 also
        // carries the state of the whole row. A column added later has no cell in this row, so
        // GetCell gives null there and DrawCell falls back to the list's colours.
        ListCellRecord init = {1, 0, -1, m_crText, m_crBack, 0};
        pRow->cells.assign(std::max(GetColumnCount(), 1), init);
    }
    catch (const std::bad_alloc&)
    {
        delete pRow;
        return -1;
    }
    // The caller's colours apply to the first column only; the other cells start with the list's.
    pRow->cells[0].crText = crText;
    pRow->cells[0].crBack = crBack;
    pRow->cells[0].nImage = -1;
    const int nIndex = CListCtrl::InsertItem(nItem, lpszItem);
    if (nIndex < 0)
    {
        delete pRow;
        return nIndex;
    }
    // The index returned by the control is used, not nItem, since the control may place the item
    // elsewhere. Until this line the item has no row, which DrawCell tolerates.
    SetItemData(nIndex, (DWORD_PTR)pRow);
    return nIndex;
}

int CColorListCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
    return InsertItem(nItem, lpszItem, m_crText, m_crBack);
}

// Takes over position, text and image only. The image index goes into the cell record, from which
// DrawCell draws it, and lParam is not used because the item data holds the row.
int CColorListCtrl::InsertItem(const LVITEM* pItem)
{
    if (pItem == NULL)
        return -1;
    const int nIndex = InsertItem(pItem->iItem, (pItem->mask & LVIF_TEXT) ? pItem->pszText : "");
    if (nIndex >= 0 && (pItem->mask & LVIF_IMAGE))
        RowOf(nIndex)->cells[0].nImage = pItem->iImage;
    return nIndex;
}

ColorListRow* CColorListCtrl::RowOf(int nRow)
{
    if (nRow < 0 || nRow >= GetItemCount())
        return NULL;
    return (ColorListRow*)GetItemData(nRow);
}

void CColorListCtrl::FreeRow(int nItem)
{
    ColorListRow* pRow = (ColorListRow*)GetItemData(nItem);
    if (pRow != NULL)
    {
        // Cleared before the delete, so that a lookup or repaint before the item itself is removed
        // finds no row instead of a dangling pointer.
        SetItemData(nItem, 0);
        delete pRow;
    }
}

BOOL CColorListCtrl::DeleteItem(int nItem)
{
    if (nItem < 0 || nItem >= GetItemCount())
        return FALSE;
    FreeRow(nItem);
    return CListCtrl::DeleteItem(nItem);
}

BOOL CColorListCtrl::DeleteAllItems()
{
    const int nCount = GetItemCount();
    for (int i = 0; i < nCount; ++i)
        FreeRow(i);
    return CListCtrl::DeleteAllItems();
}

// The items still exist when WM_DESTROY arrives, so their rows can still be reached through the
// item data; this is the last chance to free them.
void CColorListCtrl::OnDestroy()
{
    const int nCount = GetItemCount();
    for (int i = 0; i < nCount; ++i)
        FreeRow(i);
    CListCtrl::OnDestroy();
}

// Checks the column against the present header first and then against the row's own cells, which
// may be fewer.
ListCellRecord* CColorListCtrl::GetCell(int nRow, int nColumn)
{
    if (nColumn < 0 || nColumn >= GetColumnCount())
        return NULL;
    ColorListRow* pRow = RowOf(nRow);
    return pRow != NULL ? pRow->Cell(nColumn) : NULL;
}

// --- Cells -----------------------------------------------------------------------

void CColorListCtrl::RepaintCell(int nRow, int nColumn)
{
    CRect rc;
    if (GetCellRect(nRow, nColumn, LVIR_BOUNDS, &rc))
    {
        InvalidateRect(rc, TRUE);
        UpdateWindow();
    }
}

void CColorListCtrl::RepaintRow(int nRow)
{
    CRect rc;
    if (GetItemRect(nRow, rc, LVIR_BOUNDS))
    {
        InvalidateRect(rc, TRUE);
        UpdateWindow();
    }
}

BOOL CColorListCtrl::SetItemText(int nRow, int nColumn, LPCTSTR lpszText)
{
    if (nRow < 0 || nRow >= GetItemCount() || nColumn < 0 || nColumn >= GetColumnCount())
        return FALSE;
    if (!CListCtrl::SetItemText(nRow, nColumn, lpszText))
        return FALSE;
    RepaintCell(nRow, nColumn);
    return TRUE;
}

// Stores the colours without repainting, so a caller has to follow up with something that
// repaints, as the coloured text setters do.
bool CColorListCtrl::SetCellColors(int nRow, int nColumn, COLORREF crText, COLORREF crBack)
{
    ListCellRecord* pCell = GetCell(nRow, nColumn);
    if (pCell == NULL)
        return false;
    pCell->crText = crText == (COLORREF)-1 ? m_crText : crText;
    pCell->crBack = crBack == (COLORREF)-1 ? m_crBack : crBack;
    return true;
}

BOOL CColorListCtrl::SetItemText(int nRow, int nColumn, LPCTSTR lpszText, COLORREF crText, COLORREF crBack)
{
    // Colours go first because SetItemText repaints immediately and would otherwise show the old
    // ones. If the cell is missing, the text is left untouched.
    return SetCellColors(nRow, nColumn, crText, crBack) && SetItemText(nRow, nColumn, lpszText);
}

BOOL CColorListCtrl::SetItemTextNumber(int nRow, int nColumn, float fValue, int nDecimals)
{
    // Builds the format at run time: 2 decimals give "%.2f", so 3.14159 becomes "3.14"; 0 decimals
    // give "%.f", so 2.7 becomes "3".
    CString strFormat = "%";
    if (nDecimals != 0)
    {
        CString strPart;
        strPart.Format(".%d", nDecimals);
        strFormat += strPart + "f";
    }
    else
        strFormat += ".f";
    CString strText;
    strText.Format(strFormat, (double)fValue);
    return SetItemText(nRow, nColumn, strText);
}

BOOL CColorListCtrl::SetItemTextNumber(int nRow, int nColumn, float fValue, int nDecimals, COLORREF crText,
                                       COLORREF crBack)
{
    return SetCellColors(nRow, nColumn, crText, crBack) && SetItemTextNumber(nRow, nColumn, fValue, nDecimals);
}

// A negative index removes the image, as DrawCell draws only from 0 upwards.
BOOL CColorListCtrl::SetItemImage(int nRow, int nColumn, int nImage)
{
    return ChangeCell(nRow, nColumn, [&](ListCellRecord& cell) { cell.nImage = nImage; });
}

BOOL CColorListCtrl::SetItemBold(int nRow, int nColumn, BOOL bBold)
{
    return ChangeCell(nRow, nColumn, [&](ListCellRecord& cell) { cell.bBold = bBold ? 1 : 0; });
}

// The colour is stored as given; -1 does not stand for the list's colour here, unlike in
// SetCellColors.
BOOL CColorListCtrl::SetItemTextColor(int nRow, int nColumn, COLORREF crText)
{
    return ChangeCell(nRow, nColumn, [&](ListCellRecord& cell) { cell.crText = crText; });
}

BOOL CColorListCtrl::SetItemBkColor(int nRow, int nColumn, COLORREF crBack)
{
    return ChangeCell(nRow, nColumn, [&](ListCellRecord& cell) { cell.crBack = crBack; });
}

// The enabled flag of cell 0 speaks for the whole row: DrawCell greys the text of all its columns
// by it, hence the repaint of the full row.
BOOL CColorListCtrl::SetRowEnabled(int nRow, BOOL bEnabled)
{
    ListCellRecord* pCell = GetCell(nRow, 0);
    if (pCell == NULL)
        return FALSE;
    pCell->bEnabled = bEnabled ? 1 : 0;
    RepaintRow(nRow);
    return TRUE;
}

// Kept in cell 0 as well, but never drawn, so nothing is repainted.
BOOL CColorListCtrl::SetRowUserValue(int nRow, LONG nValue)
{
    ListCellRecord* pCell = GetCell(nRow, 0);
    if (pCell == NULL)
        return FALSE;
    pCell->nUserValue = nValue;
    return TRUE;
}

BOOL CColorListCtrl::GetItemBold(int nRow, int nColumn)
{
    ListCellRecord* pCell = GetCell(nRow, nColumn);
    return pCell != NULL ? pCell->bBold : 0;
}

// A row that does not exist reads as disabled.
BOOL CColorListCtrl::GetRowEnabled(int nRow)
{
    ListCellRecord* pCell = GetCell(nRow, 0);
    return pCell != NULL ? pCell->bEnabled : 0;
}

LONG CColorListCtrl::GetRowUserValue(int nRow)
{
    ListCellRecord* pCell = GetCell(nRow, 0);
    return pCell != NULL ? pCell->nUserValue : 0;
}

BOOL CColorListCtrl::GetCellRect(int nRow, int nColumn, int nCode, RECT* pRect)
{
    CRect rc;
    if (!GetSubItemRect(nRow, nColumn, nCode, rc))
        return FALSE;
    // For column 0 the list view reports the bounds of the whole row, so the right edge is cut
    // back to where column 1 starts. With columns 100 and 80 wide, 0 to 180 becomes 0 to 100. A
    // single column needs no cut.
    if (nColumn == 0 && GetColumnCount() >= 2)
    {
        CRect rcNext;
        if (GetSubItemRect(nRow, 1, nCode, rcNext))
            rc.right = rcNext.left;
    }
    *pRect = rc;
    return TRUE;
}

void CColorListCtrl::SelectRow(int nRow)
{
    SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

int CColorListCtrl::GetFirstSelected() const
{
    // The search starts before the first item; the result is -1 when nothing is selected.
    return (int)::SendMessage(m_hWnd, LVM_GETNEXTITEM, (WPARAM)-1, MAKELPARAM(LVNI_SELECTED, 0));
}

// --- Notifications and painting ----------------------------------------------------

BOOL CColorListCtrl::OnClickReflect(NMHDR*, LRESULT*)
{
    return FALSE;   // the parent gets it too
}

void CColorListCtrl::OnHScroll(UINT, UINT, CScrollBar*)
{
    // The list scrolls first, so the owner is told when the new position already holds.
    // SendMessage returns only after the owner has handled it, which lets the header live on the
    // stack.
    Default();
    CWnd* pOwner = GetOwner();
    if (pOwner == NULL)
        pOwner = GetParent();
    if (pOwner == NULL)
        return;
    NMHDR nm;
    nm.hwndFrom = m_hWnd;
    nm.idFrom = GetDlgCtrlID();
    nm.code = CLCN_HSCROLL;
    pOwner->SendMessage(WM_NOTIFY, nm.idFrom, (LPARAM)&nm);
}

void CColorListCtrl::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMLVCUSTOMDRAW* pDraw = (NMLVCUSTOMDRAW*)pNMHDR;
    switch (pDraw->nmcd.dwDrawStage)
    {
    // Asks for a further notification at each level, from the list to its items and from an item
    // to its cells; without both answers DrawCell would not be reached.
    case CDDS_PREPAINT:
    case CDDS_ITEMPREPAINT:
        *pResult = CDRF_NOTIFYSUBITEMDRAW;
        return;
    // The cell is painted completely here, so the control's own drawing is skipped.
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        DrawCell(pDraw);
        *pResult = CDRF_SKIPDEFAULT;
        return;
    default:
        *pResult = CDRF_DODEFAULT;
        return;
    }
}

void CColorListCtrl::DrawCell(NMLVCUSTOMDRAW* pDraw)
{
    const int nRow = (int)pDraw->nmcd.dwItemSpec;
    const int nColumn = pDraw->iSubItem;
    COLORREF crBack = m_crBack, crText = m_crText;
    ColorListRow* pRow = RowOf(nRow);
    ListCellRecord* pCell = pRow != NULL ? pRow->Cell(nColumn) : NULL;
    if (pCell != NULL)
    {
        crBack = pCell->crBack;
        crText = pCell->crText;
    }
    // Disabling overrides the cell's own text colour but leaves its background.
    if (pRow != NULL && !pRow->cells.empty() && !pRow->cells[0].bEnabled)
        crText = m_crGray;
    pDraw->clrText = crText;
    pDraw->clrTextBk = crBack;

    CDC* pDC = CDC::FromHandle(pDraw->nmcd.hdc);
    CRect rcCell;
    if (!GetCellRect(nRow, nColumn, LVIR_BOUNDS, &rcCell))
        return;
    pDC->FillSolidRect(rcCell, crBack);

    CRect rcText = rcCell;
    const int nSpacing = m_header.GetSpacing();
    HIMAGELIST hImages = (HIMAGELIST)SendMessage(LVM_GETIMAGELIST, LVSIL_SMALL);
    // Once the list has a small image list, room is kept at the right of each cell, with or
    // without an image. With a cell from 0 to 100, spacing 4 and a 16 wide image, the image covers
    // 80 to 96 and the text ends at 80; without an image the text ends at 88.
    if (hImages != NULL)
    {
        const int nImage = pCell != NULL ? pCell->nImage : -1;
        if (nImage >= 0)
        {
            int cx = 0, cy = 0;
            ::ImageList_GetIconSize(hImages, &cx, &cy);
            CRect rcImage = rcCell;
            rcImage.right -= nSpacing;
            rcImage.left = std::max(rcCell.left, rcImage.right - cx);
            // The image's transparent parts are filled with the cell's background. The image list
            // keeps this setting between draws, so the old colour is put back afterwards.
            const COLORREF crOld = ::ImageList_SetBkColor(hImages, crBack);
            const int nSaved = pDC->SaveDC();
            // In a column narrower than the image, the image would start left of the cell and
            // spill into its neighbour. RestoreDC lifts the clipping again.
            pDC->IntersectClipRect(rcCell);
            ::ImageList_Draw(hImages, nImage, pDC->m_hDC, rcImage.right - cx, rcCell.top + (rcCell.Height() - cy) / 2,
                             ILD_NORMAL);
            pDC->RestoreDC(nSaved);
            ::ImageList_SetBkColor(hImages, crOld);
            rcText.right -= cx + nSpacing;
        }
        else
            rcText.right -= nSpacing + 8;
    }
    // Keeps the text clear of the dotted rule: in a cell from 0 to 18 the text ends at 16 and the
    // rule is drawn at 17.
    rcText.bottom -= 2;
    pDC->FillSolidRect(rcText, crBack);

    const CString strText = GetItemText(nRow, nColumn);
    if (!strText.IsEmpty())
    {
        UINT nAlign = DT_LEFT;
        HWND hHeader = (HWND)SendMessage(LVM_GETHEADER);
        HDITEMA hdi = {};
        hdi.mask = HDI_FORMAT;
        // The text follows the alignment of its column header and stays left-aligned if the header
        // cannot be asked.
        if (hHeader != NULL && ::SendMessage(hHeader, HDM_GETITEMA, nColumn, (LPARAM)&hdi))
        {
            if ((hdi.fmt & HDF_JUSTIFYMASK) == HDF_CENTER)
                nAlign = DT_CENTER;
            else if ((hdi.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT)
                nAlign = DT_RIGHT;
        }
        const int nOldMode = pDC->SetBkMode(TRANSPARENT);
        const COLORREF crOldText = pDC->SetTextColor(crText);
        CFont fontBold;
        HGDIOBJ hOldFont = NULL;
        if (pCell != NULL && pCell->bBold)
        {
            // The bold font is derived from the one selected in the DC, so face and size stay the
            // same. If that fails, the text is drawn in the normal weight.
            LOGFONTA lf;
            HGDIOBJ hCur = ::GetCurrentObject(pDC->m_hDC, OBJ_FONT);
            if (::GetObjectA(hCur, sizeof(lf), &lf))
            {
                lf.lfWeight = FW_BOLD;
                if (fontBold.CreateFontIndirect(&lf))
                    hOldFont = ::SelectObject(pDC->m_hDC, fontBold.m_hObject);
            }
        }
        pDC->DrawText(strText, rcText, DT_VCENTER | DT_SINGLELINE | nAlign);
        // The bold font must leave the DC before fontBold is destroyed at the end of this block.
        if (hOldFont != NULL)
            ::SelectObject(pDC->m_hDC, hOldFont);
        pDC->SetTextColor(crOldText);
        pDC->SetBkMode(nOldMode);
    }

    // Rows count from 0, so the odd ones are the second, fourth and so on. The rule spans the full
    // client width and waits for the last column, because the background fill of a cell drawn
    // later would erase its part.
    if (nColumn == GetColumnCount() - 1 && (nRow % 2) == 1)
    {
        CRect rcClient;
        GetClientRect(rcClient);
        CPen pen;
        pen.CreatePen(PS_DOT, 1, RGB(10, 0, 255));
        CPen* pOld = pDC->SelectObject(&pen);
        pDC->MoveTo(rcClient.left, rcText.bottom + 1);
        pDC->LineTo(rcClient.right, rcText.bottom + 1);
        pDC->SelectObject(pOld);
    }
}

void CColorListCtrl::OnPaint()
{
    // The list paints itself and validates its window first; the hint then goes on top through a
    // client DC.
    Default();
    if (GetItemCount() != 0)
        return;
    CClientDC dc(this);
    CRect rc;
    GetClientRect(rc);
    HWND hHeader = (HWND)SendMessage(LVM_GETHEADER);
    CRect rcHeaderItem(0, 0, 0, 0);
    if (hHeader != NULL && ::SendMessage(hHeader, HDM_GETITEMRECT, 0, (LPARAM)&rcHeaderItem))
    {
        CRect rcHeader;
        ::GetWindowRect(hHeader, &rcHeader);
        ScreenToClient(&rcHeader);
        // The hint starts 10 pixels below the header: a header at 0 with items 24 high gives 34.
        // Without any column there is no item rectangle, and the 10 pixels count from the client
        // top.
        rc.top = rcHeader.top + rcHeaderItem.bottom + 10;
    }
    else
        rc.top += 10;
    dc.FillSolidRect(rc, m_crBack);
    HGDIOBJ hOldFont = ::SelectObject(dc.m_hDC, ::GetStockObject(ANSI_VAR_FONT));
    dc.SetTextColor(m_crText);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(kEmptyHint, rc, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP);
    ::SelectObject(dc.m_hDC, hOldFont);
}
