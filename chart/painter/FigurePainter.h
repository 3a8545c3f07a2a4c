// CFigurePainter: the drawing engine of one figure pane. It owns the pane's
// geometry (layout, frame and drawing rectangles, margins), the value ranges
// of both axes and the mapping between values and pixels (linear, base-10 or
// natural logarithmic), the fonts and colour items of axes and titles, and
// the primitives that draw frames, grids, labels, titles, markers, curves,
// formula lines and price bars into the chart DC between BeginDraw and
// EndDraw. The figure decides what to draw; the painter decides where.
//
// Names used by the K-line and trend figures for the same operations:
// SetLayoutRect = SetMargins, DrawFrameAndAxes = DrawFrameAndGrid,
// DrawKLineBars = PaintBars, DrawFormulaLine = PaintLine,
// GetTitleRect = GetInnerRect, GetMarginRecord(n) = GetAxisFont(n),
// ResetSelectRect = ResetTitle.
//
// The members are defined by source file: state, layout, mapping and queries
// (FigurePainter.cpp), frame, grid and labels (FigurePainterAxes.cpp),
// texts, titles and markers (FigurePainterText.cpp), curves and formula
// lines (FigurePainterCurves.cpp), price bars (FigurePainterBars.cpp).
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "fw/afxgdi.h"
#include "base/LineStyleItem.h"
#include <vector>

class CDC;
class CFont;
class CKqBase;
class CKqFigureGroup;
class CKqMinuteFigure;
class CExpression;
class FormulaLine;
struct FormulaCell;
struct FormulaCellExtra;
class IFigureAnalysis;
struct CostDistributionResult;
struct KLineRecord;

// Painter flags.
enum : DWORD
{
    FP_LEFT_LABELS = 0x10,
    FP_RIGHT_LABELS = 0x40,
    FP_BOTTOM_LABELS = 0x80,
    FP_TOP_LABEL = 0x100,
    FP_LAST_LABEL = 0x200,
    FP_PERCENT = 0x400,
    FP_FILL_BACK = 0x800,
    FP_FRAME = 0x1000,
    FP_ZERO_LINE = 0x2000,
    FP_FINE_DOTS = 0x4000,
    FP_TIME_LABELS = 0x8000,
    FP_MARGIN_LEFT = 0x10000,
    FP_MARGIN_TOP = 0x20000,
    FP_MARGIN_RIGHT = 0x40000,
    FP_MARGIN_BOTTOM = 0x80000,
    FP_MARGINS = 0xF0000,
    FP_TITLE_SELECTED = 0x100000,
    FP_SKIP_FIRST_H = 0x800000,
    FP_SKIP_LAST_H = 0x1000000,
    FP_RIGHT_VALUES = 0x2000000,
    FP_INITIAL_FLAGS = 0x50010,
};

// Axis kinds.
enum
{
    FP_AXIS_LINEAR = 0,
    FP_AXIS_LOG10 = 4,
    FP_AXIS_LN = 5,
    FP_AXIS_GOLDEN = 7,
    FP_AXIS_QUARTER = 8,
};

// Colour references.
enum
{
    FPC_BACK = 0,
    FPC_VGRID,
    FPC_HGRID,
    FPC_FRAME,
    FPC_TICK,
    FPC_AXIS_TEXT,
    FPC_TITLE,
    FPC_COUNT
};

// Selected item value of the price bars.
const short FP_BARS_SELECTED = 241;

// Marker kinds of DrawMarker.
enum
{
    MARK_PLUS = 1,
    MARK_CROSS = 2,
    MARK_STAR = 4,
    MARK_CIRCLE = 8,
    MARK_TRIANGLE = 16,
    MARK_DIAMOND = 32,
    MARK_SQUARE = 64,
    MARK_DISC = 128,
    MARK_UP_TRIANGLE = 256,
    MARK_FILLED_DIAMOND = 512,
    MARK_FILLED_SQUARE = 1024,
    MARK_INVERT = 2048,
    MARK_DOWN_TRIANGLE = 4096,
    MARK_FLAG = 8192,
    MARK_TEXT = 16384,
};

