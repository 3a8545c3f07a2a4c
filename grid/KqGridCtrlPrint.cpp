// CKqGridCtrl: printing. The page is laid out in the grid's own screen
// units (the visible width plus 8 characters, a page height in the paper's
// proportions) and mapped onto the printer's pixels.
#include "grid/KqGridCtrl.h"
#include "grid/GridColors.h"
#include "controls/PrintMargins.h"
#include <algorithm>
#include "base/PublicData.h"
#include "fw/DC.h"
#include "fw/PrintDialog.h"
#include "fw/PrintInfo.h"
#include "fw/WinApp.h"

namespace {

enum
{
    FONT_ITEM_PRINT_TITLE = 2016,   // 打印标题文本
    FONT_ITEM_PRINT_FOOTER = 2017,  // 打印页脚文本
    APP_TITLE_STRING = 57344,
};

const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ";

// The callers in this file only select the returned font and put the old one back. They do not
// delete it, unlike the handles that come from MakePrintFont.
CFont* PrintFont(short nItem)
{
    FontStyleItem* pItem = GetDisplaySettings()->FindFontItem(nItem);
    return pItem != NULL ? pItem->GetFont() : NULL;
}

// A font of the item's LOGFONT, optionally bold; null without the item.
HFONT MakePrintFont(short nItem, bool bBold)
{
    CFont* pFont = PrintFont(nItem);
    LOGFONT lf;
    // GetObject returns the number of bytes it copied, so 0 means that lf was not filled and must
    // not be used.
    if (pFont == NULL || pFont->m_hObject == NULL || !::GetObject(pFont->m_hObject, sizeof(lf), &lf))
        return NULL;
    if (bBold)
        lf.lfWeight = FW_BOLD;
    // This is a new GDI font that the caller has to delete, after selecting another font into the
    // DC. PrintPageTop and PrintPageBottom both do so.
    return ::CreateFontIndirect(&lf);
}

void Line(CDC* pDC, int x1, int y1, int x2, int y2)
{
    pDC->MoveTo(x1, y1);
    pDC->LineTo(x2, y2);
}

} // namespace

// One static record serves all grids. OnBeginPrinting fills it, and FindPageStartRow, OnPrint and
// PrintPageBottom read it, so OnBeginPrinting has to run before a job's pages are drawn.
CKqGridCtrl::PrintMetrics& CKqGridCtrl::GetPrintMetrics()
{
    static PrintMetrics s_metrics = {1, 1, 1, 1, 1, 1, 0};
    return s_metrics;
}

CString CKqGridCtrl::GetPrintHeaderText()
{
    return CString();
}

void CKqGridCtrl::EndPrinting(CDC*, CPrintInfo*)
{
}

// Answers two questions with one walk over the data rows. For page 0 it returns the number of
// pages, for page 1 and up the first row of that page, or -1 if there is no such page. With a rows
// area of 100 and data rows 1 to 5 of height 40, the pages start at rows 1, 3 and 5, so page 0
// gives 3 and page 4 gives -1.
int CKqGridCtrl::FindPageStartRow(int nPage)
{
    const PrintMetrics& m = GetPrintMetrics();
    int nPages = m_nRows > m_nFixedRows ? 1 : 0;
    int nStart = m_nFixedRows;
    int nSum = 0;
    for (int r = m_nFixedRows; r < m_nRows; r++)
    {
        nSum += GetRowHeight(r);
        // The second test matters for the first data row: if that row alone is taller than the
        // area, a page without rows would otherwise be counted before it.
        if (nSum > m.nRowsArea && r > nStart)
        {
            // nPages is at least 1 inside the loop, so a call with page 0 never returns here and
            // walks to the end.
            if (nPage == nPages)
                return nStart;
            nPages++;
            nStart = r;
            nSum = GetRowHeight(r);
        }
    }
    if (nPage == 0)
        return nPages;
    return nPage == nPages ? nStart : -1;
}

