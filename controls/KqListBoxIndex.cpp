// The tab bar's list mode.
#include "controls/KqListBoxIndex.h"
#include "controls/KitPageLink.h"
#include "controls/DisplayColors.h"
#include "base/RegisteredMessages.h"
#include "fw/PaintDC.h"

// Shows tab records as owner-drawn rows in the information colours and font. Each record is copied
// to a 256-byte block, whose pointer is both an entry of m_records and the row's item data, so
// drawing and text lookup read the copy directly while the array keeps ownership. A double-click
// reports the current row to the list's grandparent window, then looks up the parent chain for a
// view whose list area can be closed.
IMPLEMENT_DYNAMIC(CKqListBoxIndex, CListBox)

BEGIN_MESSAGE_MAP(CKqListBoxIndex, CListBox)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

namespace {

CFont* InfoFont()
{
    return DisplayFontMember(KIT_FONT_INFO_BROWSING);
}

} // namespace

CKqListBoxIndex::CKqListBoxIndex() {}

CKqListBoxIndex::~CKqListBoxIndex()
{
    for (INT_PTR i = m_records.GetSize() - 1; i >= 0; --i)
        delete[] (BYTE*)m_records[i];
    m_records.RemoveAll();
}

CString CKqListBoxIndex::RecordText(const BYTE* pRecord)
{
    // A NULL record gives an empty string. The scan stops at the record's end, so text without a
    // terminator yields at most 256 - 11 = 245 bytes.
    if (pRecord == NULL)
        return CString();
    const char* psz = (const char*)pRecord + TAB_RECORD_TEXT;
    const int nMax = TAB_RECORD_SIZE - TAB_RECORD_TEXT;
    int nLen = 0;
    while (nLen < nMax && psz[nLen] != '\0')
        ++nLen;
    return CString(psz, nLen);
}

int CKqListBoxIndex::AddItem(const BYTE* pRecord)
{
    return InsertItem(-1, pRecord);
}

// A negative nIndex appends the row; a NULL record becomes a zeroed one, which shows as empty
// text. The return value is the row, or the list box's negative error code.
int CKqListBoxIndex::InsertItem(int nIndex, const BYTE* pRecord)
{
    BYTE* pCopy = new BYTE[TAB_RECORD_SIZE];
    if (pRecord != NULL)
        memcpy(pCopy, pRecord, TAB_RECORD_SIZE);
    else
        memset(pCopy, 0, TAB_RECORD_SIZE);
    // The array takes ownership before the row exists, so a copy whose insertion fails is still
    // freed by ResetContent or the destructor.
    m_records.Add(pCopy);
    const int nRow = nIndex < 0 ? (int)SendMessage(LB_ADDSTRING, 0, (LPARAM)pCopy)
                                : (int)SendMessage(LB_INSERTSTRING, nIndex, (LPARAM)pCopy);
    if (nRow >= 0)
        SendMessage(LB_SETITEMDATA, nRow, (LPARAM)pCopy);
    return nRow;
}

void CKqListBoxIndex::ResetContent()
{
    // Rows go first because their item data points into the blocks freed below.
    if (m_hWnd != NULL)
        SendMessage(LB_RESETCONTENT);
    for (INT_PTR i = m_records.GetSize() - 1; i >= 0; --i)
        delete[] (BYTE*)m_records[i];
    m_records.RemoveAll();
}

CString CKqListBoxIndex::GetRowText(int nRow) const
{
    const LRESULT lData = ::SendMessage(m_hWnd, LB_GETITEMDATA, nRow, 0);
    // LB_ERR is the answer for a row out of range and must not be used as a pointer.
    if (lData == 0 || lData == LB_ERR)
        return CString();
    return RecordText((const BYTE*)lData);
}

