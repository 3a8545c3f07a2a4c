// The flat header of the colour list.
#include "controls/FyxHeaderCtrl.h"
#include "controls/BufferDC.h"
#include "controls/GbkText.h"
#include "fw/PaintDC.h"

#include <algorithm>
#include <commctrl.h>

// Replaces the header control's painting while the control itself keeps the items, their order and
// their rectangles. Paint asks the control for each item in display order, draws it through one of
// the two DrawItem overloads and then closes the header with a shadow line and a highlight line.
// The system colours and the image size are cached in members, refreshed by WM_SYSCOLORCHANGE and
// HDM_SETIMAGELIST. The fixed flag acts apart from painting, on the cursor and on the tracking
// notification.
IMPLEMENT_DYNCREATE(CFyxHeaderCtrl, CHeaderCtrl)

BEGIN_MESSAGE_MAP(CFyxHeaderCtrl, CHeaderCtrl)
    ON_MESSAGE(HDM_SETIMAGELIST, OnSetImageList)
    ON_MESSAGE(HDM_LAYOUT, OnLayout)
    ON_WM_PAINT()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_ERASEBKGND()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CFyxHeaderCtrl::CFyxHeaderCtrl()
    : m_bFixed(1), m_bBuffered(0), m_nSpacing(2), m_cxImage(0), m_cyImage(0), m_bWidenLayout(0)
{
    ReadColors();
}

CFyxHeaderCtrl::~CFyxHeaderCtrl() {}

void CFyxHeaderCtrl::ReadColors()
{
    m_crHighlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    m_crShadow = ::GetSysColor(COLOR_BTNSHADOW);
    m_crFace = ::GetSysColor(COLOR_BTNFACE);
    m_crText = ::GetSysColor(COLOR_BTNTEXT);
}

void CFyxHeaderCtrl::OnSysColorChange()
{
    CHeaderCtrl::OnSysColorChange();
    ReadColors();
}

BOOL CFyxHeaderCtrl::OnEraseBkgnd(CDC*)
{
    // Claims the erase as done: Paint fills the whole clip box itself, and a separate erase would
    // flicker.
    return TRUE;
}

BOOL CFyxHeaderCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // Stopping here keeps the control from showing its resize cursor over a divider.
    if (m_bFixed)
        return TRUE;
    return CHeaderCtrl::OnSetCursor(pWnd, nHitTest, message);
}

BOOL CFyxHeaderCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_NOTIFY && m_bFixed)
    {
        const NMHDR* pNMHDR = (const NMHDR*)lParam;
        // A TRUE result for this notification refuses the drag of a divider. Both the ANSI and the
        // Unicode code are tested, since either can arrive.
        if (pNMHDR->code == HDN_BEGINTRACKA || pNMHDR->code == HDN_BEGINTRACKW)
        {
            if (pResult != NULL)
                *pResult = TRUE;
            return TRUE;
        }
    }
    return CHeaderCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT CFyxHeaderCtrl::OnSetImageList(WPARAM, LPARAM lParam)
{
    IMAGEINFO info = {};
    // The first image stands for the size of all. Without a list or a readable image the earlier
    // size stays, and the message still goes on to the control.
    if (lParam != 0 && ::ImageList_GetImageInfo((HIMAGELIST)lParam, 0, &info))
    {
        m_cxImage = info.rcImage.right - info.rcImage.left;
        m_cyImage = info.rcImage.bottom - info.rcImage.top;
    }
    return Default();
}

LRESULT CFyxHeaderCtrl::OnLayout(WPARAM, LPARAM lParam)
{
    HDLAYOUT* pLayout = (HDLAYOUT*)lParam;
    // The rectangle must grow before Default, because the control computes its layout from it.
    if (m_bWidenLayout && pLayout != NULL && pLayout->prc != NULL)
        pLayout->prc->right += 2 * ::GetSystemMetrics(SM_CXBORDER);
    return Default();
}

void CFyxHeaderCtrl::OnPaint()
{
    CPaintDC paintDC(this);
    if (m_bBuffered)
    {
        CBufferDC dc(&paintDC);
        Paint(&dc);
    }
    else
        Paint(&paintDC);
}

