// The owner-drawn trapezoid tabs.
#include "controls/PimDrawTabCtrl.h"
#include "controls/BufferDC.h"
#include "controls/GbkText.h"
#include "fw/PaintDC.h"

// Paints the tabs as overlapping trapezoids once OnCreate has given the window the owner-draw
// style; without that style painting stays with the base class. OnPaint fills a buffer DC with the
// background, selects border pen and font, then calls DrawTab for the unselected tabs and last for
// the selected one. DrawTab relies on that pen and font being selected already. Colours come from
// virtual getters through ColorOr, and a resize places the scroll buttons again.
IMPLEMENT_DYNCREATE(CPimDrawTabCtrl, CPimTabCtrl)

BEGIN_MESSAGE_MAP(CPimDrawTabCtrl, CPimTabCtrl)
    ON_NOTIFY_REFLECT(TCN_SELCHANGE, OnSelChange)
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

COLORREF ColorOr(COLORREF* pColor, int nSysColor)
{
    return pColor != NULL ? *pColor : ::GetSysColor(nSysColor);
}

} // namespace

CPimDrawTabCtrl::CPimDrawTabCtrl() {}

CPimDrawTabCtrl::~CPimDrawTabCtrl() {}

int CPimDrawTabCtrl::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CPimTabCtrl::OnCreate(lpcs) == -1)
        return -1;
    // PlaceScrollButtons and OnPaint both test this style; it can be set only on an existing
    // window, so the base creation comes first.
    ModifyStyle(0, TCS_OWNERDRAWFIXED);
    return 0;
}

void CPimDrawTabCtrl::OnSelChange(NMHDR*, LRESULT* pResult)
{
    if (pResult != NULL)
        *pResult = 0;
}

void CPimDrawTabCtrl::OnSize(UINT nType, int cx, int cy)
{
    CPimTabCtrl::OnSize(nType, cx, cy);
    PlaceScrollButtons();
}

// Works from the buttons' present rectangle, so a second call without a fresh placement would
// narrow and shift them again.
void CPimDrawTabCtrl::PlaceScrollButtons()
{
    if ((GetStyle() & TCS_OWNERDRAWFIXED) == 0 || GetItemCount() < 1)
        return;
    for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
    {
        char szClass[32] = "";
        ::GetClassNameA(hChild, szClass, sizeof(szClass));
        if (strcmp(szClass, "msctls_updown32") != 0)
            continue;
        CRect rc;
        ::GetWindowRect(hChild, &rc);
        ScreenToClient(&rc);
        // With a tab offset of 0, buttons from 300 to 340 shrink to 308 to 332 and then move to
        // 316 to 340, keeping their right edge.
        rc.DeflateRect(8, 2);
        rc.OffsetRect(GetTabsOffset().x + 8, 0);
        ::MoveWindow(hChild, rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
        return;
    }
}

void CPimDrawTabCtrl::OnPaint()
{
    if ((GetStyle() & TCS_OWNERDRAWFIXED) == 0)
    {
        // The base has to paint before a CPaintDC exists here: BeginPaint would validate the
        // region and leave it nothing to draw.
        CPimTabCtrl::OnPaint();
        return;
    }
    CPaintDC paintDC(this);
    CBufferDC dc(&paintDC);
    dc.SetBkMode(TRANSPARENT);

    CRect rcClient;
    GetClientRect(rcClient);
    CBrush brush;
    brush.CreateSolidBrush(ColorOr(GetCtrlBkColor(), COLOR_BTNFACE));
    CBrush* pOldBrush = dc.SelectObject(&brush);
    dc.Rectangle(rcClient);

    CPen pen;
    CreateBorderPen(&pen);
    CPen* pOldPen = pen.m_hObject != NULL ? dc.SelectObject(&pen) : NULL;
    dc.MoveTo(rcClient.left, rcClient.top);
    dc.LineTo(rcClient.right, rcClient.top);

    CFont* pFont = GetTabFont();
    HFONT hFont = pFont != NULL ? (HFONT)pFont->m_hObject : (HFONT)SendMessage(WM_GETFONT);
    HGDIOBJ hOldFont = hFont != NULL ? ::SelectObject(dc.m_hDC, hFont) : NULL;

    const int nCount = GetItemCount();
    int nSelected = -1;
    // Neighbouring trapezoids overlap, so the selected tab waits for the second pass and covers
    // the edges of the others.
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        for (int i = 0; i < nCount; ++i)
        {
            char szText[512] = "";
            TCITEMA item = {};
            item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_STATE;
            item.dwStateMask = TCIS_BUTTONPRESSED;
            item.pszText = szText;
            item.cchTextMax = sizeof(szText);
            if (!SendMessage(TCM_GETITEMA, i, (LPARAM)&item))
                continue;
            szText[GbkCutLength(szText, 127)] = '\0';
            CRect rc;
            GetItemRect(i, &rc);
            rc.top = rcClient.top;
            const bool bSelected = (item.dwState & TCIS_BUTTONPRESSED) != 0;
            if (nPass == 0 && !bSelected)
            {
                DrawTab(&dc, (TCITEM*)&item, &rc);
                if (i == 0)
                {
                    dc.MoveTo(rcClient.left, rcClient.top);
                    // The left edge goes down 7/12 of the tab height, 14 of 24 pixels, and only
                    // while the first tab is unselected.
                    dc.LineTo(rcClient.left, rcClient.top + rc.Height() * 7 / 12);
                }
            }
            else if (nPass == 1 && bSelected)
            {
                DrawTab(&dc, (TCITEM*)&item, &rc);
                nSelected = i;
                break;
            }
        }
    }
    (void)nSelected;

    // The old objects go back before pen and brush are destroyed at the end of the function, since
    // GDI objects must not be deleted while selected in a DC.
    if (hOldFont != NULL)
        ::SelectObject(dc.m_hDC, hOldFont);
    if (pOldPen != NULL)
        dc.SelectObject(pOldPen);
    dc.SelectObject(pOldBrush);
}

