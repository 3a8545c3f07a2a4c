// The marks of the main K-line figure's bars: ex-rights events and
// stock-picking hits in the box under a bar, the user's memos in the box
// above that, after-hours information items in the box at the top. The
// mouse over a box gives the mark's tip; a double click opens its tool.
// The same figure draws the separators where a new period begins.
#include "chart/kline/DrawTechKLine.h"
#include "base/InfoConfig.h"
#include "base/PublicData.h"
#include "base/StringTokens.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/kline/TechAnalysisObj.h"
#include "chart/painter/FigurePainter.h"
#include "chart/viewhost/KqView.h"
#include "datastore/ExRights.h"
#include "market/MemoIndex.h"
#include "market/PimMain.h"
#include "fw/afxwin.h"
#include <string.h>

namespace {

// The other mark bits of a bar count only while this bit is set as well; HasMarks tests it before
// they are read.
const WORD BAR_MARK_ANY = 0x2000;
const int BOX_HALF_WIDTH = 8;
// The boxes are stacked from the edges of the drawing. With a bottom of 400, the lower box covers
// y 383 to 400 and the middle one 366 to 382.
const int BOX_HEIGHT = 17;
const int UPPER_BOX_HEIGHT = 16;
const int SEARCH_REACH = 3;
const int SEPARATOR_GAP = 20;
const DWORD CHART_OPTION_SEPARATORS = 0x4;
const int SEPARATOR_COLOUR_ITEM = 69;
// Byte positions in a packed memo record: the title takes 190 bytes from 5, so the date follows
// directly at 195.
const int MEMO_TITLE_OFFSET = 5;
const int MEMO_TITLE_SIZE = 190;
const int MEMO_DATE_OFFSET = 195;

enum MarkBox
{
    BOX_NONE,
    BOX_LOWER,
    BOX_MIDDLE,
    BOX_UPPER,
};

// One name for the whole program, shared by the figures and shown in the tip of a stock-picking
// hit.
CString g_strPickCondition;

bool HasMarks(const KLineRecord& bar)
{
    return (bar.wFlags & BAR_MARK_ANY) != 0;
}

// The first bar of the window around c that carries one of the marks: c
// itself when it does, else the bars c - 3 .. c + 2 in order; -1 for none.
int SearchMarked(const KLineRecord* pBars, int nCount, int c, WORD wMarks)
{
    if (HasMarks(pBars[c]) && (pBars[c].wFlags & wMarks))
        return c;
    // The window is cut at the ends of the data: c = 1 searches the bars 0 to 3. The lowest index
    // wins, so an earlier bar goes before a later one.
    const int nEnd = c + SEARCH_REACH < nCount ? c + SEARCH_REACH : nCount;
    for (int i = c - SEARCH_REACH > 0 ? c - SEARCH_REACH : 0; i < nEnd; ++i)
        if (HasMarks(pBars[i]) && (pBars[i].wFlags & wMarks))
            return i;
    return -1;
}

// "%.3f" of the value without its trailing zeros.
CString Trimmed(double dValue)
{
    CString str;
    str.Format("%.3f", dValue);
    return StripTrailingZeros(str);
}

CString ExRightsText(const ExRightsRecord& event)
{
    const long d = event.lDate;
    CString str;
    // The date is one decimal number taken apart by division: 20240315 gives 2024, 03 and 15.
    str.Format("%04d年%02d月%02d日除权(每十股:", (int)(d / 10000), (int)(d / 100 % 100), (int)(d % 100));
    // The record holds amounts per share while the text speaks of ten shares, so 0.3 becomes 3.
    // The rights price is shown as it is. Parts that are 0 are left out.
    if (event.fBonus != 0.0f)
        str += "送" + Trimmed(10.0 * event.fBonus) + "股,";
    if (event.fRights != 0.0f)
        str += "配" + Trimmed(10.0 * event.fRights) + "股,";
    if (event.fRightsPrice != 0.0f)
        str += "配股价" + Trimmed(event.fRightsPrice) + ",";
    if (event.fDividend != 0.0f)
        str += "红利" + Trimmed(10.0 * event.fDividend) + "元";
    // Without a dividend the text ends in the comma of the part before it, which is cut. With no
    // part at all it ends in the colon, which stays.
    if (!str.IsEmpty() && str[str.GetLength() - 1] == ',')
        str = str.Left(str.GetLength() - 1);
    return str + ")";
}

CString MemoTitle(const void* pRecord)
{
    // One byte longer than the field and filled with zeros, so a title that uses all 190 bytes is
    // still terminated.
    char sz[MEMO_TITLE_SIZE + 1] = {0};
    memcpy(sz, static_cast<const BYTE*>(pRecord) + MEMO_TITLE_OFFSET, MEMO_TITLE_SIZE);
    return sz;
}

long MemoDate(const void* pRecord)
{
    long lDate = 0;
    // Copied bytewise because the date lies at an odd offset, where a long may not be read
    // directly.
    memcpy(&lDate, static_cast<const BYTE*>(pRecord) + MEMO_DATE_OFFSET, sizeof(lDate));
    return lDate;
}

} // namespace