// Works out the layout that the pages share and the page count. When it returns early the maximum
// page stays unset, which PrintGrid turns into a job without pages.
void CKqGridCtrl::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    if (pDC == NULL || pInfo == NULL || m_nRows <= m_nFixedRows)
        return;
    CDC* pGridDC = GetGridDC();
    if (pGridDC == NULL)
        return;
    // The title font has to be selected before the text is measured, since the character width and
    // height derived from it set all the spacing of the page.
    CFont* pTitle = PrintFont(FONT_ITEM_PRINT_TITLE);
    CFont* pOld = pTitle != NULL ? pDC->SelectObject(pTitle) : NULL;
    PrintMetrics& m = GetPrintMetrics();
    // The average width is the extent of 52 characters divided by 52; the two numbers have to
    // change together.
    const CSize size = pDC->GetTextExtent(kLetters, 52);
    m.nCharWidth = size.cx / 52 > 0 ? size.cx / 52 : 1;
    m.nCharHeight = size.cy > 0 ? size.cy : 1;
    m.nDeviceWidth = pDC->GetDeviceCaps(HORZRES);
    m.nDeviceHeight = pDC->GetDeviceCaps(VERTRES);
    // The width is the divisor of the MulDiv below, so it must not be zero.
    if (m.nDeviceWidth <= 0)
        m.nDeviceWidth = 1;
    GridCellRange range;
    RECT rc;
    GetVisibleDataRange(range, &rc);
    m.nPageWidth = (rc.right - rc.left) + 8 * m.nCharWidth;
    // The page height keeps the paper's proportions. A visible width of 920 and a character width
    // of 10 give a page width of 1000, and on a device of 2000 by 3000 pixels the height becomes
    // 1500.
    m.nPageHeight = ::MulDiv(m.nPageWidth, m.nDeviceHeight, m.nDeviceWidth);
    // Of the six character heights taken off, OnPrint uses three above the heading rows and two
    // for the footer, which leaves one between the last row and the footer. With a height of 1500,
    // characters 20 high and fixed rows of 30, 1350 remain for data rows.
    m.nRowsArea = m.nPageHeight - 6 * m.nCharHeight - GetFixedRowsHeight();
    // The count reads nRowsArea, so it has to come after the metrics above.
    const int nPages = FindPageStartRow(0);
    pInfo->SetMaxPage((UINT)nPages);
    pInfo->m_nCurPage = 1;
    ReleaseDC(pGridDC);
    if (pOld != NULL)
        pDC->SelectObject(pOld);
}

// Draws the page named by m_nCurPage from top to bottom: page top, heading rows, data rows, page
// bottom. The parts are placed by moving the window origin, so each of them draws from its own
// zero point.
void CKqGridCtrl::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (pDC == NULL || pInfo == NULL)
        return;
    const PrintMetrics& m = GetPrintMetrics();
    const PrintMargins* pMargins = GetPrintMargins();
    GridCellRange range;
    RECT rc;
    GetVisibleDataRange(range, &rc);
    if (pInfo->m_rectDraw.Width() < rc.right - rc.left)
        rc.right = rc.left + pInfo->m_rectDraw.Width();
    const int nPrintWidth = rc.right - rc.left;
    CFont* pTitle = PrintFont(FONT_ITEM_PRINT_TITLE);
    CFont* pOld = pTitle != NULL ? pDC->SelectObject(pTitle) : NULL;
    // The extents take effect in this mapping mode, so the mode is set first. After that one grid
    // unit scales to the printer's resolution.
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(m.nPageWidth, m.nPageHeight);
    pDC->SetViewportExt(m.nDeviceWidth, m.nDeviceHeight);
    // A negative origin moves the drawing to the right. The four characters are half of the eight
    // added to the page width. With a page width of 1000, a margin of 20 and a character width of
    // 10, the origin is -60 and the right edge 940.
    const int nLeft = -(pMargins->nLeft + 4 * m.nCharWidth);
    pDC->SetWindowOrg(nLeft, 0);
    // The page's right edge in the shifted drawing: the header and footer
    // (their rules) end there however far the left margin moves them.
    const int nPageRight = std::max(0, m.nPageWidth + nLeft);

    pInfo->m_rectDraw.SetRect(0, pMargins->nTop, nPageRight, pMargins->nTop + 2 * m.nCharHeight);
    PrintPageTop(pDC, pInfo);

    pDC->OffsetWindowOrg(0, -3 * m.nCharHeight);
    pInfo->m_rectDraw.SetRect(0, 0, nPrintWidth, GetFixedRowsHeight());
    PrintHeadingRows(pDC, pInfo);
    pDC->OffsetWindowOrg(0, -GetFixedRowsHeight());

    const int nFirst = FindPageStartRow((int)pInfo->m_nCurPage);
    if (nFirst >= 0)
    {
        const bool bHorz = (m_dwStyle & (GVS_LINES_HORZ | GVS_LINES_BOTH)) != 0;
        const bool bVert = (m_dwStyle & (GVS_LINES_VERT | GVS_LINES_BOTH)) != 0;
        int y = 0;
        for (int r = nFirst; r < m_nRows; r++)
        {
            const int nHeight = GetRowHeight(r);
            // This is the same limit that FindPageStartRow uses to split pages. If one of the two
            // changes alone, rows are lost or repeated between pages.
            if (y + nHeight > m.nRowsArea)
                break;
            int x = 0;
            // x is captured by reference and moved on by each call, so the columns have to be
            // drawn from left to right.
            auto drawCell = [&](int c, bool bFixed) {
                const int nWidth = GetColumnWidth(c);
                RECT rcCell = {x, y, x + nWidth, y + nHeight};
                if (bFixed)
                    DrawFixedCell(pDC, r, c, rcCell, TRUE, 0);
                else
                    DrawNormalCell(pDC, r, c, rcCell, TRUE, 0);
                // Starting one unit to the left joins the line to that of the previous cell,
                // because LineTo leaves out its end point.
                if (bHorz)
                    Line(pDC, c == 0 ? rcCell.left : rcCell.left - 1, rcCell.bottom, rcCell.right, rcCell.bottom);
                if (bVert)
                {
                    Line(pDC, rcCell.right, rcCell.top, rcCell.right, rcCell.bottom);
                    // Other cells share the right line of their left neighbour; column 0 has none
                    // and draws its own left edge.
                    if (c == 0)
                        Line(pDC, rcCell.left, rcCell.top, rcCell.left, rcCell.bottom);
                }
                x += nWidth;
            };
            for (int c = 0; c < m_nFixedCols && x + pMargins->nLeft < nPrintWidth; c++)
                drawCell(c, true);
            for (int c = range.minCol; c < range.maxCol; c++)
                drawCell(c, false);
            y += nHeight;
        }
    }

    pInfo->m_rectDraw.SetRect(0, 0, std::min(nPrintWidth, nPageRight), 2 * m.nCharHeight);
    // Puts zero two character heights above the bottom of the page, however few rows were drawn.
    pDC->SetWindowOrg(nLeft, 2 * m.nCharHeight - m.nPageHeight);
    PrintPageBottom(pDC, pInfo);
    pDC->SetWindowOrg(0, 0);
    if (pOld != NULL)
        pDC->SelectObject(pOld);
}