void CPimDrawTabCtrl::DrawTab(CDC* pDC, TCITEM* pItem, RECT* pRect)
{
    const int L = pRect->left, T = pRect->top, R = pRect->right, B = pRect->bottom;
    // For L 100, T 0, R 160, B 20 the corners are (93,1), (105,19), (155,19) and (167,1); a tab
    // starting at 160 begins its slope at 153, inside this one.
    POINT pts[4] = {{L - 7, T + 1}, {L + 5, B - 1}, {R - 5, B - 1}, {R + 7, T + 1}};
    const bool bSelected = (pItem->dwState & TCIS_BUTTONPRESSED) != 0;

    const COLORREF crFill = bSelected ? ColorOr(GetSelBkColor(), COLOR_WINDOW) : ColorOr(GetTabBkColor(), COLOR_BTNFACE);
    {
        CBrush brush;
        brush.CreateSolidBrush(crFill);
        CRgn rgn;
        rgn.CreatePolygonRgn(pts, 4, WINDING);
        pDC->FillRgn(&rgn, &brush);
    }
    pDC->MoveTo(pts[0]);
    pDC->LineTo(pts[1]);
    pDC->LineTo(pts[2]);
    pDC->LineTo(pts[3]);
    if (bSelected)
    {
        // The selected tab opens into the page: no border above it.
        LOGPEN lp = {PS_SOLID, {1, 0}, 0};
        // Style and width come from the current pen, so the covering line is as thick as the
        // border from OnPaint; if the pen cannot be read, the defaults in lp serve.
        HGDIOBJ hCur = ::GetCurrentObject(pDC->m_hDC, OBJ_PEN);
        ::GetObjectA(hCur, sizeof(lp), &lp);
        CPen penSel;
        penSel.CreatePen(lp.lopnStyle, lp.lopnWidth.x, crFill);
        CPen* pOld = pDC->SelectObject(&penSel);
        pDC->MoveTo(L - 7, T);
        pDC->LineTo(R + 7, T);
        pDC->SelectObject(pOld);
    }
    else
    {
        pDC->MoveTo(L - 7, T);
        pDC->LineTo(R + 7, T);
    }
    const COLORREF crText = bSelected ? ColorOr(GetSelTextColor(), COLOR_WINDOWTEXT)
                                      : ColorOr(GetTabTextColor(), COLOR_BTNTEXT);
    const COLORREF crOldText = pDC->SetTextColor(crText);

    const CSize sizeA = pDC->GetTextExtent("A", 1);
    const int nTop = T + (B - T - sizeA.cy) / 2;
    int nLeft = L;
    CImageList* pImages = GetTabImageList();
    if (pItem->iImage >= 0 && pImages != NULL && pItem->iImage < pImages->GetImageCount())
    {
        pImages->Draw(pDC, pItem->iImage, CPoint(nLeft + 6, nTop), ILD_TRANSPARENT);
        nLeft += 16;
    }
    const char* pszText = pItem->pszText != NULL ? pItem->pszText : "";
    const CSize sizeText = pDC->GetTextExtent(pszText, (int)strlen(pszText));
    // Centres the text in the width the icon leaves, plus 2: between 100 and 160 a 30-pixel text
    // starts at 117, or at 125 after an icon.
    CRect rcText(nLeft + (R - nLeft - sizeText.cx) / 2 + 2, nTop, R, B);
    pDC->DrawText(pszText, rcText, DT_VCENTER);
    pDC->SetTextColor(crOldText);
}