void CFyxHeaderCtrl::Paint(CDC* pDC)
{
    CRect rcClip;
    pDC->GetClipBox(rcClip);
    pDC->FillSolidRect(rcClip, m_crFace);
    CPen penHighlight, penShadow;
    penHighlight.CreatePen(PS_SOLID, 1, m_crHighlight);
    penShadow.CreatePen(PS_SOLID, 1, m_crShadow);
    HFONT hFont = (HFONT)SendMessage(WM_GETFONT);
    HGDIOBJ hOldFont = hFont != NULL ? ::SelectObject(pDC->m_hDC, hFont) : NULL;
    pDC->SetBkColor(m_crFace);
    pDC->SetTextColor(m_crText);

    const int nCount = GetItemCount();
    int nTotal = 0;
    for (int i = 0; i < nCount; ++i)
    {
        // The loop counts positions from left to right; the item index differs from the position
        // once columns have been reordered.
        const int nIndex = (int)SendMessage(HDM_ORDERTOINDEX, i);
        char szText[256] = "";
        HDITEMA item = {};
        item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_BITMAP | HDI_IMAGE;
        item.pszText = szText;
        // Leaves the last byte of the zeroed buffer out of the control's reach, so the text stays
        // terminated.
        item.cchTextMax = sizeof(szText) - 1;
        if (!SendMessage(HDM_GETITEMA, nIndex, (LPARAM)&item))
            continue;
        // Keeps at most 79 bytes without halving a character: 40 double-byte characters (80 bytes)
        // are cut to 78.
        szText[GbkCutLength(szText, 79)] = '\0';
        CRect rc;
        SendMessage(HDM_GETITEMRECT, nIndex, (LPARAM)&rc);
        if (item.fmt & HDF_OWNERDRAW)
        {
            DRAWITEMSTRUCT dis = {};
            dis.CtlType = ODT_HEADER;
            dis.CtlID = GetDlgCtrlID();
            dis.itemID = nIndex;
            dis.itemAction = ODA_DRAWENTIRE;
            dis.hwndItem = m_hWnd;
            dis.hDC = pDC->m_hDC;
            dis.rcItem = rc;
            dis.rcItem.bottom -= 3;
            dis.itemData = item.lParam;
            DrawItem(&dis);
        }
        else
        {
            rc.left += m_nSpacing;
            // Keeps the item's lowest three pixel rows clear; the closing rule is drawn in the
            // last two rows of the client area.
            rc.bottom -= 3;
            DrawItem(pDC, rc, (HDITEM*)&item);
        }
        nTotal += item.cxy;
    }

    if (nTotal > 0)
    {
        CRect rcClient;
        GetClientRect(rcClient);
        CRect rcOwner(0, 0, rcClient.right, 0);
        CWnd* pOwner = GetParent();
        if (pOwner != NULL)
            pOwner->GetClientRect(rcOwner);
        // The rule spans the parent's client width or the sum of the column widths, whichever is
        // larger: a parent 400 wide with columns totalling 350 gives 400.
        const int nRight = std::max((int)rcOwner.right, nTotal);
        CPen* pOld = pDC->SelectObject(&penShadow);
        pDC->MoveTo(rcOwner.left, rcClient.bottom - 2);
        pDC->LineTo(nRight, rcClient.bottom - 2);
        pDC->SelectObject(&penHighlight);
        pDC->MoveTo(rcOwner.left, rcClient.bottom - 1);
        pDC->LineTo(nRight, rcClient.bottom - 1);
        // The pens are local objects, so the DC must let go of them before they are destroyed.
        pDC->SelectObject(pOld);
    }
    if (hOldFont != NULL)
        ::SelectObject(pDC->m_hDC, hOldFont);
}

void CFyxHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

void CFyxHeaderCtrl::DrawItem(CDC* pDC, CRect rect, HDITEM* pItem)
{
    HIMAGELIST hImages = (HIMAGELIST)SendMessage(HDM_GETIMAGELIST);
    if (pItem->iImage != 0 && hImages != NULL && rect.Width() > 0 && (pItem->mask & HDI_IMAGE))
    {
        // The image list gets the DC's background colour so that transparent parts match the
        // header; its own colour is put back after the draw.
        const COLORREF crOld = ::ImageList_SetBkColor(hImages, pDC->GetBkColor());
        IMAGELISTDRAWPARAMS ildp = {};
        ildp.cbSize = sizeof(ildp);
        ildp.himl = hImages;
        ildp.i = pItem->iImage;
        ildp.hdcDst = pDC->m_hDC;
        ildp.x = rect.left;
        ildp.y = rect.top + (rect.Height() - m_cyImage) / 2;
        // A column narrower than the image clips it at the column's edge.
        ildp.cx = std::min(m_cxImage, rect.Width());
        ildp.cy = m_cyImage;
        ildp.rgbBk = CLR_DEFAULT;
        ildp.rgbFg = CLR_DEFAULT;
        ildp.fStyle = ILD_NORMAL;
        ildp.dwRop = SRCCOPY;
        ::ImageList_DrawIndirect(&ildp);
        ::ImageList_SetBkColor(hImages, crOld);
        // Moves on by the full image width even when it was clipped. The remaining width can then
        // be zero or negative, which the tests below catch. A 16 pixel image with spacing 2 moves
        // the left edge from 2 to 20.
        rect.left += m_cxImage + m_nSpacing;
    }
    if ((pItem->fmt & HDF_BITMAP) && pItem->hbm != NULL && rect.Width() > 0)
    {
        BITMAP bm = {};
        ::GetObjectA(pItem->hbm, sizeof(bm), &bm);
        // The bitmap is drawn whole at the right edge or not at all.
        if (rect.Width() >= bm.bmWidth)
        {
            HDC hMem = ::CreateCompatibleDC(pDC->m_hDC);
            HGDIOBJ hOld = ::SelectObject(hMem, pItem->hbm);
            ::BitBlt(pDC->m_hDC, rect.right - bm.bmWidth, rect.top + (rect.Height() - bm.bmHeight) / 2, bm.bmWidth,
                     bm.bmHeight, hMem, 0, 0, SRCCOPY);
            ::SelectObject(hMem, hOld);
            ::DeleteDC(hMem);
            // The text gets what remains: with the right edge at 100, a 12 pixel bitmap and
            // spacing 2, it ends at 86.
            rect.right -= bm.bmWidth + m_nSpacing;
        }
    }
    pDC->SetTextColor(RGB(0, 0, 255));
    if ((pItem->mask & HDI_TEXT) && (pItem->fmt & HDF_STRING) && rect.Width() > 0 && pItem->pszText != NULL)
        pDC->DrawText(pItem->pszText, rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}