// Formula line styles.
enum : long
{
    FLS_STICK = 0x1,
    FLS_COLORSTICK = 0x2,
    FLS_VOLSTICK = 0x4,
    FLS_LINESTICK = 0x8,
    FLS_CROSSDOT = 0x10,
    FLS_CIRCLEDOT = 0x20,
    FLS_POINTDOT = 0x40,
    FLS_DOTS = 0x70,
    FLS_FUNCTION = 0x100,
    FLS_DRAW3D = 0x200,
    FLS_LINEDRAW3D = 0x8000,
    FLS_NOTDRAWLINE = 0x10000,
    FLS_LISTED = 0x200000,
};

// Kinds of the drawing records of a formula line with style FLS_FUNCTION (the
// first byte of a cell's side data).
enum : BYTE
{
    FUNCTION_KIND_ICON = 1,             // picture n of the list, or the bitmap file of the text
    FUNCTION_KIND_SEGMENT = 2,          // segment to the bar count later, sub-mode: extensions
    FUNCTION_KIND_TEXT = 3,             // text lines
    FUNCTION_KIND_POLYLINE = 4,         // path through the marked cells
    FUNCTION_KIND_STICK = 5,            // bar between the cell's value and the record's value
    FUNCTION_KIND_SIGNAL_SEGMENT = 6,   // segment in the rise or flat colour, circle at the start
    FUNCTION_KIND_TRADE = 7,            // buy ("B") and sell ("S") marks
    FUNCTION_KIND_RAY = 8,              // ray of the record's slope
    FUNCTION_KIND_DISTRIBUTION = 9,     // distribution bars of the last cell
    FUNCTION_KIND_SLOPE_RAY = 10,       // ray from the first visible point
    FUNCTION_KIND_CANDLE = 11,          // a candle of the record's open, high and low
    FUNCTION_KIND_NOTHING = 13,
    FUNCTION_KIND_GRADIENT = 14,        // gradient background
    FUNCTION_KIND_FILL = 18,            // pictures, bands and filled quadrilaterals
    FUNCTION_KIND_ORDER_CHART = 19,     // the big/small order chart
};

// Chart types of the price bars.
enum
{
    CHART_CANDLE = 28724,
    CHART_CLOSE_LINE = 28725,
    CHART_OHLC = 28726,
    CHART_TOWER = 28727,
    CHART_COMPRESSED = 28728,
    CHART_POINT_FIGURE = 28731,
};

const long FP_INVALID_HIGH = 0x7FFFFFFF;
const long FP_INVALID_LOW = (long)0x80000000;

#pragma pack(push, 1)
// One laid-out position of a figure: the x centre in pixels and its data index.
struct FigurePosition
{
    float x;
    long nIndex;
};

struct AxisRange
{
    double dMin;
    double dMax;
    double dSpare;
    double dReference;   // the time base on the horizontal axis
    long nDivisor;       // the step on the horizontal axis
    long nDecimals;
    long nSpare;
};

// A margin record: value, second, third.
struct MarginRecord
{
    long nValue;
    long nSecond;
    long nThird;
};

// One program-wide colour step of the cost distribution layers.
struct ColorStep
{
    BYTE cStep;
    COLORREF crColor;
};

// An item of a title row.
struct TitleValueItem
{
    CString strText;
    double dValue;      // 0 means no value
    COLORREF crColor;
    short nDecimals;
    BYTE cFlags;        // 0x1 arrow before the value, 0x2 highlight behind the text
};

// A price bar record.
struct KLineBarRecord
{
    long lDate;
    long lOpen;
    long lHigh;
    long lLow;
    long lClose;
    long lAmount;
    long lVolume;
    long lSpare;
    BYTE cMarksA;
    BYTE cMarksB;
    BYTE acSpare[2];
};
#pragma pack(pop)
STATIC_ASSERT_SIZE32(sizeof(KLineBarRecord) == 36, "packed record");

// What the painter needs of a figure's analysis object (formula lines and
// their kind): its flags (0x2 condition, 0x4 trading signals, 0x8 colour
// bars), whether it is shown and active, its lines, its highest and lowest
// bar and a state value used by the hit tests.
class IFigureAnalysis
{
public:
    virtual ~IFigureAnalysis() {}
    virtual DWORD GetAnalysisFlags() const = 0;
    virtual void AddAnalysisFlags(DWORD dwBits) = 0;
    virtual bool IsInactive() const = 0;
    virtual int GetLineCount() const = 0;
    virtual FormulaLine* GetLine(int n) const = 0;
    // which 1: the highest record, 0: the lowest; null when unknown.
    virtual const KLineBarRecord* GetExtremeRecord(int which) const = 0;
    virtual long GetStateValue() const = 0;
};

