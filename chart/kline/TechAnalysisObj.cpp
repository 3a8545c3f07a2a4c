/*
 * Ties a named formula to a chart pane: it computes the formula's lines, styles them, finds their
 * value range, tests hits on them and writes them out as text. SetFormula comes first; Calc,
 * CalcIfStale or CalcTail then fill the line set and pass it through FinishLines, and CalcRange,
 * HitTest and the text methods read the result. The formula is looked up by name and kind whenever
 * it is needed. The value, formula and source pointers kept beside the lines serve to tell whether
 * the lines still fit.
 */
#include "chart/kline/TechAnalysisObj.h"
#include "chart/kline/DrawTechKLine.h"
#include "base/Expression.h"
#include "base/FormulaLineMap.h"
#include "base/FormulaTable.h"
#include "base/PublicData.h"
#include "base/QuoteFormat.h"
#include "base/StringTokens.h"
#include "formula/ExpValue.h"
#include "formula/FormulaLine.h"
#include "formula/FormulaLineSet.h"
#include "formula/FormulaOperand.h"
#include "formula/KqDataSource.h"
#include "market/PimMain.h"
#include "market/StockRules.h"
#include "fw/WinApp.h"
#include "fw/afxwin.h"

namespace {

// These two values mark a cell without a number. They are also the start values of a range search,
// low for the top and high for the bottom, so an untouched range can be recognised.
const double CELL_LOW = -2147483648.0;
const double CELL_HIGH = 2147483647.0;

bool IsValidCell(double d)
{
    return d != CELL_LOW && d != CELL_HIGH;
}

// Looks in the display settings' table first and in the common table second, so an entry in the
// first hides one of the same name and kind in the second. Names are matched in upper case. An
// entry that is not a CExpValue gives NULL.
CExpValue* LookupFormulaValue(const CString& strName, int nKind)
{
    CString strKey = strName;
    strKey.MakeUpper();
    CValue* pEntry = NULL;
    CPublicData* pData = GetDisplaySettings();
    CFormulaTable* pTable = pData != NULL ? pData->GetFormulaTables(0) : NULL;
    if (pTable == NULL || !pTable->LookupFormula(strKey, nKind, pEntry))
    {
        pTable = CPublicData::GetFormulaTable();
        if (pTable == NULL || !pTable->LookupFormula(strKey, nKind, pEntry))
            return NULL;
    }
    return dynamic_cast<CExpValue*>(pEntry);
}

} // namespace

CTechAnalysisObj::CTechAnalysisObj()
    : m_cLinesShown(1), m_pOwner(NULL), m_nAxisDivisions(3), m_cListAll(0), m_nFormulaKind(0), m_nDataCount(0), m_nPlottedLines(0),
      m_pLinesValue(NULL), m_pLinesFormula(NULL), m_pLinesSource(NULL), m_nTailCalcs(0)
{
    // Top below bottom means that no range has been computed yet.
    m_top.value = CELL_LOW;
    m_bottom.value = CELL_HIGH;
}

CTechAnalysisObj::~CTechAnalysisObj()
{
}

