// The data window of the K-line page's figures: the members of the pane
// under the mouse are asked in order, and the first that has a text for
// the bar fills the window: the bar's values for the price figure, every
// listed line or the line under the mouse for an indicator, the signal of
// a trading system, the description of a condition or a coloured K-line.
// A line without a value at the bar shows a blank value, never the number
// of the no-value marker.
#include "chart/kline/DrawTechKLine.h"
#include "base/Expression.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/kline/KLinePeriods.h"
#include "chart/kline/TechAnalysisObj.h"
#include "chart/objects/KqFigureGroup.h"
#include "chart/painter/FigurePainter.h"
#include "formula/FormulaLine.h"
#include "formula/KqDataSource.h"
#include <math.h>

namespace {

const DWORD HIT_NO_SELECT = 0x4000;

CCutTechAnalysis* PageOf(const KLineDataHolder* pHolder)
{
    return pHolder != NULL ? dynamic_cast<CCutTechAnalysis*>(pHolder->m_pOwner) : NULL;
}

// The line's cell at the bar; false when it holds no value there.
bool CellAt(const FormulaLine* pLine, int nBar, double& dValue)
{
    // The index is checked against the line's own count, as a line may hold fewer cells than there
    // are bars.
    if (pLine == NULL || pLine->IsEmpty() || nBar < 0 || nBar >= pLine->count)
        return false;
    dValue = pLine->data[nBar].value;
    return IsFormulaValueValid(dValue);
}

// "name:value" in the format with the decimals; the value blank when the
// line has none at the bar.
CString LineText(const FormulaLine* pLine, int nBar, LPCSTR lpszFormat, LPCSTR lpszBlankFormat)
{
    CString str;
    double dValue = 0.0;
    if (CellAt(pLine, nBar, dValue))
        str.Format(lpszFormat, (LPCSTR)pLine->name, dValue);
    else
        str.Format(lpszBlankFormat, (LPCSTR)pLine->name, "");
    return str;
}

bool IsListed(const FormulaLine* pLine)
{
    return pLine != NULL && !pLine->IsEmpty() && pLine->TestStyle(FORMULA_LINE_IN_DATA_WINDOW) != 0;
}

} // namespace

// Packs the record into three fixed slots: title, text, date. The record is worked out even when
// pOut is NULL, so a caller can ask for the result alone.
int CDrawTechKLine::GetDataWindowText(CStringArray* pOut, int nBar, int nPoint)
{
    // The point comes packed, x in the low word and y in the high word. The casts to short keep
    // the sign: a low word of 0xFFFF is x = -1, not 65535.
    const POINT pt = {(short)LOWORD(nPoint), (short)HIWORD(nPoint)};
    if (nBar < 0 || IsTimeAxis())
        return CKqMinuteFigure::GetDataWindowText(pOut, nBar, nPoint);
    DataWindowRecord record;
    const int nResult = GetDataWindowRecord(record, nBar, pt);
    if (pOut != NULL)
    {
        pOut->SetSize(3);
        pOut->SetAt(0, record.strTitle);
        pOut->SetAt(1, record.strText);
        pOut->SetAt(2, record.strDate);
    }
    return nResult;
}

// Returns 1 whenever the pane has members, even if none gave a text, so a caller must look at the
// strings to see whether there is something to show.
int CDrawTechKLine::GetDataWindowRecord(DataWindowRecord& record, int nBar, POINT pt)
{
    record.strTitle.Empty();
    record.strText.Empty();
    record.strDate.Empty();
    CKqFigureGroup* pGroup = m_pPainter != NULL ? m_pPainter->GetOwnerGroup(this) : NULL;
    if (pGroup == NULL || pGroup->GetMemberCount() == 0)
        return 0;
    bool bMet = false;
    for (int i = 0; i < pGroup->GetMemberCount(); ++i)
    {
        CDrawTechKLine* pMember = dynamic_cast<CDrawTechKLine*>(pGroup->GetMember(i));
        if (pMember == NULL)
            continue;
        bool bMemberMet = false;
        const int nGiven = pMember->GetOwnDataWindow(record, nBar, pt, bMemberMet);
        // Remembers that a member has data at the bar even if it gave no text; the date below is
        // filled on that ground alone.
        bMet = bMet || bMemberMet;
        if (nGiven < 0)
            break;  // the reduced page shows no data window
        if (nGiven > 0)
            break;
    }
    if (bMet)
    {
        const KLineDataHolder* pHolder = static_cast<const KLineDataHolder*>(m_pHolder);
        const KLineRecord* pBars = pHolder != NULL ? pHolder->GetWorkingBars() : NULL;
        if (pBars != NULL && nBar >= 0 && nBar < pHolder->GetWorkingCount())
            record.strDate.Format("%i", (int)pBars[nBar].dwTime);
    }
    return 1;
}