// Drawing requests.
struct CurveRequest
{
    const FigurePosition* pPositions;
    const long* pValues;        // DrawMarkedCurve: 10-byte minute records
    // DrawCurve: the values drawn, in the units of pValues but finer
    // (the gaps and breaks still read from pValues); null: pValues.
    const double* pExactValues;
    int nCount;
    long lMax;
    long lMin;
    const LineStyleItem* pPen;
    const LineStyleItem* pDownPen;
    int nSelected;
};

struct VolumeBarRequest
{
    const FigurePosition* pPositions;
    const long* pPrices;        // may be null
    int nPriceStride;           // bytes from one price to the next (4 or 10)
    const long* pVolumes;
    int nCount;
    long lMax;
    long lMin;
    const LineStyleItem* pUpPen;
    const LineStyleItem* pDownPen;
};

struct FormulaLineRequest
{
    long nStyle;
    const FigurePosition* pPositions;
    int nFirstData;             // data index of the first visible position
    int nPositions;
    const FormulaCell* pCells;  // cell K is the value at visible index K
    int nFirst;
    int nCount;
    int nBarWidth;
    const LineStyleItem* pLinePen;
    const LineStyleItem* pUpPen;
    const LineStyleItem* pDownPen;
    const LineStyleItem* pUpBrush;
    const LineStyleItem* pDownBrush;
    int nOverlay;
    int nOverlayShift;
    const FormulaLine* pLine;
    int nLineIndex;             // the line's index among the figure's lines (selection)
    // Rise test of the price bar at a visible index (VOLSTICK); null: rising.
    bool (*pfnRising)(void* pContext, int nIndex);
    void* pRisingContext;
};

// Bar nFirst + k of pBars is drawn at position k.
struct KLineBarRequest
{
    DWORD dwFlags;              // 0x2000: no high/low labels, no group
    int nChartType;
    double dTotalVolume;
    const FigurePosition* pPositions;
    const KLineBarRecord* pBars;
    int nFirst;
    int nCount;
    int nBarWidth;
    const LineStyleItem* pUpPen;
    const LineStyleItem* pDownPen;
    const LineStyleItem* pUpBrush;
    const LineStyleItem* pDownBrush;
    long lMarks;                // not negative: the bars' marks are drawn
};

// Where one drawing-function cell is drawn (DC pixels): its own point, the
// second point of the kinds that have one, whether it starts a path, and
// the previous cell's points (kind 18).
struct FunctionCellPoints
{
    POINT first;
    POINT second;
    bool bSecond;
    bool bPathStart;
    bool bHavePrevious;
    POINT previous;
    POINT previousSecond;

    FunctionCellPoints();
};

// One point of the star-field figure: its two values and the picture of the
// image list that marks it.
struct PointIconRecord
{
    double dX;
    double dY;
    int nPicture;
};

struct TitleRequest
{
    CKqBase* pFigure;
    CExpression* pFormula;
    CPtrArray* pLines;          // FormulaLine*
    int nDataIndex;
    short nDecimals;
    DWORD dwValueFlags;
    DWORD dwBoxFlags;
    DWORD dwIconStyle;
    int nOffset;
    // Title colour and parameter text of the formula (the figure supplies them).
    COLORREF crTitle;
    CString strParams;
};

class CFigurePainter
{
public:
    explicit CFigurePainter(CKqMinuteFigure* pOwner = NULL);
    virtual ~CFigurePainter();

    // --- drawing bracket ---
    void BeginDraw(CDC* pDC);
    void EndDraw();
    CDC* GetDC() const { return m_pDC; }