// Returns 0 for an empty name, for a kind other than the single bits 1, 2, 4 and 8, and for a
// second name. Setting the same name again, in any case, is allowed and refreshes flags and texts.
int CTechAnalysisObj::SetFormula(LPCSTR lpszName, int nKind)
{
    if (lpszName == NULL || *lpszName == '\0' || (nKind != 1 && nKind != 2 && nKind != 4 && nKind != 8))
        return 0;
    // An object shows one formula all its life.
    if (!m_info.name.IsEmpty() && m_info.name.CompareNoCase(lpszName) != 0)
        return 0;
    if (m_info.name.IsEmpty())
        m_info.name = lpszName;
    m_nFormulaKind = nKind;
    // The low byte of the flags holds the kind; the high byte keeps its other flags.
    m_info.flags = (WORD)((m_info.flags & 0xFF00) | (nKind & 0xFF));
    // Lines computed for an earlier kind no longer fit, and with the set gone CalcIfStale is
    // forced into a full calculation.
    m_pLines.reset();
    CExpValue* pValue = LookupFormulaValue(lpszName, nKind);
    if (pValue == NULL || pValue->GetFormula() == NULL)
    {
        m_info.AddFlags(ANALYSIS_FLAG_NOT_FOUND);
        // A price object can do without a formula, since it shows the bars, so this counts as
        // success for it alone.
        return IsPriceObject() ? 1 : 0;
    }
    m_info.RemoveFlags(ANALYSIS_FLAG_NOT_FOUND);
    CExpression* pFormula = pValue->GetFormula();
    m_cListAll = pFormula->IsStyle(ANALYSIS_STYLE_LIST_ALL) ? 1 : 0;
    if (nKind == ANALYSIS_KIND_TECH)
    {
        m_info.text = pFormula->GetName();
        m_info.AddFlags(ANALYSIS_FLAG_SHOW_TEXT);
    }
    const CString strParams = GetParamText();
    m_info.text2 = strParams.IsEmpty() ? CString() : "(" + strParams + ")";
    return 1;
}

// The entry is searched anew on each call, so a replaced or removed formula shows up at once. NULL
// until SetFormula has given a name and a kind.
CExpValue* CTechAnalysisObj::GetFormulaValue() const
{
    return m_info.name.IsEmpty() || m_nFormulaKind == 0 ? NULL : LookupFormulaValue(m_info.name, m_nFormulaKind);
}

CExpression* CTechAnalysisObj::GetExpression() const
{
    CExpValue* pValue = GetFormulaValue();
    return pValue != NULL ? pValue->GetFormula() : NULL;
}

int CTechAnalysisObj::CheckPeriod(int nPeriod)
{
    m_info.RemoveFlags(ANALYSIS_FLAG_PERIOD_OK);
    CExpression* pFormula = GetExpression();
    if (pFormula == NULL || nPeriod < 1 || nPeriod > 9)
        return 0;
    // Bit n of the mask stands for period n: the day period 6 needs bit 0x40. A mask of zero or
    // below allows no period.
    const short nMask = pFormula->GetPeriodMask();
    if (nMask <= 0 || (nMask & (1 << nPeriod)) == 0)
        return 0;
    m_info.AddFlags(ANALYSIS_FLAG_PERIOD_OK);
    return 1;
}

// Returns the index of the bar hit or -1. pLine receives the line's number, and stays -1 when the
// bars themselves were hit.
int CTechAnalysisObj::HitTest(CDrawTechKLine* pFigure, POINT pt, int nFirst, int nCount, DWORD dwFlags, bool bReduced,
                              int* pLine)
{
    if (pLine != NULL)
        *pLine = -1;
    // The visible range must lie wholly within the figure's data.
    if (pFigure == NULL || nFirst < 0 || nCount <= 0 || nFirst + nCount > pFigure->GetDataCount())
        return -1;
    // Equal top and bottom leave no vertical scale to place a value on.
    if (pFigure->GetTopValue() == pFigure->GetBottomValue())
        return -1;
    // The price bars are tested before the lines and win where both lie under the point; a reduced
    // figure skips this test.
    if (IsPriceObject() && !bReduced)
    {
        const int nBar = pFigure->HitBars(pt, dwFlags);
        if (nBar >= 0)
            return nBar;
    }
    // Condition, trading-system and coloured K-line formulas show marks.
    const DWORD dwStyle = dwFlags | ((m_nFormulaKind & (ANALYSIS_KIND_EXPLORER | ANALYSIS_KIND_SYSTEM | ANALYSIS_KIND_KCOLOR)) ? 0x40000 : 0);
    // Where lines cross, the one with the lowest number is reported.
    for (int k = 0; k < GetLineCount(); ++k)
    {
        const int nHit = pFigure->HitLine(GetLine(k), k, pt, dwStyle);
        if (nHit >= 0)
        {
            if (pLine != NULL)
                *pLine = k;
            return nHit;
        }
    }
    return -1;
}