void CKqGridCtrl::PrintHeadingRows(CDC* pDC, CPrintInfo*)
{
    GridCellRange range;
    RECT rc;
    GetVisibleDataRange(range, &rc);
    CFont* pTitle = PrintFont(FONT_ITEM_PRINT_TITLE);
    CFont* pOld = pTitle != NULL ? pDC->SelectObject(pTitle) : NULL;
    const bool bHorz = (m_dwStyle & (GVS_LINES_HORZ | GVS_LINES_BOTH)) != 0;
    const bool bVert = (m_dwStyle & (GVS_LINES_VERT | GVS_LINES_BOTH)) != 0;
    int y = 0;
    for (int r = 0; r < m_nFixedRows; r++)
    {
        const int nHeight = GetRowHeight(r);
        int x = 0;
        auto drawCell = [&](int c) {
            const int nWidth = GetColumnWidth(c);
            RECT rcCell = {x, y, x + nWidth, y + nHeight};
            DrawFixedCell(pDC, r, c, rcCell, TRUE, 0);
            if (bHorz)
                Line(pDC, c == 0 ? rcCell.left : rcCell.left - 1, rcCell.bottom, rcCell.right, rcCell.bottom);
            if (bVert)
            {
                // Below the first row the vertical line starts one unit higher, to close the gap
                // that LineTo leaves at the end of the line above.
                const int nTop = r == 0 ? rcCell.top : rcCell.top - 1;
                Line(pDC, rcCell.right, nTop, rcCell.right, rcCell.bottom);
                if (c == 0)
                    Line(pDC, rcCell.left, nTop, rcCell.left, rcCell.bottom);
            }
            x += nWidth;
        };
        for (int c = 0; c < m_nFixedCols; c++)
            drawCell(c);
        for (int c = range.minCol; c < range.maxCol; c++)
            drawCell(c);
        y += nHeight;
    }
    if (pOld != NULL)
        pDC->SelectObject(pOld);
}

