// CTechAnalysisObj: the data half of a formula figure: which formula the
// pane shows (name and kind), the formula's output lines over the page's
// bars, their value range over the visible bars and the parameter text of
// the title. CTechAnalysisKLine (the price object) shows bars instead.
#pragma once
#include "base/KLineRecord.h"
#include "chart/painter/FigurePainter.h"
#include "formula/FormulaCell.h"
#include "formula/FormulaLineInfo.h"
#include "fw/afx.h"
#include <memory>
#include <vector>

class CExpValue;
class CExpression;
class CKqDataSource;
class CDrawTechKLine;
class FormulaLineSet;
class FormulaLine;

// Formula kinds.
enum
{
    ANALYSIS_KIND_TECH = 1,
    ANALYSIS_KIND_EXPLORER = 2,
    ANALYSIS_KIND_SYSTEM = 4,
    ANALYSIS_KIND_KCOLOR = 8,
};

// The formula style bit that lists every line in the data window.
const int ANALYSIS_STYLE_LIST_ALL = 0x10000000;

// Commands of a pane's menu.
enum
{
    ANALYSIS_CMD_COPY_DATA = 28719,     // 复制数据
    ANALYSIS_CMD_USAGE = 28720,         // 指标用法注释
    ANALYSIS_CMD_EDIT_PARAMS = 28721,   // 调整指标参数
    ANALYSIS_CMD_DELETE = 28722,        // 删除指标
    ANALYSIS_CMD_EDIT_FORMULA = 28723,  // 修改指标公式
    ANALYSIS_CMD_QUICK_FORMULA = 28735, // 快速新建公式
};

// Line-info flag bits.
enum : WORD
{
    ANALYSIS_FLAG_SELECTED = 0x400,
    ANALYSIS_FLAG_SHOW_TEXT = 0x800,
    ANALYSIS_FLAG_NOT_FOUND = 0x1000,
    ANALYSIS_FLAG_PERIOD_OK = 0x2000,
};

class CTechAnalysisObj : public CObject, public IFigureAnalysis
{
public:
    CTechAnalysisObj();
    virtual ~CTechAnalysisObj();

    virtual bool IsPriceObject() const { return false; }

    // Attaches the formula of the name and kind of the program's formula
    // table; 0 (flag 0x1000 set, no lines) when there is none.
    int SetFormula(LPCSTR lpszName, int nKind);
    // The formula value of the table entry, or null.
    CExpValue* GetFormulaValue() const;
    CExpression* GetExpression() const;
    const CString& GetFormulaName() const { return m_info.name; }
    int GetFormulaKind() const { return m_nFormulaKind; }
    // 1 (and line-info flag 0x2000) when the attached formula's period mask
    // is positive and allows the period code (1..9): bit 1 << period.
    int CheckPeriod(int nPeriod);
    // The first plotted line (or, for the price object, bar) of the figure
    // under the point over the bars [first, first + count): the hit code
    // (a bar index), -1 for none. bReduced: the page's reduced display
    // mode, where the price object tests its lines only. pLine (when
    // given) receives the number of the line hit, -1 for a bar or none.
    virtual int HitTest(CDrawTechKLine* pFigure, POINT pt, int nFirst, int nCount, DWORD dwFlags, bool bReduced,
                        int* pLine = NULL);
    // Commands of the pane's menu: 28719 copies all data; 28720 to 28723
    // (usage notes, parameters, delete, edit the formula) go to the frame's
    // main data object with the line info. 0 without a main data object or
    // when it does not take the command.
    int OnCommand(UINT nId, WPARAM wParam);
    // Whether OnCommand would run the command now: 28719 with a main data
    // object and bars, the others when the main data object takes them.
    BOOL CanRunCommand(UINT nId) const;
    // The parameter dialog of the formula (command 28721 through the main
    // data object); non-zero when the parameters were edited.
    int EditParams();
    // "12,26,9" of the formula's parameters; empty without any.
    CString GetParamText() const;
    // The largest parameter below the limit (how many bars the formula
    // looks back); 0 without any.
    int GetLargestParam(int nBelow) const;

    // Computes the output lines over the data source's bars; the number of
    // lines, -1 when the formula is missing or does not compile.
    virtual int Calc(CKqDataSource* pSource, int nCount);
    // The lines again after the bars from nFirst on changed or were added
    // (the bars before nFirst, the units and the formula with its
    // parameters as at the last calculation on this data source): only
    // the tail is computed where the formula allows it
    // (CExpValue::ComputeLinesFrom; the values are those of Calc), else
    // all as Calc does. The number of lines, -1 as Calc.
    virtual int CalcTail(CKqDataSource* pSource, int nCount, int nFirst);
    // How many calculations took the tail alone.
    int GetTailCalcCount() const { return m_nTailCalcs; }
    // The lines over nCount bars of the data source, computed (as Calc)
    // only when the lines held are not those: none yet, another count,
    // source, formula or parameters. The number of lines, -1 as Calc.
    int CalcIfStale(CKqDataSource* pSource, int nCount);
    // The value range of the plotted lines over [first, end); 1 when found.
    virtual int CalcRange(int nFirst, int nEnd);
    double GetTop() const { return m_top.value; }
    double GetBottom() const { return m_bottom.value; }
    int GetDataCount() const { return m_nDataCount; }
    // The pane's horizontal reference values of a REFLINE output (its
    // value, then the values listed after it); empty without one.
    const std::vector<double>& GetRefValues() const { return m_refValues; }
    FormulaLineInfo& GetInfo() { return m_info; }

