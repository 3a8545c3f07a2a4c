// The owner-drawn settings list box.
#include "controls/KqListBox.h"
#include "controls/KitPageLink.h"
#include "controls/DisplayColors.h"
#include "base/RegisteredMessages.h"
#include "fw/ColorDialog.h"
#include "fw/FontDialog.h"
#include "fw/PaintDC.h"
#include "fw/View.h"

BEGIN_MESSAGE_MAP(CKqListBox, CListBox)
    ON_CONTROL_REFLECT_EX(LBN_SELCHANGE, OnSelChange)
    ON_CONTROL_REFLECT_EX(LBN_DBLCLK, OnDblClk)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_KILLFOCUS()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_MESSAGE(KQLBM_PALETTE_COLOR, OnPaletteColor)
    ON_MESSAGE(KQLBM_PALETTE_NONE, OnPaletteNone)
    ON_MESSAGE(KQLBM_PALETTE_MORE, OnPaletteMore)
    ON_MESSAGE(KQLBM_PALETTE_LINESTYLE, OnPaletteLineStyle)
    ON_MESSAGE(KQLBM_SELCHANGE, OnSetColor)
    ON_MESSAGE(KQLBM_SETCOLOR4, OnSetColor)
    ON_MESSAGE(KQLBM_SETCOLOR5, OnSetColor)
    ON_MESSAGE(KQLBM_FREEITEMS, OnFreeItems)
END_MESSAGE_MAP()

namespace {

const UINT kFinanceCommand = 30019;
const WPARAM kDragChoiceText = 4102;

// These rows have no box, button or colour field on the left; LeftPartWidth and DrawItem rely on
// this, and OnKeyDown gives them their own key handling.
bool IsTextOnly(BYTE nKind)
{
    return nKind == KQLB_INFO || nKind == KQLB_FINANCE;
}

// For these kinds the left part is a push button, or a check box when an option row has sub-kind
// 1. crColor is not used as their fill colour.
bool IsButtonKind(BYTE nKind)
{
    return nKind == KQLB_FONT || nKind == KQLB_OPTION;
}

} // namespace

CKqListBox::CKqListBox() : m_ppHolder(NULL), m_pPalette(NULL), m_bInClick(false), m_ptClick(0, 0)
{
    BuildCheckImages();
}

CKqListBox::~CKqListBox()
{
    ClosePalette();
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
        delete (KqListBoxItem*)m_items[i];
    m_items.RemoveAll();
}

// Fills the image list that DrawItem uses for option rows. The bitmap resource is a strip of
// 16-pixel images with red as the transparent colour; if it is absent or cannot be loaded, two
// images are drawn in its place.
void CKqListBox::BuildCheckImages()
{
    if (::FindResourceA(AfxGetResourceHandle(), MAKEINTRESOURCE(IDB_KQLISTBOX_CHECKS), RT_BITMAP) != NULL
        && m_checkImages.Create(IDB_KQLISTBOX_CHECKS, 16, 0, RGB(255, 0, 0)))
        return;
    // Without the picture: the two boxes drawn here.
    m_checkImages.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 0);
    HDC hScreen = ::GetDC(NULL);
    HDC hDC = ::CreateCompatibleDC(hScreen);
    // Image 0 is the empty box and image 1 the ticked one, the order DrawItem counts on. Red fills
    // the margin around each box and AddMasked turns it transparent. The bitmap is taken out of
    // the DC first, since a bitmap can be selected into only one DC at a time.
    for (int i = 0; i < 2; ++i)
    {
        HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, 16, 16);
        HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
        RECT rc = {0, 0, 16, 16};
        HBRUSH hRed = ::CreateSolidBrush(RGB(255, 0, 0));
        ::FillRect(hDC, &rc, hRed);
        ::DeleteObject(hRed);
        RECT rcBox = {1, 1, 14, 14};
        ::DrawFrameControl(hDC, &rcBox, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (i == 1 ? DFCS_CHECKED : 0));
        ::SelectObject(hDC, hOld);
        ::ImageList_AddMasked(m_checkImages.GetSafeHandle(), hBitmap, RGB(255, 0, 0));
        ::DeleteObject(hBitmap);
    }
    ::DeleteDC(hDC);
    ::ReleaseDC(NULL, hScreen);
}