void CKqGridCtrl::PrintPageTop(CDC* pDC, CPrintInfo* pInfo)
{
    pDC->SetBkMode(TRANSPARENT);
    RECT rc = pInfo->m_rectDraw;
    HFONT hFont = MakePrintFont(FONT_ITEM_PRINT_TITLE, false);
    HGDIOBJ hOld = hFont != NULL ? ::SelectObject(pDC->m_hDC, hFont) : NULL;
    // A title entered with the print margins takes precedence over the table's own title.
    const CString& strUserTitle = GetPrintMargins()->strTitle;
    const CString strTitle = strUserTitle.IsEmpty() ? GetTableTitle() : strUserTitle;
    pDC->DrawText(strTitle, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    HFONT hBold = MakePrintFont(FONT_ITEM_PRINT_TITLE, true);
    if (hBold != NULL)
        ::SelectObject(pDC->m_hDC, hBold);
    const CString strHeader = GetPrintHeaderText();
    rc = pInfo->m_rectDraw;
    pDC->DrawText(strHeader, &rc, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The old font goes back first, because GDI does not delete a font that is still selected into
    // a DC.
    if (hOld != NULL)
        ::SelectObject(pDC->m_hDC, hOld);
    if (hFont != NULL)
        ::DeleteObject(hFont);
    if (hBold != NULL)
        ::DeleteObject(hBold);
    HGDIOBJ hOldPen = ::SelectObject(pDC->m_hDC, ::GetStockObject(BLACK_PEN));
    Line(pDC, pInfo->m_rectDraw.left, pInfo->m_rectDraw.bottom, pInfo->m_rectDraw.right, pInfo->m_rectDraw.bottom);
    ::SelectObject(pDC->m_hDC, hOldPen);
}

void CKqGridCtrl::PrintPageBottom(CDC* pDC, CPrintInfo* pInfo)
{
    const PrintMetrics& m = GetPrintMetrics();
    RECT rc = pInfo->m_rectDraw;
    Line(pDC, rc.left, rc.top, rc.right, rc.top);
    HFONT hFont = MakePrintFont(FONT_ITEM_PRINT_FOOTER, true);
    HGDIOBJ hOld = hFont != NULL ? ::SelectObject(pDC->m_hDC, hFont) : NULL;
    pDC->SetBkMode(TRANSPARENT);
    ::OffsetRect(&rc, 0, m.nCharHeight / 2);
    CString strPage;
    strPage.Format("第 %d 页,共 %d 页", (int)pInfo->m_nCurPage, (int)pInfo->GetMaxPage());
    pDC->DrawText(strPage, &rc, DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    // The time is read anew for each page, so the pages of one job can show different seconds.
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    CString strTime;
    strTime.Format("%04i/%02i/%02i-%02i:%02i:%02i", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
                   st.wSecond);
    pDC->DrawText(strTime, &rc, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    if (hOld != NULL)
        ::SelectObject(pDC->m_hDC, hOld);
    if (hFont != NULL)
        ::DeleteObject(hFont);
}

// Prints the pages nFrom to nTo inclusive and closes the document, so the caller must have started
// it. Returns the number of finished pages, or -1 after a failed page, when the whole document is
// aborted. If nTo is below nFrom it prints nothing and returns 0.
int CKqGridCtrl::PrintPages(CDC* pDC, CPrintInfo* pInfo, UINT nFrom, UINT nTo)
{
    int nPrinted = 0;
    bool bOk = true;
    for (UINT n = nFrom; n <= nTo && bOk; n++)
    {
        if (pDC->StartPage() <= 0)
        {
            bOk = false;
            break;
        }
        // OnPrint finds its first row through this number and the footer shows it, so it is set
        // before the drawing.
        pInfo->m_nCurPage = n;
        OnPrint(pDC, pInfo);
        if (pDC->EndPage() <= 0)
            bOk = false;
        else
            nPrinted++;
    }
    EndPrinting(pDC, pInfo);
    if (!bOk)
    {
        pDC->AbortDoc();
        return -1;
    }
    pDC->EndDoc();
    return nPrinted;
}

void CKqGridCtrl::PrintGrid()
{
    // Without any printer the print dialog has nothing to offer.
    if (!AfxAnyPrinterInstalled())
    {
        AfxMessageBox("装入打印机失败！", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The dialog offers neither a selection nor a page range, so the job always runs from page 1
    // to the last. Copies and collation are left to the printer driver, which is why the pages are
    // sent once.
    CPrintDialog dialog(FALSE,
                        PD_ALLPAGES | PD_NOSELECTION | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_USEDEVMODECOPIESANDCOLLATE,
                        this);
    if (dialog.DoModal() != IDOK)
        return;
    HDC hPrinter = dialog.GetPrinterDC();
    if (hPrinter == NULL)
    {
        AfxMessageBox("装入打印机失败！", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CDC dc;
    dc.Attach(hPrinter);
    dc.m_bPrinting = TRUE;
    CString strTitle;
    if (!strTitle.LoadString(APP_TITLE_STRING))
        strTitle = GetTableTitle();
    CPrintInfo info;
    info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    if (dc.StartDoc(strTitle) <= 0)
    {
        dc.AbortDoc();
    }
    else
    {
        OnBeginPrinting(&dc, &info);
        // 0xFFFF is the value CPrintInfo holds while no maximum is set, which is the case when
        // OnBeginPrinting returned early. It becomes 0 so that the page loop does not run at all.
        const UINT nLast = info.GetMaxPage() == 0xFFFF ? 0 : info.GetMaxPage();
        PrintPages(&dc, &info, 1, nLast);
    }
    // The handle is taken out of the CDC before it is deleted, so that the object does not keep a
    // dead handle.
    dc.Detach();
    ::DeleteDC(hPrinter);
}