// Copying is done here, from the owner figure's bars; other commands go to the main object with
// this object's info record, so that it knows which formula is meant. The owner must be a
// CDrawTechKLine, as the cast is not checked.
int CTechAnalysisObj::OnCommand(UINT nId, WPARAM wParam)
{
    CPimMain* pMain = GetPimMain();
    if (pMain == NULL)
        return 0;
    if (nId == ANALYSIS_CMD_COPY_DATA)
    {
        const CDrawTechKLine* pFigure = static_cast<const CDrawTechKLine*>(m_pOwner);
        return pFigure != NULL ? CopyAllToClipboard(pFigure->m_pBars, pFigure->GetDataCount()) : 0;
    }
    return pMain->RunPageCommand(nId, wParam, (LPARAM)&m_info);
}

BOOL CTechAnalysisObj::CanRunCommand(UINT nId) const
{
    // Asked while a menu opens: the main data object of the figure's view,
    // found without a message to another window.
    CDrawTechKLine* pFigure = static_cast<CDrawTechKLine*>(m_pOwner);
    CKqView* pView = pFigure != NULL ? pFigure->GetView() : NULL;
    CPimMain* pMain = pView != NULL ? GetPimMain(pView) : NULL;
    if (pMain == NULL)
        return FALSE;
    // A main object was found only by way of the figure's view, so pFigure cannot be NULL here.
    if (nId == ANALYSIS_CMD_COPY_DATA)
        return pFigure->GetDataCount() > 0;
    return pMain->CanRunPageCommand(nId);
}

int CTechAnalysisObj::EditParams()
{
    return OnCommand(ANALYSIS_CMD_EDIT_PARAMS, 0);
}

// The values come in the formula's parameter order. Null entries are left out, so an index into
// the result need not equal the parameter's position.
std::vector<double> CTechAnalysisObj::GetParamValues() const
{
    std::vector<double> values;
    CExpression* pFormula = GetExpression();
    FormulaLineMap* pParams = pFormula != NULL ? pFormula->GetParameters() : NULL;
    const CPtrArray* pOrder = pParams != NULL ? pParams->GetOrder() : NULL;
    for (INT_PTR i = 0; pOrder != NULL && i < pOrder->GetSize(); ++i)
    {
        CValue* pValue = static_cast<CValue*>(pOrder->GetAt(i));
        if (pValue != NULL)
            values.push_back(pValue->GetValue(NULL));
    }
    return values;
}

// Besides being shown after the formula's name, this text is stored with computed lines and
// compared later to detect changed parameters.
CString CTechAnalysisObj::GetParamText() const
{
    CString strText;
    for (double dValue : GetParamValues())
    {
        CString strValue;
        strValue.Format("%.3f", dValue);
        if (!strText.IsEmpty())
            strText += ",";
        strText += StripTrailingZeros(strValue);
    }
    return strText;
}

// Parameters 5, 10 and 250 with a limit of 100 give 10. The limit itself is excluded, fractions
// are cut off, and 0 means that no positive parameter lies below the limit.
int CTechAnalysisObj::GetLargestParam(int nBelow) const
{
    int nLargest = 0;
    for (double dValue : GetParamValues())
        if (dValue < nBelow && dValue > nLargest)
            nLargest = (int)dValue;
    return nLargest;
}

// Returns the number of lines, or -1 on failure, after which the object has no lines at all.
int CTechAnalysisObj::Calc(CKqDataSource* pSource, int nCount)
{
    m_nDataCount = nCount;
    m_pLines.reset();
    m_pLinesValue = NULL;
    CExpValue* pValue = GetFormulaValue();
    if (pValue == NULL || pSource == NULL)
        return -1;
    // The new lines are built aside and taken over only when they are complete.
    std::unique_ptr<FormulaLineSet> pLines(new FormulaLineSet);
    const int nLines = pValue->ComputeLines(pSource, *pLines);
    if (nLines < 0)
        return -1;
    FinishLines(pLines, pSource, true);
    m_pLines = std::move(pLines);
    // Record what the lines were computed from; CalcIfStale and CalcTail compare against these.
    m_pLinesValue = pValue;
    m_pLinesFormula = pValue->GetFormula();
    m_pLinesSource = pSource;
    m_strLinesParams = GetParamText();
    return nLines;
}