// --- Items ---------------------------------------------------------------------

int CKqListBox::InsertItem(int nIndex, const KqListBoxItem* pItem)
{
    // The list keeps its own copy, so the caller's item may go away after the call; a null pItem
    // gives a default-constructed item. m_items owns the copy, even when the list box refuses the
    // row and a negative value is returned.
    KqListBoxItem* pCopy = new KqListBoxItem;
    if (pItem != NULL)
        *pCopy = *pItem;
    m_items.Add(pCopy);
    const int nRow = (int)SendMessage(LB_INSERTSTRING, nIndex, (LPARAM)pCopy);
    // Setting the item data explicitly ties the row to its object even if the list box did not
    // take the lParam above as item data. GetRowItem finds the object through it.
    if (nRow >= 0)
        SendMessage(LB_SETITEMDATA, nRow, (LPARAM)pCopy);
    return nRow;
}

int CKqListBox::AddItem(const KqListBoxItem* pItem)
{
    KqListBoxItem* pCopy = new KqListBoxItem;
    if (pItem != NULL)
        *pCopy = *pItem;
    m_items.Add(pCopy);
    // Unlike LB_INSERTSTRING, this message lets a sorted list choose the position, so the returned
    // row need not be the last one. m_items stays in order of insertion, and its indexes must not
    // be taken for row numbers.
    const int nRow = (int)SendMessage(LB_ADDSTRING, 0, (LPARAM)pCopy);
    if (nRow >= 0)
        SendMessage(LB_SETITEMDATA, nRow, (LPARAM)pCopy);
    return nRow;
}

// Turns a row number into its object, or NULL for no window, a row out of range, empty item data
// or a pointer that m_items does not hold. Passing the LB_ERR of GetCurSel is therefore allowed,
// and the callers do so.
KqListBoxItem* CKqListBox::GetRowItem(int nRow) const
{
    if (m_hWnd == NULL || nRow < 0 || nRow >= GetCount())
        return NULL;
    const LRESULT lData = ::SendMessage(m_hWnd, LB_GETITEMDATA, nRow, 0);
    if (lData == 0 || lData == LB_ERR)
        return NULL;
    // Only objects of this list count.
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
        if ((LRESULT)m_items[i] == lData)
            return (KqListBoxItem*)lData;
    return NULL;
}

int CKqListBox::RemoveItem(int nIndex)
{
    // The row's own object goes, wherever it stands in the array.
    KqListBoxItem* pItem = GetRowItem(nIndex);
    // The object has to be looked up before this call, because the following rows then move up by
    // one. It is deleted only after the row is gone, so that a repaint during the removal cannot
    // reach a freed object.
    const int nResult = (int)SendMessage(LB_DELETESTRING, nIndex);
    if (nResult == LB_ERR)
        return nResult;
    for (INT_PTR i = 0; pItem != NULL && i < m_items.GetSize(); ++i)
    {
        if (m_items[i] == pItem)
        {
            m_items.RemoveAt(i);
            delete pItem;
            break;
        }
    }
    return nResult;
}

// Frees the objects but leaves the rows in the list box. With item data 0, GetRowItem returns NULL
// for them and DrawItem skips them.
void CKqListBox::FreeItemData()
{
    // No row may keep pointing at a freed item.
    if (m_hWnd != NULL)
    {
        const int nCount = GetCount();
        for (int i = 0; i < nCount; ++i)
            SendMessage(LB_SETITEMDATA, i, 0);
    }
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
        delete (KqListBoxItem*)m_items[i];
    m_items.RemoveAll();
}

LRESULT CKqListBox::OnFreeItems(WPARAM, LPARAM)
{
    FreeItemData();
    return 0;
}