    // --- layout ---
    int SetLayoutRect(const RECT& rect);
    void SetFrameRect(long l, long t, long r, long b);
    MarginRecord* GetMarginRecord(int nKind);
    void MeasureAxisMargins(CDC* pDC);
    const RECT* CalcAxisMargins(RECT* pOut, int nMode, CDC* pDC);
    void MeasureAndCalcMargins(CDC* pDC);
    RECT GetDrawRect() const;
    RECT GetTitleRect() const;
    RECT GetMarginStrip(DWORD dwSide) const;
    void SetColumnCount(int n);
    void SetRowCount(int n);
    int GetColumnCount() const { return m_nColumns; }
    int GetRowCount() const { return m_nRows; }
    void SetAxisKind(int nKind) { m_nAxisKind = nKind; }
    bool IsAxisKind(int nKind) const { return m_nAxisKind == nKind; }
    const RECT& GetMargins() const { return m_margins; }
    // The margins as given (a figure drawn into a foreign rectangle clears
    // them and gives them back).
    void SetMarginRect(const RECT& margins) { m_margins = margins; }
    const RECT& GetFrame() const { return m_frame; }

    DWORD GetFlags() const { return m_dwFlags; }
    void SetFlags(DWORD dw) { m_dwFlags = dw; }
    void AddFlags(DWORD dw) { m_dwFlags |= dw; }
    void RemoveFlags(DWORD dw) { m_dwFlags &= ~dw; }
    bool TestFlags(DWORD dw) const { return (m_dwFlags & dw) != 0; }

    // --- value ranges ---
    void SetAxisRange(double dMin, double dMax, double dSpare, double dReference, long nDivisor, long nDecimals,
                      long nSpare);
    void SetSecondAxisRange(double dMin, double dMax, double dSpare, double dTimeBase, long nStep, long nDecimals,
                            long nSpare);
    const AxisRange& GetAxisRange() const { return m_vRange; }
    const AxisRange& GetSecondAxisRange() const { return m_hRange; }
    virtual BOOL SetValueBox(double x0, double y0, double x1, double y1);

    // --- mapping ---
    long ValueToPixel(double v) const;
    POINT ValueToPoint(double x, double y);
    POINT ValueToPoint(float x, float y);
    void PointToValue(const POINT& pt, float* px, float* py) const;
    POINT GetLastPoint() const { return m_lastPoint; }

    // --- selection ---
    void SetSelectRect(long l, long t, long r, long b, CKqBase* pExcept, int nKind);
    void ResetSelectRect();
    RECT GetSelectionMark() const;
    const RECT& GetSelectRect() const { return m_selectRect; }
    short GetSelectedItem() const { return m_nSelected; }
    void SetSelectedItem(short n) { m_nSelected = n; }

    // --- owner and page ---
    void SetPageLists(CPtrArray* pFigures, CPtrArray* pGroups);
    CKqMinuteFigure* GetOwner() const { return m_pOwner; }
    CKqFigureGroup* GetOwnerGroup(CKqBase* pFigure) const;
    CKqBase* FindVisibleNeighbour(CKqBase* pFigure, bool bForward) const;
    int IsOwnerInFirstGroup() const;
    const KLineBarRecord* GetOwnerExtremeRecord(int nWhich) const;
    IFigureAnalysis* GetOwnerAnalysis() const;

    // --- fonts and colours ---
    static CFont* GetFont(int nKind);
    static LineStyleItem* ColorItem(int nPlace);
    LineStyleItem* GetColorRef(int n) const { return n >= 0 && n < FPC_COUNT ? m_apColors[n] : NULL; }
    void SetColorRef(int n, LineStyleItem* pItem)
    {
        if (n >= 0 && n < FPC_COUNT && pItem != NULL)
            m_apColors[n] = pItem;
    }
    static void InitColorSteps();
    static const ColorStep* GetColorSteps();
    // The colour, pen style and width of the item the steps were made from.
    static const LineStyleItem& GetColorStepSource();
    static BOOL AllValuesValid(long* const* ppValues);
    static BOOL AllValuesValid(double* const* ppValues);
    static BOOL AllValuesValid(float* const* ppValues);