// Reuses the lines while formula, parameters, source and bar count are the same. New prices within
// the same number of bars are not noticed here; after such a change the caller needs CalcTail or
// Calc.
int CTechAnalysisObj::CalcIfStale(CKqDataSource* pSource, int nCount)
{
    CExpValue* pValue = GetFormulaValue();
    if (m_pLines && pValue != NULL && pSource != NULL && pValue == m_pLinesValue &&
        pValue->GetFormula() == m_pLinesFormula && pSource == m_pLinesSource && nCount == m_nDataCount &&
        nCount == pSource->GetBarCount() && GetParamText() == m_strLinesParams)
        return m_pLines->GetCount();
    return Calc(pSource, nCount);
}

// Updates the existing lines from bar nFirst on. It falls back to a full Calc when there are no
// lines, when they belong to another formula, source or parameter set, or when the formula reports
// a negative lookback. The bar count may differ, unlike in CalcIfStale.
int CTechAnalysisObj::CalcTail(CKqDataSource* pSource, int nCount, int nFirst)
{
    CExpValue* pValue = GetFormulaValue();
    if (!m_pLines || pValue == NULL || pSource == NULL || pValue != m_pLinesValue ||
        pValue->GetFormula() != m_pLinesFormula || pSource != m_pLinesSource || GetParamText() != m_strLinesParams ||
        pValue->GetTailLookback() < 0)
        return Calc(pSource, nCount);
    m_nDataCount = nCount;
    bool bTail = false;
    const int nLines = pValue->ComputeLinesFrom(pSource, *m_pLines, nFirst, &bTail);
    // The set was being changed in place, so after a failure it is dropped and not shown half
    // updated.
    if (nLines < 0)
    {
        m_pLines.reset();
        m_pLinesValue = NULL;
        return -1;
    }
    if (bTail)
        m_nTailCalcs++;
    // bTail is false when the lines were computed in full, and only then are colours and styles
    // applied again. Reference values are collected either way, since the last bar may have
    // changed them.
    FinishLines(m_pLines, pSource, !bTail);
    return nLines;
}

void CTechAnalysisObj::FinishLines(std::unique_ptr<FormulaLineSet>& pLines, CKqDataSource* pSource, bool bAttributes)
{
    m_refValues.clear();
    CExpression* pFormula = GetExpression();
    for (int i = 0; i < pLines->GetCount(); ++i)
    {
        FormulaLine* pLine = pLines->GetAt(i);
        if (bAttributes)
            ApplyLineAttributes(pLine, i, pSource);
        // A REFLINE output is not drawn: its value and the values listed
        // after it are horizontal reference values of the pane (not for
        // formulas drawn on the price scale).
        if (pLine == NULL || pLine->name.CompareNoCase("REFLINE") != 0)
            continue;
        // Without this style CalcRange passes over the line, so a reference output does not
        // stretch the range as a drawn line.
        pLine->RemoveStyle(FORMULA_LINE_IN_DATA_WINDOW);
        if (pFormula != NULL && pFormula->IsStyle(8))
            continue;
        // Takes the latest cell that holds a number. An output of 80 with 20 listed after it gives
        // the reference values 80 and 20.
        for (int k = pLine->count - 1; k >= 0; --k)
            if (IsValidCell(pLine->data[k].value))
            {
                m_refValues.push_back(pLine->data[k].value);
                break;
            }
        CollectListedValues(pLine, pSource, m_refValues);
    }
}

