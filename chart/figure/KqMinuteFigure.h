// CKqMinuteFigure: the figure pane, one rectangular area of a chart page
// (price, volume or indicator pane) with its axes, scales and title. It owns
// the painter that holds the geometry and draws; the pane holds what is
// drawn: the value range, the data count and the laid-out bar positions,
// the value unit and decimals, the title. It converts between pixels and
// data coordinates and scans data for scales. Subclasses (the formula and
// trend figures) fill the layout in Recalc.
//
// Names used by the trend and K-line figures: Recalc = RecalAxisScalePos,
// SetValueUnit = SetPriceFormat, MaxDeviation = MaxAbsDeviation,
// MaxDeviationPositive = MaxPointDeviation, FindIntRangeInt = ScanMaxMin,
// GetBarX = GetValueAt, GetColumnRect = GetScaleInfo; division height and
// count = row height and count.
#pragma once
#include "chart/objects/KqDrawObj.h"
#include "chart/painter/FigurePainter.h"
#include "formula/FormulaCell.h"
#include "formula/FormulaLineInfo.h"
#include "fw/afxcoll.h"

class CFigurePainter;
class IFigureAnalysis;
class CDrawLineObj;
class StockEntry;
struct KLineRecord;

#pragma pack(push, 1)
// A data coordinate: fractional bar position and value in stored units.
struct FigureDataPoint
{
    double x;
    double y;
};

// A pixel rectangle and the two data points of its corners.
struct FigureDataRect
{
    RECT rect;
    double x1, y1, x2, y2;
};

// Range codes of TrackRange and its hooks.
enum
{
    TRACK_CODE_CLICK = 5,          // a left click during a mode-2 drag
    TRACK_CODE_END_CLICKED = 6,
    TRACK_CODE_MOVE = 9,
    TRACK_CODE_FIRST_MOVE = 10,
    TRACK_CODE_SELECT = 12,
    TRACK_CODE_ZOOM_SELECT = 13,
    TRACK_CODE_DATE_LEFT = 17,     // a drag along the date strip
    TRACK_CODE_DATE_RIGHT = 18,
};

class CKqMinuteFigure : public CKqDrawObj
{
    DECLARE_SERIAL(CKqMinuteFigure)
public:
    CKqMinuteFigure();
    CKqMinuteFigure(const RECT& rect, const RECT& margins);
    virtual ~CKqMinuteFigure();

    virtual void Serialize(CArchive& ar);
    virtual int SetRect(const RECT* pRect, CKqView* pNotifyTarget);
    virtual int GetTrackLimitRect(RECT* pOut, int x, int y);
    virtual int TrackDrag(int nA, int x, int y, int nB) { return 0; }
    virtual int OnRightButtonDown(UINT, int, int, CKqView*, int) { return 0; }
    virtual int OnContextMenu(UINT, int, int, CKqView*, int) { return 0; }
    virtual int GetDataWindowText(CStringArray* pOut, int nA, int nB);
    virtual void Draw(CDC* pDC, int nA, int nB);

    virtual int Layout(const RECT* pRect, int bNotify, int nMode);
    virtual void SetDataCount(int n);
    virtual void SetDivisionHeight(int h);
    virtual void SetDivisions(int nCount, int nValue);
    virtual long double GetBarX(int i);
    virtual long GetTickPos(int i);
    virtual FigureDataPoint PointToDataPoint(int x, int y);
    virtual POINT DataPointToPoint(const FigureDataPoint& point);
    // The rectangle of both conversions' values.
    RECT ValueRect() const;
    virtual long PointToIndex(int x, int y, int bByColumns);
    virtual void Recalc() {}
    virtual RECT GetColumnRect(int nFirst, int nLast);
    virtual void SetKeyName(LPCSTR lpszName);
    virtual int OnRangeSelected(int, int, int, int, int) { return 0; }
    virtual void SetTitle(LPCSTR lpszText);
    virtual bool IsDrawable();
    virtual RECT GetPaneDrawRect();
    virtual int OnTrackRange(int, int, int, int, int, int) { return 0; }
    // The modal range drag from (x, y) (pCode: a one-byte range code or
    // null; 17 and 18 drag along the date strip). Mode 2 (the right
    // button) draws the rectangle and reports the range with the left
    // point first (codes 12, or 13 when the view zooms on release); other
    // modes report the movement. The capture, the cursor clip and the
    // view's tool field are released on every way out (Esc, a button,
    // WM_CANCELMODE, the capture lost). 4 when a range was handled, else 0.
    int TrackRange(int nMode, int x, int y, BYTE* pCode);
    // Whether a left click during a mode-2 range drag is the figure's (the
    // formula figures take it).
    virtual bool TakesTrackClicks() const { return false; }
    // The outlines the last TrackRange drew.
    int GetTrackOutlineCount() const { return m_nTrackOutlines; }
    virtual long FindValueAtX(const FigurePosition* pEntries, double dWidth, POINT pt);

    // The kind word (bit 0x1: time-axis figure) and the analysis object;
    // a plain pane has neither.
    virtual WORD GetKindWord() const { return m_wKindWord; }
    virtual IFigureAnalysis* GetAnalysis() const { return NULL; }