    // --- axes, labels and grid ---
    int DrawFrameAndAxes(bool bFullBottom);
    void DrawFrameLines(bool bFullBottom);
    void DrawAxisLabels();
    virtual void DrawHorizontalLabels();
    virtual void DrawValueLabels();
    virtual void DrawRightValueLabels();
    virtual void DrawHalfColouredLabels();
    virtual void DrawPercentLabels();
    virtual void DrawGrid();
    virtual void DrawLine(int x1, int y1, int x2, int y2, int nWidth, int nStyle);
    void DrawDottedLine(int x1, int y1, int x2, int y2, int nStep, const LineStyleItem* pItem);
    static void FormatNumber(int nDecimals, CString& strOut, double dValue);
    static CString GetUnitText(long nMultiplier);
    int MeasureValueLabelWidth(CDC* pDC, bool bWide);
    int GetCursorValueText(CString& strOut, POINT pt);
    void AddScaleValue(double dValue, bool bClear);
    int GetScaleValueCount() const { return (int)m_scaleValues.size(); }
    void DrawZeroLine();

    // --- texts, titles and markers ---
    int DrawText(int x, int y, int nAngle, LPCSTR lpszText, int nMode);
    // As DrawText, the text's extent on the DC already measured.
    int DrawMeasuredText(int x, int y, LPCSTR lpszText, SIZE size, int nMode);
    void SetTextAlign(int nHorizontal, int nVertical)
    {
        m_nAlignH = nHorizontal;
        m_nAlignV = nVertical;
    }
    void DrawMarker(int x, int y, int nKind, int nSize, LPCSTR lpszText);
    void DrawMarkerAt(float x, float y, int nKind, int nSize);
    virtual int DrawSelectionHandle(float x, float y, int& nLastX, int nMinGap);
    int DrawFigure(const TitleRequest& request);
    int DrawTitleItems(TitleValueItem* const* ppItems);
    int DrawTitleItemArray(const CPtrArray& items);
    virtual void DrawLegendItem(COLORREF crColor, int nRow, LPCSTR lpszText);
    void DrawCornerText(LPCSTR lpszText, int nAlign);
    void DrawMarginNote(LPCSTR lpszText, bool bBottom);
    RECT GetCornerButtonStrip(int nMode) const;
    int HitTestCornerButtons(int x, int y, DWORD dwFlags) const;
    void DrawCornerButtons(DWORD dwFlags);
    // A picture of the display settings' list; nothing without it.
    BOOL DrawPicture(int nImage, int x, int y, UINT nStyle);

    // --- curves and formula lines ---
    virtual void DrawVolumeBars(const VolumeBarRequest& request);
    virtual void DrawCentredBars(const CurveRequest& request);
    virtual void DrawMarkedCurve(const CurveRequest& request);
    virtual void DrawCurve(const CurveRequest& request);
    virtual void DrawFormulaLine(const FormulaLineRequest& request);
    virtual int HitTestValueRect(DWORD dwFlags, POINT pt, double x1, double y1, double x2, double y2, int nId);
    int HitTestRect(DWORD dwFlags, POINT pt, RECT rect, int nId);
    virtual int HitTestFormulaLine(const FormulaLineRequest& request, POINT pt, int nStart, DWORD dwFlags = 0);
    // One drawing-function cell by the kind of its record, with the DC's
    // brush (of the line colour) and font (the text font), which
    // DrawFormulaLine selects for the whole line.
    void DrawFunctionOutput(const FormulaLineRequest& request, const FormulaCell& cell, const FormulaCellExtra& extra,
                            const FunctionCellPoints& points);
    // The kinds drawn once for a whole line (9, 10, 13, 14, 19), from the
    // record of the cell at visible index nIndex or of the line's last
    // cell: 1 when the line is handled (the line's loop then ends), else 0.
    int DrawFormulaSpecial(const FormulaLineRequest& request, int nIndex);
    // The picture of the image list that icon number n of a drawing record
    // shows: 106 - n below 1, 134 - n for 1 to 16, 118 above.
    static int FunctionIconPicture(int n);
    // The star-field figure's points, over the painter's two axis ranges.
    void DrawPointIcons(const PointIconRecord* pRecords, int nFirst, int nCount, const LineStyleItem* pPen);