// Sets the defaults first and then lets the values listed after the output override them, so the
// order of the two parts matters.
void CTechAnalysisObj::ApplyLineAttributes(FormulaLine* pLine, int nLine, CKqDataSource* pSource) const
{
    pLine->AddStyle(FORMULA_LINE_IN_DATA_WINDOW);
    // Without a listed colour the line takes the settings' colour item of
    // its number, past the table a colour of its own.
    CPublicData* pData = GetDisplaySettings();
    LineStyleItem* pItem = pData != NULL ? pData->GetColorItem((short)nLine) : NULL;
    if (pItem != NULL)
        pLine->style.m_crColor = pItem->GetColor();
    else
        pLine->style.m_crColor = RGB((nLine * 97) & 0xFF, (nLine * 151 + 80) & 0xFF, (nLine * 53 + 160) & 0xFF);
    pLine->style.m_nKind = 0;
    pLine->style.m_nPenStyle = 0;
    // The values listed after the output's expression: drawing-style bits
    // (STICK, COLORSTICK, VOLSTICK ...) and a colour.
    const CPtrArray* pOrder = ListedValuesOf(pLine);
    if (pOrder == NULL)
        return;
    // A listed number is a style only if it equals one of these values exactly; other numbers are
    // colours. So 2 sets style 0x2, while 255 makes the line red.
    static const long s_alStyleBits[] = {0x1,    0x2,     0x4,     0x8,     0x10,     0x20,      0x40,      0x100,
                                         0x200,  0x8000,  0x10000, 0x20000, 0x30000,  0x80000,   0x100000, 0x40000000};
    for (INT_PTR i = 0; i < pOrder->GetSize(); ++i)
    {
        // Listed entries that are not expressions are passed over.
        CExpValue* pArgument = dynamic_cast<CExpValue*>(static_cast<CObject*>(pOrder->GetAt(i)));
        CExpression* pChild = pArgument != NULL ? pArgument->GetFormula() : NULL;
        if (pChild == NULL)
            continue;
        FormulaOperand context((DWORD)0);
        context.dataSource = pSource;
        // Preset to an empty cell, so that an evaluation that stores nothing is rejected by the
        // test below.
        double d = CELL_HIGH;
        // The range is tested before the cast, because a double outside the range of long has no
        // defined conversion.
        if (pChild->EvaluateRoot(&d, &context) != 0 || !IsValidCell(d) || d < 0 || d > 0x7FFFFFFF)
            continue;
        const long lValue = (long)d;
        bool bStyle = false;
        for (long lBit : s_alStyleBits)
            bStyle = bStyle || lValue == lBit;
        // Several styles add up; of several colours the last one stays.
        if (bStyle)
            pLine->AddStyle(lValue);
        else
        {
            pLine->style.m_crColor = (COLORREF)lValue;
            pLine->style.m_nKind = 0;
        }
    }
}

// Appends the listed values to the output's own. Negative numbers are kept, unlike in
// ApplyLineAttributes, because these are positions on the value axis.
void CTechAnalysisObj::CollectListedValues(const FormulaLine* pLine, CKqDataSource* pSource,
                                           std::vector<double>& values) const
{
    const CPtrArray* pOrder = ListedValuesOf(pLine);
    for (INT_PTR i = 0; pOrder != NULL && i < pOrder->GetSize(); ++i)
    {
        CExpValue* pArgument = dynamic_cast<CExpValue*>(static_cast<CObject*>(pOrder->GetAt(i)));
        CExpression* pChild = pArgument != NULL ? pArgument->GetFormula() : NULL;
        if (pChild == NULL)
            continue;
        FormulaOperand context((DWORD)0);
        context.dataSource = pSource;
        double d = CELL_HIGH;
        if (pChild->EvaluateRoot(&d, &context) == 0 && IsValidCell(d))
            values.push_back(d);
    }
}

// Follows the line's name to the formula variable of that name and from there to its list of
// further values. The list belongs to the formula; the caller only reads it. NULL when any link is
// missing.
const CPtrArray* CTechAnalysisObj::ListedValuesOf(const FormulaLine* pLine) const
{
    CExpression* pFormula = GetExpression();
    FormulaLineMap* pVariables = pFormula != NULL ? pFormula->GetVariables() : NULL;
    CExpValue* pVariable =
        pVariables != NULL ? dynamic_cast<CExpValue*>(pVariables->LookupNameMap(CExpression::MakeKeyForm(pLine->name)))
                           : NULL;
    return pVariable != NULL && pVariable->GetReference() != NULL ? pVariable->GetReference()->GetOrder() : NULL;
}