void CDrawTechKLine::SetPickConditionName(LPCSTR lpszName)
{
    g_strPickCondition = lpszName != NULL ? lpszName : "";
}

CString CDrawTechKLine::GetPickConditionName()
{
    return g_strPickCondition;
}

namespace {

// The box of the bar's marks that holds the point.
MarkBox BoxAt(const RECT& rect, int xCentre, int x, int y)
{
    if (x < xCentre - BOX_HALF_WIDTH || x > xCentre + BOX_HALF_WIDTH)
        return BOX_NONE;
    if (y >= rect.bottom - BOX_HEIGHT && y <= rect.bottom)
        return BOX_LOWER;
    if (y >= rect.bottom - 2 * BOX_HEIGHT && y < rect.bottom - BOX_HEIGHT)
        return BOX_MIDDLE;
    if (y >= rect.top && y <= rect.top + UPPER_BOX_HEIGHT)
        return BOX_UPPER;
    return BOX_NONE;
}

} // namespace

// The caller sets the bar and the point in the record; the method fills the strings and returns 1
// when there is a tip. Bars come from the holder, but their x comes from the layout, so a bar
// outside the laid-out part gives no tip.
int CDrawTechKLine::GetTipText(BarTipRecord& record)
{
    record.strTitle.Empty();
    record.strText.Empty();
    if (IsTimeAxis())
        return 0;
    const KLineDataHolder* pHolder = static_cast<const KLineDataHolder*>(m_pHolder);
    const KLineRecord* pBars = pHolder != NULL ? pHolder->GetWorkingBars() : NULL;
    const int nCount = pHolder != NULL ? pHolder->GetWorkingCount() : 0;
    const int c = record.nBar;
    if (IsTimeAxis() || m_pObject == NULL || !m_pObject->IsPriceObject() || pBars == NULL || c < 0 || c >= nCount ||
        m_pPainter == NULL || c - m_nFirstBar < 0 || c - m_nFirstBar >= (int)m_xArray.size())
        return 0;
    const RECT rect = m_pPainter->GetDrawRect();
    const MarkBox box = BoxAt(rect, (int)m_xArray[(size_t)(c - m_nFirstBar)], record.x, record.y);
    const CCutTechAnalysis* pPage = dynamic_cast<const CCutTechAnalysis*>(pHolder->m_pOwner);
    if (box == BOX_LOWER)
    {
        const WORD wBoth = BAR_MARK_BIT_EXRIGHTS | BAR_MARK_BIT_PICK;
        int nBar = -1;
        // Bar c is taken at once when it carries both marks. Otherwise the first bar of c - 3 to c
        // + 2 with either mark is used, which may lie before c.
        if (HasMarks(pBars[c]) && (pBars[c].wFlags & wBoth) == wBoth)
            nBar = c;
        const int nEnd = c + SEARCH_REACH < nCount ? c + SEARCH_REACH : nCount;
        for (int i = c - SEARCH_REACH > 0 ? c - SEARCH_REACH : 0; nBar < 0 && i < nEnd; ++i)
            if (HasMarks(pBars[i]) && (pBars[i].wFlags & wBoth))
                nBar = i;
        if (nBar < 0)
            return 0;
        const KLineRecord& bar = pBars[nBar];
        // The stock-picking hit goes first, so on a bar with both marks the ex-rights text is not
        // shown.
        if (bar.wFlags & BAR_MARK_BIT_PICK)
        {
            const long d = BarDateOf(bar.dwTime);
            record.strText.Format("%04d年%02d月%02d日 %s", (int)(d / 10000), (int)(d / 100 % 100), (int)(d % 100),
                                  (LPCSTR)g_strPickCondition);
            record.strTitle = "选股提示";
            return 1;
        }
        const ExRightsRecord* pEvent = GetBarEvent(bar);
        if (pEvent == NULL)
            return 0;
        record.strText = ExRightsText(*pEvent);
        record.strTitle = "除权日提示";
        return 1;
    }
    if (box == BOX_MIDDLE)
    {
        const KLineRecord& bar = pBars[c];
        // Memos are looked up for bar c alone, without the search of the neighbouring bars that
        // the other two boxes make.
        if (pPage == NULL || !HasMarks(bar) || !(bar.wFlags & BAR_MARK_BIT_MEMO))
            return 0;
        const CPtrArray& memos = pPage->GetMemoRecords();
        int nNumber = 0;
        for (INT_PTR i = 0; i < memos.GetSize(); ++i)
        {
            // The mark only says that there are memos; the texts are found by comparing each
            // record's date with that of the bar, so several on one day are listed and numbered
            // from 1.
            if (memos[i] == NULL || MemoDate(memos[i]) != BarDateOf(bar.dwTime))
                continue;
            CString strLine;
            strLine.Format("%i、%s\r\n", ++nNumber, (LPCSTR)MemoTitle(memos[i]));
            record.strText += strLine;
        }
        if (nNumber == 0)
            return 0;
        record.strTitle = "备忘录提示";
        return 1;
    }
    if (box == BOX_UPPER)
    {
        const int nBar = SearchMarked(pBars, nCount, c, BAR_MARK_BIT_INFO);
        if (nBar < 0 || pPage == NULL)
            return 0;
        const CPtrArray& items = pPage->GetInfoRecords();
        int nNumber = 0;
        for (INT_PTR i = 0; i < items.GetSize(); ++i)
        {
            const InfoIndexRecord* pItem = static_cast<const InfoIndexRecord*>(items[i]);
            if (pItem == NULL || pItem->lDate != BarDateOf(pBars[nBar].dwTime))
                continue;
            // The title field may be full and without an end mark; the extra zero byte ends it.
            char sz[sizeof(pItem->szTitle) + 1] = {0};
            memcpy(sz, pItem->szTitle, sizeof(pItem->szTitle));
            CString strTitle(sz);
            strTitle.Trim();
            CString strLine;
            strLine.Format("%i、%s", ++nNumber, (LPCSTR)strTitle);
            // The break is put before each item but the first, so the text does not end in an
            // empty line. This box leaves the title empty.
            if (nNumber > 1)
                record.strText += "\r\n";
            record.strText += strLine;
        }
        return nNumber > 0 ? 1 : 0;
    }
    return 0;
}