void CKqListBox::RepaintRow(int nRow)
{
    CRect rc;
    if (GetItemRect(nRow, rc) != LB_ERR)
    {
        // UpdateWindow paints the row at once instead of waiting for the next paint message, so
        // the change shows before the callers go on to slower work.
        InvalidateRect(rc, TRUE);
        UpdateWindow();
    }
}

void CKqListBox::ApplyDisplaySettings()
{
    CKitPageLink* pLink = GetKitPageLink();
    pLink->ApplyDisplaySettings(pLink->GetActiveFrame());
}

// Stores a colour both in the selected row and in the display settings entry with the row's id,
// then repaints and applies the settings. False means that no row object is selected. With
// bKindOneOnly, a row of another kind is left alone but still gives true, so OnPaletteColor
// answers 1 for it.
bool CKqListBox::SetColorOfSelected(COLORREF crColor, bool bKindOneOnly)
{
    const int nRow = GetCurSel();
    KqListBoxItem* pItem = GetRowItem(nRow);
    if (pItem == NULL)
        return false;
    if (bKindOneOnly && pItem->nKind != KQLB_COLOR)
        return true;
    pItem->crColor = crColor;
    LineStyleItem* pColor = GetDisplaySettings()->FindColorItem(pItem->EntryId());
    if (pColor != NULL)
        pColor->m_crColor = crColor;
    RepaintRow(nRow);
    ApplyDisplaySettings();
    return true;
}

// Works on a row of whatever kind, unlike the palette messages, which change colour rows only.
// LB_ERR is returned only when nothing is selected.
int CKqListBox::SetCurItemColor(COLORREF crColor)
{
    if (GetCurSel() == LB_ERR)
        return LB_ERR;
    SetColorOfSelected(crColor, false);
    return 0;
}

LRESULT CKqListBox::OnSetColor(WPARAM wParam, LPARAM)
{
    SetCurItemColor((COLORREF)wParam);
    return 1;
}

LRESULT CKqListBox::OnPaletteColor(WPARAM wParam, LPARAM)
{
    return SetColorOfSelected((COLORREF)wParam, true) ? 1 : 0;
}

LRESULT CKqListBox::OnPaletteNone(WPARAM, LPARAM)
{
    return 1;
}

LRESULT CKqListBox::OnPaletteMore(WPARAM, LPARAM)
{
    KqListBoxItem* pItem = GetRowItem(GetCurSel());
    if (pItem == NULL)
        return 0;
    if (pItem->nKind != KQLB_COLOR)
        return 1;
    LineStyleItem* pColor = GetDisplaySettings()->FindColorItem(pItem->EntryId());
    // The dialog starts from the colour in the settings, and from the row's own copy only if the
    // settings have no entry. Cancelling changes nothing, yet the message still returns 1.
    CColorDialog dlg(pColor != NULL ? pColor->m_crColor : pItem->crColor, CC_FULLOPEN, this);
    if (dlg.DoModal() == IDOK)
        SetColorOfSelected(dlg.GetColor(), true);
    return 1;
}

LRESULT CKqListBox::OnPaletteLineStyle(WPARAM, LPARAM)
{
    const int nRow = GetCurSel();
    KqListBoxItem* pItem = GetRowItem(nRow);
    if (pItem == NULL || pItem->nKind != KQLB_COLOR)
        return 0;
    LineStyleItem* pColor = GetDisplaySettings()->FindColorItem(pItem->EntryId());
    // The editor works directly on the settings entry, so nothing has to be copied back; only a
    // true result leads to a repaint and to applying the settings.
    if (pColor != NULL && GetKitPageLink()->EditLineStyle(this, pColor))
    {
        RepaintRow(nRow);
        ApplyDisplaySettings();
    }
    return 0;
}

// --- Measuring and drawing ---------------------------------------------------------