CString CTechAnalysisObj::FormatLineHeads() const
{
    CString strText;
    // A line without a name is headed by the formula's name. Each head ends in a tab, to match the
    // cells of FormatLineCells.
    for (int k = 0; k < GetLineCount(); ++k)
        strText += (GetLine(k)->name.IsEmpty() ? m_info.name : GetLine(k)->name) + "\t";
    return strText;
}

CString CTechAnalysisObj::FormatLineCells(int nBar) const
{
    CString strText, strCell;
    for (int k = 0; k < GetLineCount(); ++k)
    {
        const FormulaLine* pLine = GetLine(k);
        // A missing value still writes its tab, or the later columns of the row would shift left.
        // The bar index must be 0 or more, which the callers ensure.
        if (nBar < pLine->count && IsValidCell(pLine->data[nBar].value))
        {
            strCell.Format("%f\t", pLine->data[nBar].value);
            strText += strCell;
        }
        else
            strText += "\t";
    }
    return strText;
}

int CTechAnalysisObj::GetLineCount() const
{
    // Zero before a successful calculation, which lets the loops over the lines run empty without
    // a test of their own.
    return m_pLines ? m_pLines->GetCount() : 0;
}

FormulaLine* CTechAnalysisObj::GetLine(int n) const
{
    return m_pLines ? m_pLines->GetAt(n) : NULL;
}

// Finds the common range of the lines over the bars from nFirst up to but not including nEnd.
// Returns 0 and leaves the inverted start values when no line has a number there.
int CTechAnalysisObj::CalcRange(int nFirst, int nEnd)
{
    m_top.value = CELL_LOW;
    m_bottom.value = CELL_HIGH;
    m_nPlottedLines = 0;
    for (int k = 0; k < GetLineCount(); ++k)
    {
        FormulaLine* pLine = GetLine(k);
        // Lines out of the data window, such as REFLINE outputs, and lines with style 0x40000000
        // affect neither the range nor the count of plotted lines.
        if (pLine == NULL || pLine->IsEmpty() || !pLine->TestStyle(FORMULA_LINE_IN_DATA_WINDOW) ||
            pLine->TestStyle(0x40000000))
            continue;
        m_nPlottedLines++;
        double dHigh = CELL_LOW, dLow = CELL_HIGH;
        // A line may be shorter than the visible range, so the end is cut to its own length.
        const int nLast = nEnd < pLine->count ? nEnd : (int)pLine->count;
        for (int i = nFirst < 0 ? 0 : nFirst; i < nLast; ++i)
        {
            const double d = pLine->data[i].value;
            if (!IsValidCell(d))
                continue;
            if (d > dHigh)
                dHigh = d;
            if (d < dLow)
                dLow = d;
        }
        // The line has no number among these bars and must not bring the start values into the
        // common range.
        if (dHigh == CELL_LOW || dLow == CELL_HIGH)
            continue;
        // A flat line gets a span that holds it.
        if (dHigh == dLow && nEnd == 1)
        {
            // For a single bar, 5 gives the span 0 to 5, 0 gives -1 to 1 and -5 gives -5 to 0.
            if (dHigh > 0)
                dLow = 0;
            else if (dHigh == 0)
            {
                dHigh = 1;
                dLow = -1;
            }
            else
                dHigh = 0;
        }
        // Sticks stand on the zero line.
        if (pLine->TestStyle(0x1 | 0x2 | 0x4 | 0x8))
        {
            // Values from 3 to 8 widen to 0 to 8, and from -8 to -3 to -8 to 0, so the foot of
            // each stick is in view.
            dLow = dLow > 0 ? 0 : dLow;
            dHigh = dHigh < 0 ? 0 : dHigh;
        }
        if (m_top.value == CELL_LOW || dHigh > m_top.value)
            m_top.value = dHigh;
        if (m_bottom.value == CELL_HIGH || dLow < m_bottom.value)
            m_bottom.value = dLow;
    }
    return m_top.value != CELL_LOW && m_bottom.value != CELL_HIGH ? 1 : 0;
}