void CKqListBoxIndex::MeasureItem(LPMEASUREITEMSTRUCT lpMIS)
{
    HDC hDC = ::GetDC(m_hWnd);
    CFont* pFont = InfoFont();
    HGDIOBJ hOld = pFont != NULL ? ::SelectObject(hDC, pFont->m_hObject) : NULL;
    TEXTMETRICA tm;
    ::GetTextMetricsA(hDC, &tm);
    if (hOld != NULL)
        ::SelectObject(hDC, hOld);
    ::ReleaseDC(m_hWnd, hDC);
    // A font 16 high with external leading 1 gives rows of 16 + 4 * 1 = 20 pixels.
    lpMIS->itemHeight = tm.tmHeight + 4 * tm.tmExternalLeading;
}

int CKqListBoxIndex::CompareItem(LPCOMPAREITEMSTRUCT)
{
    return 0;
}

// Nothing is freed here, since m_records owns the copies and a delete would free them twice.
void CKqListBoxIndex::DeleteItem(LPDELETEITEMSTRUCT) {}

void CKqListBoxIndex::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    if (lpDIS->itemData == 0 || lpDIS->itemData == (ULONG_PTR)-1 || m_records.GetSize() == 0)
        return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    pDC->SetBkMode(TRANSPARENT);
    CRect rcItem = lpDIS->rcItem;
    CRect rcStrip(rcItem.left, rcItem.top, rcItem.left + 2, rcItem.bottom);
    rcStrip.DeflateRect(1, 1);
    pDC->FillSolidRect(rcStrip, DisplayColorMember(KIT_COLOR_INFO_BACKGROUND));
    const bool bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
    const bool bAction = (lpDIS->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0;
    // A change of focus alone does not refill the row.
    if (bAction)
        pDC->FillSolidRect(rcItem, bSelected ? DisplayColorMember(KIT_COLOR_HIGHLIGHT_BACK) : DisplayColorMember(KIT_COLOR_INFO_BACKGROUND));
    CFont* pFont = InfoFont();
    CFont* pOld = pFont != NULL ? pDC->SelectObject(pFont) : NULL;
    pDC->SetTextColor(bSelected ? RGB(255, 255, 255) : DisplayColorMember(KIT_COLOR_INFO_TEXT));
    CRect rcText = rcItem;
    rcText.left += 2;
    pDC->DrawText(RecordText((const BYTE*)lpDIS->itemData), rcText, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (pOld != NULL)
        pDC->SelectObject(pOld);
    if (bSelected && bAction)
        pDC->DrawFocusRect(rcItem);
}

BOOL CKqListBoxIndex::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(rc);
    pDC->FillSolidRect(rc, DisplayColorMember(KIT_COLOR_INFO_BACKGROUND));
    return TRUE;
}

void CKqListBoxIndex::OnPaint()
{
    // With rows present the list box paints itself through Default, which must run before any
    // CPaintDC validates the update region.
    if (GetCount() > 0)
    {
        Default();
        return;
    }
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(rc);
    dc.FillSolidRect(rc, DisplayColorMember(KIT_COLOR_INFO_BACKGROUND));
}

void CKqListBoxIndex::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const int nSel = GetCurSel();
    // Enter and Escape are swallowed while a row is selected.
    if (nSel >= 0 && nSel < GetCount() && (nChar == VK_RETURN || nChar == VK_ESCAPE))
        return;
    CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CKqListBoxIndex::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CListBox::OnLButtonDblClk(nFlags, point);
    CWnd* pParent = GetParent();
    CWnd* pGrand = pParent != NULL ? pParent->GetParent() : NULL;
    if (pGrand != NULL)
    {
        // The record can live on the stack because SendMessage returns only after it has been
        // handled.
        TabActiveChange change = {-1, pParent->m_hWnd};
        pGrand->SendMessage(g_nMsgTabActiveChange, (WPARAM)GetCurSel(), (LPARAM)&change);
    }
    CKitPageLink* pLink = GetKitPageLink();
    for (CWnd* pAncestor = pParent; pAncestor != NULL; pAncestor = pAncestor->GetParent())
        if (pLink->CloseInfoViewList(pAncestor))
            break;
}