int CKqListBox::LeftPartWidth(const KqListBoxItem* pItem, bool bClickTest)
{
    if (pItem == NULL)
        return 0;
    int cxA = 8;
    if (m_hWnd != NULL)
    {
        CClientDC dc(this);
        CFont* pOld = dc.SelectObject(GetFont());
        cxA = dc.GetTextExtent("A", 1).cx;
        if (pOld != NULL)
            dc.SelectObject(pOld);
    }
    if (IsButtonKind(pItem->nKind))
        return pItem->nSubKind == 1 ? 18 : 10 * cxA;
    if (IsTextOnly(pItem->nKind))
        return bClickTest ? 6 * cxA : 0;
    return 60;
}

void CKqListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMIS)
{
    HDC hDC = ::GetDC(m_hWnd);
    HGDIOBJ hFont = NULL;
    // This one control is measured with the font from the display settings; the others, and this
    // one too if that font is missing, use the window's font. A text height of 15 with 1 of
    // external leading gives a row of 16.
    if (GetDlgCtrlID() == IDC_KQLISTBOX_INFO1)
    {
        CFont* pFont = DisplayFontMember(KIT_FONT_INFO_BROWSING);
        hFont = pFont != NULL ? pFont->m_hObject : NULL;
    }
    if (hFont == NULL)
        hFont = (HGDIOBJ)SendMessage(WM_GETFONT);
    HGDIOBJ hOld = hFont != NULL ? ::SelectObject(hDC, hFont) : NULL;
    TEXTMETRICA tm;
    ::GetTextMetricsA(hDC, &tm);
    if (hOld != NULL)
        ::SelectObject(hDC, hOld);
    ::ReleaseDC(m_hWnd, hDC);
    lpMIS->itemHeight = tm.tmHeight + tm.tmExternalLeading;
}

// Sorts by the numeric value of crColor, not by text. A row without an object counts as equal to
// every other.
int CKqListBox::CompareItem(LPCOMPAREITEMSTRUCT lpCIS)
{
    const KqListBoxItem* p1 = (const KqListBoxItem*)lpCIS->itemData1;
    const KqListBoxItem* p2 = (const KqListBoxItem*)lpCIS->itemData2;
    if (p1 == NULL || p2 == NULL)
        return 0;
    if (p1->crColor > p2->crColor)
        return 1;
    return p1->crColor < p2->crColor ? -1 : 0;
}

// Does nothing because m_items owns the objects: RemoveItem, FreeItemData and the destructor free
// them. Deleting one here as well would free it twice.
void CKqListBox::DeleteItem(LPDELETEITEMSTRUCT) {}

void CKqListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    KqListBoxItem* pItem = (KqListBoxItem*)lpDIS->itemData;
    // Rows cleared by FreeItemData have item data 0 and end here.
    if (pItem == NULL || lpDIS->itemData == (ULONG_PTR)-1 || m_items.GetSize() == 0)
        return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    pDC->SetBkMode(TRANSPARENT);
    const CRect rcItem = lpDIS->rcItem;
    CRect rcLeft = rcItem;
    // The deflation leaves 16 of a check box's 18 pixels, the width of its image. For a text-only
    // row, width 0 puts the right edge 1 pixel left of the row, and the text, starting at right +
    // 1, begins exactly at the row's left edge.
    rcLeft.right = rcLeft.left + LeftPartWidth(pItem, false);
    rcLeft.DeflateRect(1, 1);
    CPublicData* pData = GetDisplaySettings();

    const bool bPlainBrush = IsButtonKind(pItem->nKind) || IsTextOnly(pItem->nKind);
    CBrush brush;
    brush.CreateSolidBrush(bPlainBrush ? DisplayColorMember(COLOR_MEMBER_BACKGROUND) : pItem->crColor);
    CBrush* pOldBrush = pDC->SelectObject(&brush);

    if (pItem->nKind == KQLB_FONT || (pItem->nKind == KQLB_OPTION && pItem->nSubKind != 1))
        pDC->DrawFrameControl(rcLeft, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_FLAT);
    else if (pItem->nKind == KQLB_OPTION)
    {
        // For a check box row crColor holds option bits, not a colour. The box is ticked when one
        // of these bits is set in the display options; 0 always shows it empty.
        const bool bOn = (pData->GetDisplayOptions() & (DWORD)pItem->crColor) != 0 && pItem->crColor != 0;
        m_checkImages.Draw(pDC, bOn ? 1 : 0, rcLeft.TopLeft(), ILD_TRANSPARENT);
    }
    else if (!IsTextOnly(pItem->nKind))
    {
        pDC->Rectangle(rcLeft);
        CRect rcEdge = rcLeft;
        pDC->DrawEdge(rcEdge, EDGE_RAISED, BF_RECT);
        LineStyleItem* pColor = pData->FindColorItem(pItem->EntryId());
        // A negative pen style or a zero width means the colour has no line sample.
        if (pColor != NULL && pColor->m_nPenStyle >= 0 && pColor->m_nPenWidth > 0)
        {
            CPen pen;
            pen.CreatePen(pColor->m_nPenStyle, pColor->m_nPenWidth, pColor->GetInverseColor());
            CPen* pOldPen = pDC->SelectObject(&pen);
            const int y = (rcLeft.top + rcLeft.bottom) / 2;
            // The sample covers the middle three fifths of the field. In a field 58 pixels wide
            // starting at 1, it runs from 1 + 11 = 12 to 1 + 46 = 47.
            pDC->MoveTo(rcLeft.left + rcLeft.Width() / 5, y);
            pDC->LineTo(rcLeft.left + rcLeft.Width() * 4 / 5, y);
            pDC->SelectObject(pOldPen);
        }
    }
    // The old brush goes back before the local one is destroyed at the end of the method, as a GDI
    // object must not be deleted while it is selected.
    pDC->SelectObject(pOldBrush);

    CString strText = pItem->strText;
    if (pItem->nKind == KQLB_FONT || (pItem->nKind == KQLB_OPTION && pItem->nSubKind != 1))
    {
        const COLORREF crOld = pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
        pDC->DrawText(pItem->nKind == KQLB_FONT ? "字体设置" : "设置", rcLeft, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        pDC->SetTextColor(crOld);
        if (pItem->nKind == KQLB_OPTION)
        {
            SysOptionItem* pOption = pData->FindOptionItem(pItem->EntryId());
            // The current value is added to a local copy, so the item's own text does not grow
            // with each repaint.
            if (pOption != NULL)
                strText += ": " + pOption->m_strText;
        }
    }
    if (!strText.IsEmpty())
    {
        CRect rcText = rcItem;
        rcText.left = rcLeft.right + 1;
        // An info row with a value gets the highlight colour; it is the same nValue that OnKeyDown
        // sends to the parent on Return.
        const bool bInfoColour = pItem->nKind == KQLB_FINANCE || (pItem->nKind == KQLB_INFO && pItem->nValue != 0);
        const COLORREF crOld = pDC->SetTextColor(bInfoColour ? DisplayColorMember(KIT_COLOR_INFO_TEXT) : RGB(0, 0, 0));
        pDC->DrawText(strText, rcText, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        pDC->SetTextColor(crOld);
    }

    const bool bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
    if (lpDIS->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))
    {
        COLORREF crFrame;
        // Unselected rows get a frame too, which wipes out the blue frame of an earlier selection.
        if (bSelected)
            crFrame = RGB(0, 125, 250);
        else
            crFrame = IsTextOnly(pItem->nKind) ? DisplayColorMember(KIT_COLOR_INFO_BACKGROUND) : RGB(255, 255, 255);
        CBrush frame;
        frame.CreateSolidBrush(crFrame);
        pDC->FrameRect(rcItem, &frame);
    }
}

// --- Clicks, selection and keys ------------------------------------------------------

void CKqListBox::OnLButtonDown(UINT nFlags, CPoint point)
{
    // While the flag is set, OnSelChange uses the stored point, the place of the click itself,
    // rather than the cursor, which may have moved on since.
    m_bInClick = true;
    m_ptClick = point;
    CListBox::OnLButtonDown(nFlags, point);
    m_bInClick = false;
    CWnd* pParent = GetParent();
    // The parent hears of the click after the list has handled it. The coordinates are still
    // relative to this list, not to the parent.
    if (pParent != NULL && m_hWnd != NULL)
        pParent->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
}