// Writes formula and line name joined by a dot, as in MACD.DIF, or the formula name alone for an
// unnamed line. The separator follows each entry, the last included, as in FormatValuesAt.
CString CTechAnalysisObj::GetLineNames(LPCSTR lpszSeparator) const
{
    CString strText;
    for (int k = 0; k < GetLineCount(); ++k)
    {
        strText += m_info.name;
        if (!GetLine(k)->name.IsEmpty())
            strText += "." + GetLine(k)->name;
        strText += lpszSeparator;
    }
    return strText;
}

CString CTechAnalysisObj::FormatValuesAt(int nBar, LPCSTR lpszSeparator) const
{
    CString strText;
    // A bar outside the data gives an empty text without separators; a line that merely lacks a
    // value there still gets its separator.
    if (nBar < 0 || nBar >= m_nDataCount)
        return strText;
    for (int k = 0; k < GetLineCount(); ++k)
    {
        const FormulaLine* pLine = GetLine(k);
        if (nBar < pLine->count && IsValidCell(pLine->data[nBar].value))
        {
            CString strValue;
            strValue.Format("%-.3f", pLine->data[nBar].value);
            strText += strValue;
        }
        strText += lpszSeparator;
    }
    return strText;
}

// Writes the date and the formula's lines for each bar, or the raw prices, volume and amount when
// there are no lines. The heading is written before the data are tested, so strText is not empty
// when false is returned.
bool CTechAnalysisObj::BuildDataText(const KLineRecord* pBars, int nCount, CString& strText) const
{
    strText = " 时  间  \t";
    strText += FormatLineHeads();
    if (GetLineCount() == 0)
        strText += "开盘价\t最高价\t最低价\t收盘价\t成交量\t成交额\t";
    strText += "\r\n";
    if (pBars == NULL || nCount <= 0)
        return false;
    CString strCell;
    for (int i = 0; i < nCount; ++i)
    {
        const KLineRecord& bar = pBars[i];
        if (GetLineCount() == 0)
        {
            strCell.Format("%u\t%d\t%d\t%d\t%d\t%d\t%d\t", (unsigned)bar.dwTime, (int)bar.lOpen, (int)bar.lHigh,
                           (int)bar.lLow, (int)bar.lClose, (int)bar.dwVolume, (int)bar.lAmount);
            strText += strCell;
        }
        else
        {
            strCell.Format("%d\t", (int)bar.dwTime);
            strText += strCell;
            strText += FormatLineCells(i);
        }
        strText += "\r\n";
    }
    return true;
}

namespace {

// Puts the text on the clipboard (CF_TEXT); false when memory or the
// clipboard cannot be had. The clipboard is emptied only when the block is
// ready.
bool PutTextOnClipboard(const CString& strText)
{
    // One more byte for the closing zero that CF_TEXT data must have.
    const SIZE_T nSize = (SIZE_T)strText.GetLength() + 1;
    HGLOBAL hBlock = ::GlobalAlloc(GMEM_MOVEABLE, nSize);
    void* pBlock = hBlock != NULL ? ::GlobalLock(hBlock) : NULL;
    if (pBlock == NULL)
    {
        if (hBlock != NULL)
            ::GlobalFree(hBlock);
        return false;
    }
    memcpy(pBlock, (LPCSTR)strText, nSize);
    ::GlobalUnlock(hBlock);
    if (!::OpenClipboard(NULL))
    {
        ::GlobalFree(hBlock);
        return false;
    }
    // Once SetClipboardData succeeds the block belongs to the system and must not be freed; up to
    // then each failing path has to free it.
    if (!::EmptyClipboard() || ::SetClipboardData(CF_TEXT, hBlock) == NULL)
    {
        ::GlobalFree(hBlock);
        ::CloseClipboard();
        return false;
    }
    ::CloseClipboard();
    return true;
}

} // namespace

int CTechAnalysisObj::CopyAllToClipboard(const KLineRecord* pBars, int nCount) const
{
    // The text first: without data the clipboard keeps what it holds.
    CString strText;
    if (!BuildDataText(pBars, nCount, strText) || !PutTextOnClipboard(strText))
        return 0;
    AfxMessageBox("数据已复制到剪贴板上！");
    return 1;
}