    // Texts of the text export: "MACD.DIF<sep>..." and "%-.3f<sep>" per line
    // at the bar (an empty cell for a missing value; empty outside the data).
    CString GetLineNames(LPCSTR lpszSeparator) const;
    CString FormatValuesAt(int nBar, LPCSTR lpszSeparator) const;
    // The clipboard text of all data: a head row and one row per bar, a tab
    // after every cell; false (head only) without bars.
    bool BuildDataText(const KLineRecord* pBars, int nCount, CString& strText) const;
    // Copies that text (CF_TEXT) and tells the user; 0 when there is no
    // data or the clipboard or memory cannot be had (nothing is emptied).
    int CopyAllToClipboard(const KLineRecord* pBars, int nCount) const;

    // The interval copy of a figure: the rows of the selected interval
    // (its end and length as the figure keeps them) inside the visible
    // bars. False when the interval holds no bar.
    static bool ComputeCopyRange(int nVisibleEnd, float fIntervalEnd, float fIntervalLength, int& nStart,
                                 int& nRows);
    // Head row (time, the six bar fields, the lines) and one row per bar of
    // [nStart, nStart + nRows): prices in the unit with the decimals, the
    // lines' values. False (head only) without bars.
    bool BuildRangeText(const KLineRecord* pBars, int nStart, int nRows, long lUnit, short nDecimals,
                        CString& strText) const;
    // Copies that text (CF_TEXT) and tells the user the dates copied; 0
    // when there is nothing to copy or the clipboard or memory cannot be
    // had (nothing is emptied then). The key gives the price unit and
    // decimals (1000 and 2 without one).
    int CopyRangeToClipboard(const KLineRecord* pBars, int nVisibleEnd, float fIntervalEnd, float fIntervalLength,
                             const StockKey* pKey) const;

    // IFigureAnalysis
    virtual DWORD GetAnalysisFlags() const { return (DWORD)(m_info.flags & 0xFF); }
    virtual void AddAnalysisFlags(DWORD dwBits) { m_info.flags |= (WORD)dwBits; }
    virtual bool IsInactive() const { return m_cLinesShown == 0; }
    virtual int GetLineCount() const;
    virtual FormulaLine* GetLine(int n) const;
    virtual const KLineBarRecord* GetExtremeRecord(int) const { return NULL; }
    virtual long GetStateValue() const { return 0; }

public:
    BYTE m_cLinesShown;
    void* m_pOwner;
    int m_nAxisDivisions;
    // 1: the data window lists every line (the formula's style bit
    // ANALYSIS_STYLE_LIST_ALL, copied by SetFormula).
    BYTE m_cListAll;

protected:
    // The formula's parameter values in their order.
    std::vector<double> GetParamValues() const;
    // The values listed after the line's output expression (CExpValue*), or null.
    const CPtrArray* ListedValuesOf(const FormulaLine* pLine) const;
    // Clipboard cells: every line's head, and every line's value at a bar
    // ("%f", empty when not written), each followed by a tab.
    CString FormatLineHeads() const;
    CString FormatLineCells(int nBar) const;
    // The values listed after the line's output expression, in order.
    void CollectListedValues(const FormulaLine* pLine, CKqDataSource* pSource, std::vector<double>& values) const;
    // The line's drawing style and colour from the values its output lists.
    void ApplyLineAttributes(FormulaLine* pLine, int nLine, CKqDataSource* pSource) const;
    // The lines' attributes and the reference values (with bAttributes
    // false the reference values alone); the lines are kept.
    void FinishLines(std::unique_ptr<FormulaLineSet>& pLines, CKqDataSource* pSource, bool bAttributes);

    int m_nFormulaKind;
    FormulaLineInfo m_info;
    std::unique_ptr<FormulaLineSet> m_pLines;
    int m_nDataCount;
    FormulaCell m_top;
    FormulaCell m_bottom;
    short m_nPlottedLines;
    std::vector<double> m_refValues;
    // What the lines were computed from: a tail calculation needs the same.
    CExpValue* m_pLinesValue;
    CExpression* m_pLinesFormula;
    CKqDataSource* m_pLinesSource;
    CString m_strLinesParams;
    int m_nTailCalcs;
};

// The analysis object for a name: a price object (CTechAnalysisKLine) for a
// main chart type name (any case), else a new indicator object, or null for
// an unknown name with bStrict.
CTechAnalysisObj* CreateAnalysisObject(LPCSTR lpszName, int bStrict);