void CKqListBox::OnLButtonUp(UINT nFlags, CPoint point)
{
    // The list box tells a mouse selection when the button comes up.
    m_bInClick = true;
    m_ptClick = point;
    CListBox::OnLButtonUp(nFlags, point);
    m_bInClick = false;
}

// Runs the action of a row when its left part is hit; elsewhere the row is just selected. FALSE is
// returned throughout so that the parent also gets the reflected notification.
BOOL CKqListBox::OnSelChange()
{
    const int nRow = GetCurSel();
    KqListBoxItem* pItem = GetRowItem(nRow);
    if (pItem == NULL)
        return FALSE;
    CPoint pt = m_ptClick;
    // Outside a click, for instance after an arrow key, the current cursor position decides
    // whether the left part counts as hit.
    if (!m_bInClick)
    {
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
    }
    CRect rcItem;
    GetItemRect(nRow, rcItem);
    CRect rcLeft = rcItem;
    rcLeft.right = rcLeft.left + LeftPartWidth(pItem, true);

    CWnd* pParent = GetParent();
    // Sent before the hit test, so the parent learns of each selected row that has an object,
    // wherever it was clicked. wParam is the list's own item, not a copy.
    if (pParent != NULL)
        pParent->SendMessage(KQLBM_SELCHANGE, (WPARAM)pItem, 0);
    if (!rcLeft.PtInRect(pt))
        return FALSE;

    switch (pItem->nKind)
    {
    case KQLB_FONT:
        EditFont(pItem, nRow);
        break;
    case KQLB_OPTION:
        // Sub-kind 1 switches the option on the spot and sub-kind 2 opens an editor; other
        // sub-kinds do nothing here.
        if (pItem->nSubKind == 1)
            ToggleOption(pItem, nRow);
        else if (pItem->nSubKind == 2)
        {
            SysOptionItem* pOption = GetDisplaySettings()->FindOptionItem(pItem->EntryId());
            if (pOption != NULL && GetKitPageLink()->EditBasicParam(pOption))
                ApplyDisplaySettings();
            RepaintRow(nRow);
        }
        break;
    case KQLB_FINANCE:
        RunFinanceCommand();
        return FALSE;
    case KQLB_INFO:
    case KQLB_LEGEND:
        return FALSE;
    default:
        OpenPalette(pItem, rcLeft, nRow);
        break;
    }
    return FALSE;
}

// Flips the option bits and keeps crColor in step, because DrawItem reads its mask from there.
// With a mask of 4, switching off stores 0 and the box is drawn empty; switching on stores 4,
// which DrawItem then tests against the display options. If the mask has several bits, one set bit
// is enough to count as on.
void CKqListBox::ToggleOption(KqListBoxItem* pItem, int nRow)
{
    CPublicData* pData = GetDisplaySettings();
    SysOptionItem* pOption = pData->FindOptionItem(pItem->EntryId());
    if (pOption == NULL)
        return;
    const DWORD dwMask = (DWORD)pOption->m_nKey;
    if (pData->GetDisplayOptions() & dwMask)
    {
        pData->ClearOptionBits(dwMask, 0);
        pItem->crColor = 0;
    }
    else
    {
        pData->SetOptionBits(dwMask, 0);
        pItem->crColor = dwMask;
    }
    RepaintRow(nRow);
}