// Uses the same boxes as GetTipText and returns 1 when a mark was found for the lower or middle
// box, even if there was no window to send the command to. The upper box passes on the page's
// result.
int CDrawTechKLine::OnMouseButton(int nFlags, int x, int y, int nExtra)
{
    (void)nFlags;
    (void)nExtra;
    if (IsTimeAxis())
        return 0;
    KLineDataHolder* pHolder = static_cast<KLineDataHolder*>(m_pHolder);
    const KLineRecord* pBars = pHolder != NULL ? pHolder->GetWorkingBars() : NULL;
    const int nCount = pHolder != NULL ? pHolder->GetWorkingCount() : 0;
    if (IsTimeAxis() || m_pObject == NULL || !m_pObject->IsPriceObject() || pBars == NULL || m_pPainter == NULL)
        return 0;
    CCutTechAnalysis* pPage = dynamic_cast<CCutTechAnalysis*>(pHolder->m_pOwner);
    // The cursor bar of the page; without a cursor the bar under the point.
    const POINT pt = {x, y};
    // With a page cursor, the click is measured against that bar's boxes, so a click at the box of
    // another bar falls outside and does nothing.
    int c = pPage != NULL ? pPage->GetCursorBar() : -1;
    if (c < 0)
        c = PointToBar(pt, 0);
    if (c < 0 || c >= nCount || c - m_nFirstBar < 0 || c - m_nFirstBar >= (int)m_xArray.size())
        return 0;
    const RECT rect = m_pPainter->GetDrawRect();
    const MarkBox box = BoxAt(rect, (int)m_xArray[(size_t)(c - m_nFirstBar)], x, y);
    CKqView* pView = GetView();
    if (box == BOX_LOWER)
    {
        // Looks for ex-rights marks alone; a stock-picking hit in the same box has a tip but no
        // tool. A bar that has the mark but no event record is refused.
        const int nBar = SearchMarked(pBars, nCount, c, BAR_MARK_BIT_EXRIGHTS);
        if (nBar < 0 || GetBarEvent(pBars[nBar]) == NULL)
            return 0;
        HWND hView = pView != NULL ? pView->GetHwnd() : NULL;
        // SendMessage returns after the command has been handled, so the tool's work is over
        // before this method goes on.
        if (hView != NULL)
            ::SendMessage(hView, WM_COMMAND, COMMAND_EXRIGHTS_DATA, 0);
        return 1;
    }
    if (box == BOX_MIDDLE)
    {
        if (!HasMarks(pBars[c]) || !(pBars[c].wFlags & BAR_MARK_BIT_MEMO))
            return 0;
        // The window of the view's main data object (the page frame).
        CPimMain* pMain = GetPimMain(pView);
        CWnd* pFrame = dynamic_cast<CWnd*>(pMain);
        // The window is looked for in three steps: the main object itself if it is a window, then
        // its frame, and last the application's main window.
        if (pFrame == NULL && pMain != NULL)
            pFrame = pMain->GetFrameWnd();
        if (pFrame == NULL)
            pFrame = AfxGetMainWnd();
        if (pFrame != NULL && pFrame->m_hWnd != NULL)
            ::SendMessage(pFrame->m_hWnd, WM_COMMAND, COMMAND_MEMO, 0);
        return 1;
    }
    if (box == BOX_UPPER && pPage != NULL)
    {
        const int nBar = SearchMarked(pBars, nCount, c, BAR_MARK_BIT_INFO);
        return nBar >= 0 ? pPage->OpenBarInfo(nBar) : 0;
    }
    return 0;
}

