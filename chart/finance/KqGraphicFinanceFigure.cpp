/*
 * Draws one finance item over several reports as a row of raised bars with a title band, value and
 * date labels, and supplies the tip text for the column under a point. SetItems copies the chosen
 * field of each record into items the figure owns, so it does not hold on to the records. SetTitle
 * derives the divisor and unit from those items, so the item number and descriptor must be set
 * before SetItems, and SetTitle must follow it. Draw fixes the title height on which the columns
 * depend and then draws item by item. Tips use the same column layout and so follow the latest
 * drawing.
 */
#include "chart/finance/KqGraphicFinanceFigure.h"
#include "base/DrawHelpers.h"
#include "chart/viewhost/KqView.h"
#include <math.h>
#include <string.h>

IMPLEMENT_DYNCREATE(CKqGraphicFinanceFigure, CKqDrawObj)

namespace {

const COLORREF BAR_COLOR = RGB(0, 0xC0, 0);
const COLORREF VALUE_LABEL_COLOR = RGB(0, 0xD4, 0);
// A COLORREF is laid out as 0x00BBGGRR, so this is blue 128 and green 128 without red.
const COLORREF DATE_LABEL_COLOR = 0x808000;
const COLORREF NEGATIVE_TOP_COLOR = 0xD4D4D4;
const COLORREF WHITE = RGB(255, 255, 255);
const int TEXT_MARGIN = 3;   // a measured non-empty text gets 3 pixels more
const int TITLE_PADDING = 8;

void MakeFont(CFont& font, LPCSTR lpszFace)
{
    // The size is in tenths of a point, so 120 means 12 points.
    font.CreatePointFont(120, lpszFace);
}

// Measures with whatever font is selected in the DC, so the caller has to select the right one
// first.
int TextHeight(CDC* pDC, const CString& strText)
{
    if (strText.IsEmpty())
        return 0;
    return pDC->GetTextExtent(strText).cy + TEXT_MARGIN;
}

// Fills unless the colour means no fill.
void FillUnlessNoFill(CDC* pDC, const RECT& rc, COLORREF cr)
{
    if (!IsNoFillColor(cr))
        pDC->FillSolidRect(&rc, cr);
}

// The background mode goes back to the transparent one set by Draw, but the text and background
// colours stay changed. Draw restores those once after the last item.
void LabelIn(CDC* pDC, const CString& strText, RECT rc, COLORREF crText, COLORREF crBack, CFont* pFont)
{
    CFont* pOld = pDC->SelectObject(pFont);
    pDC->SetTextColor(crText);
    if (!IsNoFillColor(crBack))
    {
        pDC->SetBkMode(OPAQUE);
        pDC->SetBkColor(crBack);
    }
    pDC->DrawText(strText, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SelectObject(pOld);
}

} // namespace

// Both divisors start at 1 so that a label can be made before any descriptor arrives. Item number
// -1 selects no field, and SetItems then stores zeros.
CKqGraphicFinanceFigure::CKqGraphicFinanceFigure()
    : m_crBackground(NO_FILL_COLOR), m_crFrame(0x000080), m_crTitleText(0x00C081), m_crTitleBack(0x000080),
      m_nTitleHeight(0), m_pOwner(NULL), m_nItemNumber(-1), m_pSecurity(NULL), m_pViewHost(NULL), m_strUnit("万"),
      m_dDivisor(1)
{
    memset(&m_descriptor, 0, sizeof(m_descriptor));
    m_descriptor.lDivisor = 1;
    memset(&m_rcPlot, 0, sizeof(m_rcPlot));
    MakeFont(m_valueFont, "FixedSys");
    MakeFont(m_titleFont, "FixedSys");
}

CKqGraphicFinanceFigure::~CKqGraphicFinanceFigure()
{
    // CPtrArray does not delete what its pointers refer to, so the items have to be freed here.
    RemoveAll();
}

void CKqGraphicFinanceFigure::Serialize(CArchive& ar)
{
    CKqDrawObj::Serialize(ar);
}

void CKqGraphicFinanceFigure::RemoveAll()
{
    for (INT_PTR i = 0; i < m_items.GetSize(); i++)
        delete (FinanceBarItem*)m_items[i];
    m_items.RemoveAll();
    // The bar rectangles belong to the deleted items. GetBarRect returns an empty rectangle until
    // the next Draw.
    m_barRects.clear();
}

// A null rectangle still reaches the base class but leaves the plot area as it was.
int CKqGraphicFinanceFigure::SetRect(const RECT* pRect, CKqView* pNotifyTarget)
{
    const int nResult = CKqDrawObj::SetRect(pRect, pNotifyTarget);
    if (pRect != NULL)
        m_rcPlot = *pRect;
    return nResult;
}

void CKqGraphicFinanceFigure::SetItemInfo(const FinanceItemDescriptor& descriptor)
{
    m_descriptor = descriptor;
    // The unit is a fixed array of 32 bytes. Forcing the last one to zero keeps the string
    // assignment below from reading past its end.
    m_descriptor.szUnit[sizeof(m_descriptor.szUnit) - 1] = '\0';
    m_strUnit = m_descriptor.szUnit;
}

void CKqGraphicFinanceFigure::SetItems(const CPtrArray& records)
{
    RemoveAll();
    const int nField = m_nItemNumber + 1;   // the date is number 0
    // A null entry ends the list, as it does in KeepLastReportOfYear.
    for (INT_PTR i = 0; i < records.GetSize() && records[i] != NULL; i++)
    {
        const FinanceHistoryRecord* pRecord = (const FinanceHistoryRecord*)records[i];
        FinanceBarItem* pItem = new FinanceBarItem;
        pItem->lDate = pRecord->lDate;
        // m_nItemNumber counts from 0, so number 0 reads afValues[0]. A number outside the table
        // gives 0.0, which is drawn as a "__" label without a bar.
        pItem->dValue = nField >= 1 && nField <= FINANCE_ITEM_COUNT ? (double)pRecord->afValues[nField - 1] : 0.0;
        pItem->crBar = BAR_COLOR;
        pItem->crValueLabel = VALUE_LABEL_COLOR;
        pItem->pValueFont = NULL;
        pItem->crDateLabel = DATE_LABEL_COLOR;
        pItem->pDateFont = NULL;
        pItem->crLabelBack = NO_FILL_COLOR;
        pItem->crSecond = pItem->crThird = BAR_COLOR;
        m_items.Add(pItem);
    }
    Invalidate(NULL);
}

// ScaleUnits reads the current items, so the title has to be set again after new items for its
// unit to match them. An empty text returns early and leaves divisor and unit unchanged.
void CKqGraphicFinanceFigure::SetTitle(LPCSTR lpszText)
{
    m_strTitle = lpszText != NULL ? lpszText : "";
    if (m_strTitle.IsEmpty())
        return;
    ScaleUnits();
    if (!m_strUnit.IsEmpty())
        m_strTitle += "(" + m_strUnit + ")";
}

// A negative index colours all items; with no items the range is 0 to -1 and the loop does not
// run. A second or third colour of -1 takes the front colour.
void CKqGraphicFinanceFigure::SetItemColours(int nIndex, COLORREF crFront, COLORREF crB, COLORREF crC, BOOL bRedraw)
{
    const int nFirst = nIndex < 0 ? 0 : nIndex;
    const int nLast = nIndex < 0 ? GetItemCount() - 1 : nIndex;
    for (int i = nFirst; i <= nLast; i++)
    {
        FinanceBarItem* pItem = GetItem(i);
        if (pItem == NULL)
            break;
        pItem->crBar = crFront;
        pItem->crSecond = crB == (COLORREF)-1 ? crFront : crB;
        pItem->crThird = crC == (COLORREF)-1 ? crFront : crC;
    }
    if (bRedraw)
        Invalidate(NULL);
}

// Draw only tests this pointer for null: either it or a current stock in the view host lets the
// title band appear.
void CKqGraphicFinanceFigure::SetSecurity(StockEntry* pStock)
{
    if (pStock != m_pSecurity)
        m_pSecurity = pStock;
}

// Does nothing until a window exists, so the setters may be called earlier. FALSE leaves the
// background unerased, which avoids flicker because Draw repaints the area.
void CKqGraphicFinanceFigure::Invalidate(CWnd* pWnd)
{
    CWnd* pTarget = pWnd != NULL ? pWnd : m_pOwner;
    if (pTarget != NULL && pTarget->m_hWnd != NULL && ::IsWindow(pTarget->m_hWnd))
        pTarget->InvalidateRect(&m_rcPlot, FALSE);
}

void CKqGraphicFinanceFigure::ScaleUnits()
{
    // The smallest non-zero magnitude, the first one's when all are zero.
    double dSmallest = 0;
    // One divisor serves all bars, and the smallest value chooses it so that even the shortest bar
    // keeps a readable number. Zeros are passed over, since they would always force the lowest
    // step.
    for (int i = 0; i < GetItemCount(); i++)
    {
        const double d = fabs(GetItem(i)->dValue);
        if (d != 0 && (dSmallest == 0 || d < dSmallest))
            dSmallest = d;
    }
    if (dSmallest == 0 && GetItemCount() > 0)
        dSmallest = fabs(GetItem(0)->dValue);
    const long lDivisor = m_descriptor.lDivisor;
    // Starts again from the descriptor's own unit, so repeated calls do not build on an earlier
    // scaling.
    m_strUnit = m_descriptor.szUnit;
    if (m_strUnit == "%")
        m_dDivisor = lDivisor;
    else if (lDivisor == 1000)
    {
        // The values are already in thousands here. A smallest value of 250000 is divided by
        // 100000 and reads 2.50 亿元; one of 5000 is divided by 1000 and reads 5.00 百万元.
        if (dSmallest > 100000)
        {
            m_dDivisor = 100000;
            m_strUnit = "亿元";
        }
        else
        {
            m_dDivisor = 1000;
            if (dSmallest > 1000)
                m_strUnit = "百万元";
        }
    }
    else if (lDivisor == 10000)
    {
        // The values are in ten thousands of shares: 25000 becomes 2.50 亿股, and 500 becomes 5.00
        // 百万股.
        if (dSmallest > 10000)
        {
            m_dDivisor = 10000;
            m_strUnit = "亿股";
        }
        else if (dSmallest > 100)
        {
            m_dDivisor = 100;
            m_strUnit = "百万股";
        }
        else
            m_dDivisor = 10000;
    }
    else
        m_dDivisor = 1;
    // Labels divide by this number, so a zero or negative divisor taken from the descriptor is
    // raised to 1.
    if (m_dDivisor < 1)
        m_dDivisor = 1;
}

CString CKqGraphicFinanceFigure::GetValueLabel(int nIndex) const
{
    const FinanceBarItem* pItem = GetItem(nIndex);
    if (pItem == NULL)
        return CString();
    if (pItem->dValue == 0)
        return "__";
    // The sign is set aside so that the choice of decimals depends on the size alone: -250 with
    // divisor 1000 gives 0.25 and the label "-0.25000", while 2500 gives "2.50".
    const double v = fabs(pItem->dValue) / (m_dDivisor > 0 ? m_dDivisor : 1);
    CString strText;
    if (v < 1)
        strText.Format("%.5f", v);
    else
        strText.Format("%4.2f", v);
    if (pItem->dValue < 0)
        strText = "-" + strText;
    return strText;
}

CString CKqGraphicFinanceFigure::GetDateLabel(int nIndex) const
{
    const FinanceBarItem* pItem = GetItem(nIndex);
    if (pItem == NULL)
        return CString();
    CString strText;
    // The last four digits are month and day. 20071231 gives 1231, above 700, and shows "2007";
    // 20070630 gives 630 and shows the full date.
    strText.Format("%d", pItem->lDate % 10000 > 700 ? pItem->lDate / 10000 : pItem->lDate);
    return strText;
}

CRect CKqGraphicFinanceFigure::GetColumnRect(int nIndex) const
{
    CRect rcPlot(m_rcPlot);
    rcPlot.NormalizeRect();
    const int n = GetItemCount();
    const int nTop = rcPlot.top + m_nTitleHeight;
    if (n <= 0)
        return CRect(rcPlot.left, nTop, rcPlot.right, rcPlot.bottom);
    // Integer division leaves spare pixels at the right: a width of 100 with 3 items gives columns
    // of 33, and the last pixel belongs to none.
    const int w = rcPlot.Width() / n;
    return CRect(rcPlot.left + nIndex * w, nTop, rcPlot.left + (nIndex + 1) * w, rcPlot.bottom);
}

CRect CKqGraphicFinanceFigure::GetBarRect(int nIndex) const
{
    if (nIndex < 0 || nIndex >= (int)m_barRects.size())
        return CRect(0, 0, 0, 0);
    return CRect(m_barRects[nIndex]);
}

// Magnitudes are compared, so gains and losses share one scale. The result is 0 without items,
// which DrawBar checks before dividing.
double CKqGraphicFinanceFigure::GetLargestMagnitude() const
{
    double dLargest = 0;
    for (int i = 0; i < GetItemCount(); i++)
        dLargest = std::max(dLargest, fabs(GetItem(i)->dValue));
    return dLargest;
}

COLORREF CKqGraphicFinanceFigure::Darken(COLORREF cr)
{
    // The products are cut to whole numbers: a channel of 192 becomes 153.
    return RGB((int)(GetRValue(cr) * 0.8), (int)(GetGValue(cr) * 0.8), (int)(GetBValue(cr) * 0.8));
}

void CKqGraphicFinanceFigure::Draw(CDC* pDC, int, int)
{
    CRect rcPlot(m_rcPlot);
    rcPlot.NormalizeRect();
    m_rcPlot = rcPlot;
    // Sized before the early return so that old rectangles are dropped and DrawBar can write by
    // index.
    m_barRects.assign(GetItemCount(), RECT{0, 0, 0, 0});
    if (pDC == NULL || rcPlot.Width() < 1 || rcPlot.Height() < 1)
        return;
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF crOldText = pDC->GetTextColor();
    const COLORREF crOldBack = pDC->GetBkColor();
    FillUnlessNoFill(pDC, rcPlot, m_crBackground);
    pDC->Draw3dRect(&rcPlot, m_crFrame, m_crFrame);

    // Reset first, because GetColumnRect would otherwise keep room for a title that is no longer
    // shown.
    m_nTitleHeight = 0;
    const bool bHostSecurity = m_pViewHost != NULL && m_pViewHost->GetCurrentStock() != NULL;
    if ((bHostSecurity || m_pSecurity != NULL) && !m_strTitle.IsEmpty())
    {
        CFont* pOld = pDC->SelectObject(&m_titleFont);
        const CSize text = pDC->GetTextExtent(m_strTitle);
        // A text 16 pixels high gives a band of 16 + 3 + 8 = 27. The columns start below the band
        // even when the text does not fit and is left out.
        m_nTitleHeight = text.cy + TEXT_MARGIN + TITLE_PADDING;
        CRect rcBand(rcPlot.left + 1, rcPlot.top, rcPlot.right, rcPlot.top + m_nTitleHeight);
        if (m_crTitleBack != m_crBackground)
            FillUnlessNoFill(pDC, rcBand, m_crTitleBack);
        if (!IsNoFillColor(m_crBackground))
            pDC->FillSolidRect(rcBand.right - 1, rcBand.top, 1, rcBand.Height(), m_crBackground);
        if (rcPlot.Height() >= m_nTitleHeight && rcPlot.Width() >= text.cx + TEXT_MARGIN)
        {
            pDC->SetTextColor(m_crTitleText);
            if (!IsNoFillColor(m_crTitleBack))
                pDC->SetBkColor(m_crTitleBack);
            pDC->DrawText(m_strTitle, &rcBand, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        pDC->SelectObject(pOld);
    }
    // The items come after the title because their columns depend on its height.
    for (int i = 0; i < GetItemCount(); i++)
        DrawItem(pDC, i, 0);
    pDC->SetTextColor(crOldText);
    pDC->SetBkColor(crOldBack);
    pDC->SetBkMode(nOldMode);
}

void CKqGraphicFinanceFigure::DrawItem(CDC* pDC, int nIndex, int)
{
    FinanceBarItem* pItem = GetItem(nIndex);
    if (pItem == NULL)
        return;
    const CRect rcColumn = GetColumnRect(nIndex);
    // The last column gets no separator, so the lines stand only between neighbours.
    if (nIndex < GetItemCount() - 1)
    {
        CPen pen(PS_DOT, 1, m_crFrame);
        CPen* pOld = pDC->SelectObject(&pen);
        pDC->MoveTo(rcColumn.right, rcColumn.top);
        pDC->LineTo(rcColumn.right, rcColumn.bottom);
        pDC->SelectObject(pOld);
    }
    CFont* pDateFont = pItem->pDateFont != NULL ? pItem->pDateFont : &m_valueFont;
    CFont* pValueFont = pItem->pValueFont != NULL ? pItem->pValueFont : &m_valueFont;
    CString strYear;
    // These strings serve only to measure a height; the labels themselves come from GetDateLabel
    // and GetValueLabel.
    strYear.Format("%d", pItem->lDate / 10000);
    CString strRaw;
    strRaw.Format("%f", pItem->dValue);
    CFont* pOld = pDC->SelectObject(pDateFont);
    const int nDateHeight = TextHeight(pDC, strYear);
    pDC->SelectObject(pValueFont);
    const int nValueHeight = TextHeight(pDC, strRaw);
    pDC->SelectObject(pOld);

    // DrawBar computes the same depth from the same column, and the two must agree for the raised
    // top to fit.
    const int nDepth = rcColumn.Width() / 8;
    CRect rcDate(rcColumn.left, rcColumn.bottom - nDateHeight, rcColumn.right, rcColumn.bottom);
    CRect rcValue(rcColumn.left, rcColumn.top, rcColumn.right, rcColumn.top + nValueHeight);
    // For a column 80 wide and 0 to 200 high with labels 19 high, the date takes 181 to 200 and
    // the bar box 19 to 180. The depth of 10 then lowers its top to 29, leaving room for the top
    // face.
    CRect rcBarBox(rcColumn.left, rcValue.bottom, rcColumn.right, rcDate.top - 1);
    if (rcBarBox.Height() > nDepth)
        rcBarBox.top += nDepth;

    if (rcDate.top >= rcColumn.top)
    {
        COLORREF crDate = pItem->crDateLabel;
        // Odd columns invert the date colour so that neighbouring dates stand apart: (0, 128, 128)
        // becomes (255, 127, 127).
        if (nIndex % 2 != 0)
            crDate = RGB(255 - GetRValue(crDate), 255 - GetGValue(crDate), 255 - GetBValue(crDate));
        LabelIn(pDC, GetDateLabel(nIndex), rcDate, crDate, pItem->crLabelBack, pDateFont);
    }
    if (rcBarBox.top < rcDate.top)
    {
        // The value label rests on the height DrawBar returns. For a zero value that is the bottom
        // of the box, so "__" sits at the base line.
        const int nTop = DrawBar(pDC, nIndex, rcColumn, rcBarBox);
        rcValue.bottom = nTop;
        rcValue.top = nTop - nValueHeight;
        if (rcValue.top >= rcColumn.top)
            LabelIn(pDC, GetValueLabel(nIndex), rcValue, pItem->dValue < 0 ? WHITE : pItem->crValueLabel,
                    pItem->crLabelBack, pValueFont);
    }
}

int CKqGraphicFinanceFigure::DrawBar(CDC* pDC, int nIndex, const CRect& rcColumn, const CRect& rcBarBox)
{
    const FinanceBarItem* pItem = GetItem(nIndex);
    const double dLargest = GetLargestMagnitude();
    if (pItem == NULL || pItem->dValue == 0 || dLargest <= 0 || rcBarBox.Height() <= 0)
        return rcBarBox.bottom;
    const int nDepth = rcColumn.Width() / 8;
    // A value of 50 against a largest of 200 in a box 151 high gives 37.75, cut to 37. A non-zero
    // value that would vanish still gets one pixel.
    int nHeight = (int)(fabs(pItem->dValue) * rcBarBox.Height() / dLargest);
    if (nHeight < 1)
        nHeight = 1;
    const int nWidth = rcColumn.Width() / 3;
    // The side face sticks out to the right, so the front is moved left by half the depth. In a
    // column 80 wide with depth 10 the front spans 22 to 48 and the side reaches 58, leaving 22
    // pixels on both sides.
    const int nCentre = rcColumn.left + rcColumn.Width() / 2 - nDepth / 2;
    CRect rcFront(nCentre - nWidth / 2, rcBarBox.bottom - nHeight, nCentre - nWidth / 2 + nWidth, rcBarBox.bottom);
    // Negative values also rise from the bottom; the white and grey fill tells them apart.
    const bool bNegative = pItem->dValue < 0;
    if (bNegative)
        FillGradientBands(pDC, &rcFront, NEGATIVE_TOP_COLOR, WHITE, false);
    else
        FillGradientBands(pDC, &rcFront, pItem->crBar, RGB(0, 0, 0), false);
    m_barRects[nIndex] = rcFront;
    const COLORREF crFace = bNegative ? WHITE : pItem->crBar;
    // A column narrower than 8 pixels has depth 0 and shows just the front.
    if (nDepth > 0)
    {
        const COLORREF crTop = Darken(crFace);
        POINT aTop[4] = {{rcFront.left, rcFront.top},
                         {rcFront.left + nDepth, rcFront.top - nDepth},
                         {rcFront.right + nDepth, rcFront.top - nDepth},
                         {rcFront.right, rcFront.top}};
        CPen penTop(PS_SOLID, 1, crTop);
        CBrush brushTop(crTop);
        CPen* pOldPen = pDC->SelectObject(&penTop);
        CBrush* pOldBrush = pDC->SelectObject(&brushTop);
        pDC->Polygon(aTop, 4);
        POINT aSide[4] = {{rcFront.right, rcFront.bottom},
                          {rcFront.right + nDepth, rcFront.bottom - nDepth},
                          {rcFront.right + nDepth, rcFront.top - nDepth},
                          {rcFront.right, rcFront.top}};
        CPen penSide(PS_SOLID, 1, crFace);
        CBrush brushSide(crFace);
        pDC->SelectObject(&penSide);
        pDC->SelectObject(&brushSide);
        pDC->Polygon(aSide, 4);
        // The DC's own pen and brush go back before the local ones are destroyed at the end of the
        // block.
        pDC->SelectObject(pOldPen);
        pDC->SelectObject(pOldBrush);
    }
    return rcFront.top - nDepth;
}

int CKqGraphicFinanceFigure::GetTipText(POINT point, CString& strText)
{
    strText.Empty();
    CRect rcPlot(m_rcPlot);
    rcPlot.NormalizeRect();
    if (!rcPlot.PtInRect(point))
        return 0;
    for (int i = 0; i < GetItemCount(); i++)
    {
        // PtInRect leaves out the right and bottom edges, so a point on a shared border belongs to
        // the column on its right.
        if (!GetColumnRect(i).PtInRect(point))
            continue;
        // SetTitle appended the scaled unit in brackets. It is cut off here because the tip shows
        // the unscaled value with the descriptor's own unit.
        const int nBracket = m_strTitle.Find('(');
        strText = nBracket >= 0 ? m_strTitle.Left(nBracket) : m_strTitle;
        CString strPart;
        strPart.Format("  日期：%8d", GetItem(i)->lDate);
        strText += strPart;
        strPart.Format("  数据：%f (%4s)", GetItem(i)->dValue, m_descriptor.szUnit);
        strText += strPart;
        return 1;
    }
    // Reached for points in the title band or in the spare pixels right of the last column.
    strText = m_strTitle;
    return 1;
}