void CKqListBox::EditFont(KqListBoxItem* pItem, int nRow)
{
    FontStyleItem* pFont = GetDisplaySettings()->FindFontItem(pItem->EntryId());
    if (pFont == NULL)
        return;
    LOGFONTA lf;
    memset(&lf, 0, sizeof(lf));
    LOGFONTA* pInit = NULL;
    // Without a readable current font the dialog opens with no preset, and the flag that makes it
    // read the structure is left out.
    if (pFont->m_pFont != NULL && pFont->m_pFont->GetLogFont(&lf))
        pInit = &lf;
    CFontDialog dlg(pInit, CF_SCREENFONTS | (pInit != NULL ? CF_INITTOLOGFONTSTRUCT : 0), NULL, this);
    if (dlg.DoModal() != IDOK)
        return;
    LOGFONTA lfNew;
    dlg.GetCurrentFont(&lfNew);
    CFont* pNew = new CFont;
    // The new font is created before the old one is deleted, so a failure leaves the entry with a
    // usable font.
    if (!pNew->CreateFontIndirect(&lfNew))
    {
        delete pNew;
        return;
    }
    // The settings entry owns its font. A pointer to the old CFont kept elsewhere is invalid from
    // here on.
    delete pFont->m_pFont;
    pFont->m_pFont = pNew;
    // The row text is rebuilt from the choice: name "Title", face Arial and height -16 give "
    // Title ( Arial,-16. ) ". The height is the LOGFONT value, not a point size.
    pItem->strText.Format(" %s ( %s,%i. ) ", (LPCSTR)pFont->m_strName, lfNew.lfFaceName, (int)lfNew.lfHeight);
    RepaintRow(nRow);
    ApplyDisplaySettings();
}

void CKqListBox::ClosePalette()
{
    if (m_pPalette != NULL)
    {
        // The member is cleared before the call, so a nested ClosePalette during the closing finds
        // nothing left to close.
        CWnd* pPalette = m_pPalette;
        m_pPalette = NULL;
        GetKitPageLink()->CloseColorPalette(pPalette);
    }
}

void CKqListBox::OpenPalette(KqListBoxItem* pItem, const CRect& rcLeft, int nRow)
{
    LineStyleItem* pColor = GetDisplaySettings()->FindColorItem(pItem->EntryId());
    if (pColor == NULL)
        return;
    // At most one palette is open per list; the earlier one must go before its pointer is
    // overwritten below.
    ClosePalette();
    // the palette drops from the item's rectangle
    CRect rcScreen = rcLeft;
    // GetItemRect replaces the left part by the whole row; rcLeft serves only if the row has no
    // rectangle. The palette needs screen coordinates, hence the conversion afterwards.
    if (GetItemRect(nRow, &rcScreen) == LB_ERR)
        rcScreen = rcLeft;
    ClientToScreen(&rcScreen);
    m_pPalette = GetKitPageLink()->OpenColorPalette(this, rcScreen, pColor->m_crColor, pColor->m_nPenStyle >= 0);
    RepaintRow(nRow);
}

void CKqListBox::RunFinanceCommand()
{
    CKitPageLink* pLink = GetKitPageLink();
    CFrameWnd* pFrame = pLink->GetActiveFrame();
    if (pFrame != NULL)
        pLink->RunPageViewCommand(pFrame, kFinanceCommand);
}

void CKqListBox::DoubleClick()
{
    if (!IsPopup())
    {
        // In an ordinary list a double-click acts like Return, and OnKeyDown does the work.
        // OnKeyDown calls back here only for a pop-up, so the two cannot call each other
        // endlessly.
        SendMessage(WM_KEYDOWN, VK_RETURN, 0);
        return;
    }
    const int nRow = GetCurSel();
    KqListBoxItem* pItem = GetRowItem(nRow);
    if (pItem == NULL)
        return;
    CFrameWnd* pFrame = GetKitPageLink()->GetActiveFrame();
    // The frame gets a pointer to the item's own text. The message must be sent, not posted, since
    // the pop-up and its items may be gone by the time a posted one arrives.
    if (pFrame != NULL)
        pFrame->SendMessage(g_nMsgCompileDragData, kDragChoiceText, (LPARAM)&pItem->strText);
}

BOOL CKqListBox::OnDblClk()
{
    DoubleClick();
    return FALSE;
}

void CKqListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const int nRow = GetCurSel();
    KqListBoxItem* pItem = GetRowItem(nRow);
    // With no selected row the key goes straight to the list box.
    if (nRow < 0 || nRow >= GetCount())
    {
        CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    if (IsPopup())
    {
        if (nChar == VK_RETURN)
        {
            DoubleClick();
            return;
        }
        if (nChar == VK_ESCAPE)
            return;
    }
    if (pItem != NULL && IsTextOnly(pItem->nKind))
    {
        if (nChar == VK_RETURN)
        {
            if (pItem->nKind == KQLB_FINANCE)
                RunFinanceCommand();
            else if (pItem->nValue != 0 && GetParent() != NULL)
                GetParent()->SendMessage(g_nMsgCommData, (WPARAM)m_hWnd, (LPARAM)pItem->nValue);
            return;
        }
        // Up and Down stay with the list for moving the selection. Other keys go to the active
        // page view, which is activated first, and afterwards to the list box as well.
        if (nChar != VK_UP && nChar != VK_DOWN)
        {
            CKitPageLink* pLink = GetKitPageLink();
            CFrameWnd* pFrame = pLink->GetActiveFrame();
            CView* pView = pFrame != NULL ? pLink->GetActiveCutPage(pFrame) : NULL;
            if (pView != NULL && pView->m_hWnd != NULL)
            {
                pLink->SetActiveView(pFrame, pView);
                pView->SendMessage(WM_KEYDOWN, nChar, MAKELPARAM(0, 0xFFFF));
            }
        }
    }
    CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
}

// --- Pop-up life and painting ----------------------------------------------------------

BOOL CKqListBox::CreatePopup(CKqListBox** ppHolder, DWORD dwStyle, const RECT& rect, CWnd* pParent)
{
    if (!CreateEx(WS_EX_TOPMOST, "LISTBOX", NULL, dwStyle | WS_CHILD, rect, pParent, 0))
        return FALSE;
    SetOwner(pParent);
    SetTabStops(30);
    ::SetParent(m_hWnd, NULL);
    // Follows SetParent, because Windows expects the child style to be replaced by the pop-up
    // style once the window has no parent.
    ModifyStyle(WS_CHILD, WS_POPUP);
    // a child cannot be topmost: the pop-up becomes so now
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Stored only on success. PostNcDestroy writes NULL through this pointer, so the caller's
    // variable must outlive the window; filling it is left to the caller.
    m_ppHolder = ppHolder;
    return TRUE;
}

void CKqListBox::OnKillFocus(CWnd* pNewWnd)
{
    CListBox::OnKillFocus(pNewWnd);
    // Losing the focus closes a pop-up. DestroyWindow leads to PostNcDestroy, which deletes this
    // object, so no member may be touched after the call.
    if (IsPopup())
        DestroyWindow();
}

void CKqListBox::OnDestroy()
{
    // The palette closes while this window still exists. The call in the destructor then finds a
    // null pointer and does nothing.
    ClosePalette();
    CListBox::OnDestroy();
}

void CKqListBox::PostNcDestroy()
{
    CListBox::PostNcDestroy();
    if (IsPopup())
    {
        *m_ppHolder = NULL;
        // Must stay the last step: the holder is cleared first, while m_ppHolder can still be
        // read.
        delete this;
    }
}

bool CKqListBox::IsInfoList() const
{
    const int nId = GetDlgCtrlID();
    return nId == IDC_KQLISTBOX_INFO1 || nId == IDC_KQLISTBOX_INFO2;
}

BOOL CKqListBox::OnEraseBkgnd(CDC* pDC)
{
    if (!IsInfoList())
        return CListBox::OnEraseBkgnd(pDC);
    CRect rc;
    GetClientRect(rc);
    pDC->FillSolidRect(rc, DisplayColorMember(KIT_COLOR_INFO_BACKGROUND));
    return TRUE;
}

void CKqListBox::OnPaint()
{
    // An empty owner-drawn list has no rows to draw, so an info list fills its area here. Default
    // handles the other cases and has to run before a CPaintDC exists, as that would validate the
    // area and leave nothing to paint.
    if (!IsInfoList() || GetCount() > 0)
    {
        Default();
        return;
    }
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(rc);
    dc.FillSolidRect(rc, DisplayColorMember(KIT_COLOR_INFO_BACKGROUND));
}