// Rebuilds m_separatorXs with the x of each separator drawn. The list is emptied before the
// checks, so it does not keep old places when the option is off.
void CDrawTechKLine::DrawPeriodSeparators(CDC* pDC)
{
    m_separatorXs.clear();
    CPublicData* pData = GetDisplaySettings();
    if (pDC == NULL || m_pPainter == NULL || IsTimeAxis() || pData == NULL ||
        !(pData->GetDisplayOptions() & CHART_OPTION_SEPARATORS))
        return;
    const KLineDataHolder* pHolder = static_cast<const KLineDataHolder*>(m_pHolder);
    const CCutTechAnalysis* pPage = pHolder != NULL ? dynamic_cast<const CCutTechAnalysis*>(pHolder->m_pOwner) : NULL;
    if (pPage == NULL || m_xArray.empty())
        return;
    const RECT rect = m_pPainter->GetDrawRect();
    const LineStyleItem* pItem = CFigurePainter::ColorItem(SEPARATOR_COLOUR_ITEM);
    CPen pen(PS_DASHDOT, 1, pItem != NULL ? pItem->GetColor() : RGB(128, 128, 128));
    CPen* pOldPen = pDC->SelectObject(&pen);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    // The search moves on by the bar width taken as a number of bars, and by at least 1, as a step
    // of 0 would never end the loop.
    const int nStep = (int)m_fBarWidth > 1 ? (int)m_fBarWidth : 1;
    const int nEnd = GetVisibleEnd();
    int nLastX = 0;
    for (int nStart = m_nFirstBar; nStart < nEnd; nStart += nStep)
    {
        CString strLabel;
        // The separator goes to the bar that the page returns, which need not be nStart. A result
        // outside the laid-out positions ends the drawing.
        const int nBar = pPage->FindTimeLabel(nStart, strLabel);
        if (nBar < 0 || nBar - m_nFirstBar >= (int)m_xArray.size() || nBar - m_nFirstBar < 0)
            break;
        const int x = (int)m_xArray[(size_t)(nBar - m_nFirstBar)];
        if (x < rect.left || x > rect.right)
            break;
        // Keeps separators at least 20 pixels apart and also drops a bar that was found twice:
        // after one at 100, another at 115 is skipped and one at 120 is drawn.
        if (x < nLastX + SEPARATOR_GAP)
            continue;
        pDC->MoveTo(x, rect.top);
        pDC->LineTo(x, rect.bottom);
        m_separatorXs.push_back(x);
        nLastX = x;
    }
    pDC->SetBkMode(nOldMode);
    // The old pen must be back in the device context before the local pen is destroyed at the end
    // of the method.
    pDC->SelectObject(pOldPen);
}