    // --- moving cost distribution (FigurePainterCost.cpp) ---
    // The rows of the distribution: the drawing height, at most the table's
    // 1000 rows.
    int GetCostRowCount() const;
    // Fills the program-wide row table and the result for bar nBar (the
    // last bar when outside) over the axis range and drawing height;
    // dCapital: the circulating capital in volume units, negative when
    // unknown (the result's day count is the window then). 1 when computed.
    int ComputeCostDistribution(const KLineRecord* pBars, int nCount, double dCapital,
                                CostDistributionResult& result, int nBar);
    // Paints the rows (over the main figure or in a figure of its own, by
    // the chart options) and the statistics at the right of textRect
    // (dCapital100: the capital of the data source, its invalid marker for
    // none). 0 when the result is not valid.
    int DrawCostDistributionRows(const CostDistributionResult& result, const RECT& textRect, double dCapital100);
    // The four bottom lines of the statistics: date, profit, trapped share
    // and the circulating capital (pLines: four strings).
    static void CostStatisticsLines(const CostDistributionResult& result, double dCapital100, CString* pLines);

    // --- price bars ---
    virtual void DrawKLineBars(const KLineBarRequest& request);
    void DrawBarMarks(int x, int y, const KLineBarRecord* pBar);
    void DrawHighLowLabels(int x, int yHigh, int yLow, const KLineBarRecord* pLow, const KLineBarRecord* pHigh);
    virtual int HitTestBars(const KLineBarRequest& request, POINT pt, int nStart, DWORD dwFlags);

    // --- drawing rectangle (read by figures and tests) ---
    long m_nDrawLeft, m_nDrawRight, m_nDrawTop, m_nDrawBottom, m_nDrawWidth, m_nDrawHeight;

protected:
    void Init();
    void DrawBackground();
    void DrawFrameRect(int nInset);
    bool IsOwnerKindBitSet() const;
    long UnitMultiplier(long nMarginWidth);
    void ValueLabelText(double v, CString& strText, COLORREF* pColor, bool bRight);
    void DrawValueLoop(bool bRight, long nMultiplier);
    void DrawHalfColouredLoop(bool bRight);
    int DrawTitleRow(TitleValueItem* const* ppItems, int nItems, bool bArray);
    // The up or down triangle before a value text (down for a '-' text).
    void DrawValueArrow(int x, int y, const CString& strValue, const LineStyleItem& item);
    void DrawOneBar(const KLineBarRequest& request, int nType, const RECT& body, int x, int yHigh, int yLow,
                    bool bRising, CPen* pPen, CBrush* pBrush, long lVolume, int nIndex);
    void DrawTowerBar(const RECT& body, bool bRising, CPen* pUp, CPen* pDown);
    // The points of a drawing-function cell at visible index K.
    void FunctionCellGeometry(const FormulaLineRequest& request, int K, POINT current, FunctionCellPoints& points);
    void DrawCostStatistics(const CostDistributionResult& result, const RECT& textRect, double dCapital100,
                            int nCountA, int nCountB);
    // Kind 19: the columns, captions and legend of six order values.
    void DrawOrderChart(const FormulaCellExtra& extra);

    DWORD m_dwFlags;
    int m_nSavedBkMode;
    short m_nSelected;
    AxisRange m_vRange;
    std::vector<double> m_scaleValues;
    AxisRange m_hRange;
    LineStyleItem* m_apColors[FPC_COUNT];
    double m_dxUnits, m_dyUnits, m_x0, m_y0, m_x1, m_y1;
    int m_nAlignH;
    int m_nAlignV;
    int m_nAxisKind;
    RECT m_margins;
    MarginRecord m_marginRecords[4];
    CPtrArray* m_pFigures;
    CPtrArray* m_pGroups;
    CKqMinuteFigure* m_pOwner;
    RECT m_frame;
    RECT m_layout;
    CDC* m_pDC;
    POINT m_lastPoint;
    RECT m_selectRect;
    int m_nColumnTicks, m_nRowTicks;
    int m_nColumns, m_nRows;
    BYTE m_acGaps[4];
    int m_nMinorPerColumn, m_nMinorPerRow;
    // Tower-line state of one DrawKLineBars.
    int m_nTowerDirection, m_nTowerUpper, m_nTowerLower;
    // Close-line state of one DrawKLineBars.
    bool m_bCloseStarted;
    int m_nCloseX;

private:
    CFigurePainter(const CFigurePainter&) = delete;
    CFigurePainter& operator=(const CFigurePainter&) = delete;
};