    FigureDataRect PointToData(const RECT& pixels, int* pRange);
    RECT DataToPoint(const FigureDataRect& data);
    void SetValueUnit(int nUnit, int nDecimals, int bCapDecimals);
    bool HasKeyText(LPCSTR lpszText) const;
    // The span of the value axis grown so that each of nRows grid rows
    // (the figure's own rows when 0) spans a whole number of the smallest
    // step the axis shows (the value unit over ten to the decimals): every
    // row's label then differs. pStep (optional) gets a row's span. A span
    // or a row count of 0 stays as it is.
    double ScaleByUnit(double dSpan, double* pStep, int nRows = 0) const;
    // The smallest step the value axis shows, in value units.
    double SmallestStep() const;
    int IndexAtPoint(int x, int y) { return PointToIndex(x, y, 1) + 1; }

    // Range scans.
    static void FindBarFieldRange(int nField, const KLineBarRecord* pBars, int nStart, int nEnd, int* pMaxIndex,
                                  int* pMinIndex, long* pMax, long* pMin);
    static void SumBarField(int nField, const KLineBarRecord* pBars, int nStart, int nEnd, double* pSum);
    static long FindIntRange(const long* pValues, int nStart, int nEnd, long lMax, double* pMin);
    static long FindIntRangeInt(const long* pValues, int nStart, int nEnd, long lMax, long* pMin);
    static FormulaCell FindCellRange(const FormulaCell* pCells, int nStart, int nEnd, const FormulaCell& max,
                                     double* pMin);
    static long MaxDeviation(const long* pValues, int nStart, int nEnd, long lBase, long lInitial);
    static long MaxDeviationPositive(const BYTE* pRecords, int nStart, int nEnd, long lBase, long lInitial);

    // --- line studies (KqMinuteFigureStudies.cpp) --------------------------------
    // Creation with an armed tool, selection and hit testing; -32000 when a
    // study has the mouse (the following cursor, move and double-click
    // calls carry it and reach the current study).
    virtual int HitTestHandle(int x, int y, CKqView* pView, int nClick, int nExtra);
    virtual HCURSOR GetHandleCursor(int nHandle);
    virtual int MoveHandle(int nHandle, int x, int y, CKqView* pView);
    virtual void OnHandleDoubleClick(int nHandle, CKqView* pView);
    // Delete (46) removes the current study and saves; other keys go to it.
    virtual int OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags, CKqView* pView);
    // 0 properties, 1 duplicate, 2 delete, 3 empty the list, 4 the list
    // dialog, 5 nothing, 6 the count.
    virtual int LineStudyCommand(CKqView* pView, int nCommand, int nFlag);
    int SelectLineStudy(CDrawLineObj* pStudy, CKqView* pView, int nCommand, int nArg);
    int DuplicateLineStudy(CDrawLineObj* pStudy, CKqView* pView);
    // Every study in list order, re-anchored to its bar dates first; a
    // study bound to another period is not drawn.
    void DrawLineStudies(CDC* pDC, int nArg);
    bool IsCurrentLineStudy(const void* pStudy) const { return pStudy != NULL && pStudy == m_pCurrentStudy; }
    bool IsPointOnCurrentStudy(int x, int y);
    void DeselectStudyOutside(int x, int y);
    // The count and per study its type key and record.
    void SerializeStudies(CArchive& ar);
    // The studies of the security in SaveDrawInfo\<code>.dawline (the K-line
    // page's main figure only). 1 when written or read.
    int SerializeLineStudies(StockEntry* pStock, int bSave);
    // The file of a security's studies; empty for a code that cannot name
    // a file.
    static CString LineStudyFilePath(const StockEntry* pStock);
    CDrawLineObj* GetCurrentStudy() const { return (CDrawLineObj*)m_pCurrentStudy; }
    // Deletes every study (the owner of the list).
    void DeleteLineStudies();
    // The bars the studies bind their anchors to and their period code;
    // null for a pane without bars.
    virtual const KLineRecord* GetStudyBars(int* pnCount, int* pnPeriod) { return NULL; }

    CFigurePainter* GetPainter() const { return m_pPainter; }
    const CString& GetKeyName() const { return m_strKeyName; }
    const RECT& GetPaneRect() const { return m_paneRect; }
    int GetDataCount() const { return m_nDataCount; }
    // Lays out positions (bar positions and tick positions are made from x).
    void SetPositions(const float* px, int nCount);

protected:
    void InitPane();
    static void ClampRect(RECT& rect);
    double BarStep() const;

public:
    CPtrList m_lineStudies;
    void* m_pCurrentStudy;
    long m_nCurrentHandle;
    FormulaCell m_valueMax;
    FormulaCell m_valueMin;
    long m_nDivisionHeight;
    long m_nDivisionCount;
    long m_nSpare8;
    long m_nDivisionValue;
    long m_nDataCount;
    long m_nPositionCount;
    RECT m_paneRect;
    void* m_pLayoutBlock;
    float* m_pTickPositions;
    FigurePosition* m_pBarPositions;
    long m_nSpare16;
    long m_nSpare17;
    long m_nValueUnit;
    long m_nDecimals;
    short m_nOptionWord;
    double m_dBaseValue;
    long m_nSpare22;
    long m_nSpare23;
    CString m_strKeyName;
    BYTE m_cSpare25;
    long m_nSpare26;
    BYTE m_cSpare27;
    CFigurePainter* m_pPainter;
    long m_nDrawResult;
    long m_anRangeState[2];
    BYTE m_cRangeState;
    CObject* m_pRangeObject;
    FormulaLineInfo m_title;
    float m_afSpare[2];
    WORD m_wKindWord;
    int m_nTrackOutlines = 0;
};
#pragma pack(pop)

// The program-wide decimals limit of labels (K-line display settings).
int GetFigureDecimalsLimit();
void SetFigureDecimalsLimit(int n);