// Gives 1 when the record is filled, 0 to let the next member be asked, and -1 to end the search
// without a text. bMet reports whether the figure has a bar at nBar, whatever the result.
int CDrawTechKLine::GetOwnDataWindow(DataWindowRecord& record, int nBar, POINT pt, bool& bMet)
{
    bMet = false;
    const KLineDataHolder* pHolder = static_cast<const KLineDataHolder*>(m_pHolder);
    const KLineRecord* pBars = pHolder != NULL ? pHolder->GetWorkingBars() : NULL;
    if (m_pObject == NULL || pBars == NULL || nBar < 0 || nBar >= pHolder->GetWorkingCount())
        return 0;
    // Set before the hit test, so a point that misses the drawing still gets its date.
    bMet = true;
    int nLine = -1;
    // The number of bars tested is the smaller of the visible count and the bars left from the
    // first visible one: with 100 visible, 500 bars and a first bar of 450, it is 50. nLine takes
    // the index of the line that was hit.
    if (m_pObject->HitTest(this, pt, m_nFirstBar, m_nVisibleCount < GetDataCount() - m_nFirstBar
                                                     ? m_nVisibleCount
                                                     : GetDataCount() - m_nFirstBar,
                           HIT_NO_SELECT, m_bReduced, &nLine) == -1)
        return 0;
    const KLineRecord& bar = pBars[nBar];
    const int nDecimals = (int)m_nDecimals;
    CString strFormat;
    CString strLine;
    if (m_pObject->IsPriceObject())
    {
        const CCutTechAnalysis* pPage = PageOf(pHolder);
        if (pPage != NULL && pPage->GetDisplayMode() == 1)
            return -1;
        record.strTitle.Format("%s", (LPCSTR)m_pObject->GetFormulaName());
        // The format is built in two passes, where the doubled percent signs survive the first: 2
        // decimals give "%s%-10.2lf" followed by two spaces and the line break.
        strFormat.Format("%%s%%-10.%dlf  \r\n", nDecimals);
        // A unit of 0 is replaced in the member itself, because the prices below are divided by
        // it.
        if (m_nValueUnit == 0)
            m_nValueUnit = 1;
        const double dUnit = (double)m_nValueUnit;
        long lDate = (long)bar.dwTime;
        // For periods below the day, and for period 9 with sub-kind 1, the last six decimal digits
        // of the time are kept: 403151030 becomes 151030.
        if (pPage != NULL && (pPage->GetPeriod() < KLINE_PERIOD_DAY ||
                              (pPage->GetPeriod() == 9 && pPage->GetPeriodSubKind() == 1)))
            lDate = (long)(bar.dwTime % 1000000);
        CString& text = record.strText;
        strLine.Format("日   期:  %i \r\n", (int)lDate);
        text += strLine;
        const struct
        {
            const char* pszLabel;
            long lValue;
        } prices[] = {{"开   盘: ", bar.lOpen}, {"最   高: ", bar.lHigh}, {"最   低: ", bar.lLow}, {"收   盘: ", bar.lClose}};
        for (const auto& price : prices)
        {
            // Stored prices are whole numbers of the value unit: 1234 with a unit of 100 shows as
            // 12.34.
            strLine.Format(strFormat, price.pszLabel, (double)price.lValue / dUnit);
            text += strLine;
        }
        strLine.Format("%s%d  \r\n", "成交量: ", (int)bar.dwVolume);
        text += strLine;
        strLine.Format(strFormat, "成交额(万): ", (double)(bar.lAmount / 10));
        text += strLine;
        // The change against the close before; bar 0 and a missing close
        // before it show a change of 0.
        const long lPrev = nBar > 0 ? pBars[nBar - 1].lClose : 0;
        CString strChange = "0.00%";
        if (nBar > 0 && lPrev != 0 && bar.lClose != lPrev)
            FormatDoubleValue((double)(bar.lClose - lPrev) * 100.0, 0, (int)lPrev, 2, strChange, 0x04);
        strLine.Format("%s%s  \r\n", "涨跌幅: ", (LPCSTR)strChange);
        text += strLine;
        const double dCapital = InstallMainDataSource()->GetCapitalField100().value;
        CString strTurnover;
        // Without a usable capital the turnover stays blank, which also keeps a zero out of the
        // division. A volume of 5000 on a capital of 1000000 gives "0.500%".
        if (IsFormulaValueValid(dCapital) && dCapital != 0.0)
            strTurnover.Format("%.3f%%", (double)(unsigned long)bar.dwVolume / dCapital * 100.0);
        strLine.Format("%s%s  \r\n", "换手率: ", (LPCSTR)strTurnover);
        text += strLine;
        // Cuts the line break of the last row, two characters, so the text does not end in an
        // empty line.
        text = text.Left(text.GetLength() - 2);
        return 1;
    }
    const int nKind = m_pObject->GetFormulaKind();
    // Tested before the formula kind, so an object with this flag lists its lines even if it is a
    // trading system or a condition. The point's line is not used here.
    if (m_pObject->m_cListAll)
    {
        strFormat.Format("%%s:%%-10.%dlf \r\n", nDecimals);
        record.strTitle.Format("%s 指标", (LPCSTR)m_pObject->GetFormulaName());
        strLine.Format("日   期:  %i \r\n", (int)bar.dwTime);
        record.strText = strLine;
        for (int k = 0; k < m_pObject->GetLineCount(); ++k)
        {
            const FormulaLine* pLine = m_pObject->GetLine(k);
            if (IsListed(pLine))
                record.strText += LineText(pLine, nBar, strFormat, "%s:%-10s \r\n");
        }
        return record.strText.IsEmpty() ? 0 : 1;
    }
    // The loop runs to the end without a break, so when several lines signal at the bar, the last
    // one gives the text. Values between -1 and 1 count as no signal. EXITLONG, in upper or lower
    // case, gives the sell text; other names give the buy text.
    if (nKind & ANALYSIS_KIND_SYSTEM)
    {
        for (int k = 0; k < m_pObject->GetLineCount(); ++k)
        {
            const FormulaLine* pLine = m_pObject->GetLine(k);
            double dValue = 0.0;
            if (!IsListed(pLine) || !CellAt(pLine, nBar, dValue) || fabs(dValue) < 1.0)
                continue;
            record.strText = pLine->name.CompareNoCase("EXITLONG") == 0 ? "多头/空头卖出" : "多头/空头买入";
            record.strTitle = m_pObject->GetFormulaName() + "交易系统";
        }
        return record.strText.IsEmpty() ? 0 : 1;
    }
    // The text belongs to the formula and not to the bar. When both kind bits are set, the title
    // is that of a condition.
    if (nKind & (ANALYSIS_KIND_EXPLORER | ANALYSIS_KIND_KCOLOR))
    {
        CExpression* pFormula = m_pObject->GetExpression();
        record.strText = pFormula != NULL ? pFormula->GetDescription() : CString();
        record.strTitle = m_pObject->GetFormulaName() + ((nKind & ANALYSIS_KIND_EXPLORER) ? "条件选股" : "五彩K线");
        return record.strText.IsEmpty() ? 0 : 1;
    }
    // What remains is an ordinary indicator, which shows the one line under the mouse. A hit that
    // named no line gives 0, and the next member is asked.
    const FormulaLine* pLine = nLine >= 0 ? m_pObject->GetLine(nLine) : NULL;
    if (pLine == NULL)
        return 0;
    record.strTitle.Format("%s 指标", (LPCSTR)m_pObject->GetFormulaName());
    strFormat.Format("%%s:%%-10.%dlf ", nDecimals);
    record.strText = LineText(pLine, nBar, strFormat, "%s:%-10s ");
    return 1;
}