// Turns the selected interval into a first bar and a row count within the visible bars. With 100
// visible, end 48 and length 10, e is 50 and the rows are 40 to 49. With end 103, e is 105, the
// start 95, and the rows are cut to the five from 95 to 99.
bool CTechAnalysisObj::ComputeCopyRange(int nVisibleEnd, float fIntervalEnd, float fIntervalLength, int& nStart,
                                        int& nRows)
{
    const int e = (int)(fIntervalEnd + 2.0f);
    int n = (int)fIntervalLength;
    nStart = 0;
    nRows = 0;
    if (n < 1)
        return false;
    int nFirst = e - n;
    if (nFirst >= nVisibleEnd)
        return false;
    if (nFirst < 0)
        nFirst = 0;
    const int nLast = e >= nVisibleEnd ? nVisibleEnd - 1 : e;
    if (n > nLast - nFirst + 1)
        n = nLast - nFirst + 1;
    if (nFirst + n > nVisibleEnd)
        n = nVisibleEnd - nFirst;
    // An interval that ends before bar 0 leaves a negative count here.
    if (n < 1)
        return false;
    nStart = nFirst;
    nRows = n;
    return true;
}

// Unlike BuildDataText this writes the price columns even when there are lines, with prices
// formatted by unit and decimals. The caller must keep nStart + nRows within the bars; only a
// negative start and an empty count are refused.
bool CTechAnalysisObj::BuildRangeText(const KLineRecord* pBars, int nStart, int nRows, long lUnit, short nDecimals,
                                      CString& strText) const
{
    strText = " 时  间  \t开盘价\t最高价\t最低价\t收盘价\t成交量\t成交额\t";
    strText += FormatLineHeads();
    strText += "\r\n";
    if (pBars == NULL || nRows <= 0 || nStart < 0)
        return false;
    auto price = [&](long lValue) {
        char szText[64] = "";
        FormatQuoteValue(lValue, 0, lUnit, nDecimals, szText, sizeof(szText), 0);
        // Without the sign column.
        const char* psz = szText;
        // Only a leading blank or plus is cut off; a minus stays part of the number.
        if (*psz == ' ' || *psz == '+')
            ++psz;
        return CString(psz) + "\t";
    };
    CString strCell;
    for (int i = nStart; i < nStart + nRows; ++i)
    {
        const KLineRecord& bar = pBars[i];
        strCell.Format("%d\t", (int)bar.dwTime);
        strText += strCell + price(bar.lOpen) + price(bar.lHigh) + price(bar.lLow) + price(bar.lClose);
        strCell.Format("%d\t%d\t", (int)bar.dwVolume, (int)bar.lAmount);
        strText += strCell;
        strText += FormatLineCells(i);
        strText += "\r\n";
    }
    return true;
}

int CTechAnalysisObj::CopyRangeToClipboard(const KLineRecord* pBars, int nVisibleEnd, float fIntervalEnd,
                                           float fIntervalLength, const StockKey* pKey) const
{
    int nStart = 0, nRows = 0;
    if (!ComputeCopyRange(nVisibleEnd, fIntervalEnd, fIntervalLength, nStart, nRows))
        return 0;
    // Unit 1000 and two decimals serve when no security is given; the unit also replaces one
    // reported as 0.
    long lUnit = 1000;
    short nDecimals = 2;
    if (pKey != NULL)
    {
        lUnit = GetPriceUnit(pKey);
        if (lUnit == 0)
            lUnit = 1000;
        nDecimals = GetPriceDecimals(pKey);
    }
    CString strText;
    if (!BuildRangeText(pBars, nStart, nRows, lUnit, nDecimals, strText) || !PutTextOnClipboard(strText))
        return 0;
    CString strMessage;
    // The bars cannot be NULL here, since BuildRangeText has already returned false for that.
    strMessage.Format("已复制%d至%d数据到剪贴板上!", (int)pBars[nStart].dwTime, (int)pBars[nStart + nRows - 1].dwTime);
    AfxMessageBox(strMessage);
    return 1;
}
