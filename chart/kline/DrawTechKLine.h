// CDrawTechKLine: the formula-driven figure of chart pages. The time-axis
// kind (kind word 1) is the base of the trend figures, where every data
// point has its own x position and there is no zoom. The formula kind (kind
// word 2) fills one pane of the K-line page: it owns an analysis object that
// holds the formula's lines (or, for the price object, shows the bars), lays
// the bars out by zoom level (pixels per bar), keeps the first visible bar
// and the value range of the visible bars, and draws bars and lines through
// its painter.
#pragma once
#include "base/KLineRecord.h"
#include "chart/figure/KqMinuteFigure.h"
#include <vector>

class CTechAnalysisObj;
class CKqDataSource;
class FormulaLine;

// Kind word bits.
enum : WORD
{
    TECH_KIND_TIME_AXIS = 0x0001,
    TECH_KIND_FORMULA = 0x0002,
    TECH_KIND_COST = 0x0004,
    TECH_KIND_FLIPPED = 0x0008,
    TECH_KIND_KEEP_MARGINS = 0x2000,
};

// Style bit of a figure that shows an overlaid security.
enum : DWORD
{
    TECH_FIGURE_STYLE_OVERLAY = 0x40000,
};

#pragma pack(push, 1)
// A zoom event of the K-line page and its figures (13 bytes): a code, two
// values and, at byte 9, the field of a chained 13-byte view state (or 0).
// Codes: 1 bars over the figure's width (amount: bar count, cursor: last
// bar), 2 a bar width (amount) and cursor bar, 3 and 4 a drag along the
// time axis (amount: the drag distance), 5 the zoom stack emptied.
struct TechZoomRecord
{
    BYTE cCode;
    float fAmount;
    float fCursor;
    DWORD dwChain;
};
static_assert(sizeof(TechZoomRecord) == 13, "the zoom record of page messages 1024 and 1025");

// The code of the right-button up that opens the range menu 26005.
const WPARAM RANGE_MENU_CODE = 38;
// Commands of the range menu the figure runs: 放大, 区间数据复制.
const UINT COMMAND_RANGE_ZOOM = 28714;
const UINT COMMAND_RANGE_COPY = 28739;
// "阶段统计" of the range menu: the view opens the interval statistics of the
// selected bars (an IntervalStatData of the bar dates).
const UINT COMMAND_RANGE_STATISTICS = 28716;

enum
{
    TECH_ZOOM_BARS = 1,
    TECH_ZOOM_WIDTH = 2,
    TECH_ZOOM_DRAG = 3,
    TECH_ZOOM_DRAG_SAVED = 4,
    TECH_ZOOM_RESET_STACK = 5,
};

// The handle of a selected line study: its double click belongs to the study.
const int TECH_HANDLE_STUDY = -32000;

// The data window of a bar: a title and lines ("\r\n" between them) of the
// figure under the mouse, and the bar's date.
struct DataWindowRecord
{
    CString strTitle;
    CString strText;
    CString strDate;
};

// The statistics of an interval of bars. The dates are inputs (below
// 19900101 they become the first and last bar's dates; both -1: the
// figure's selected range); the rest is filled. The bar dates come as time
// values (seconds since 1970).
struct IntervalStatistics
{
    long lDateFrom;
    long lDateTo;
    long lUnused1;
    long lUnused2;
    StockKey key;
    long lCount;
    long lOpen;
    long lOpenTime;
    long lHigh;
    long lHighTime;
    long lLow;
    long lLowTime;
    long lClose;
    long lCloseTime;
    long lPrevClose;
    double dAmount;
    double dVolume;
    double dCloses;
    double dCapital;
};

// The statistics controls of the interval-statistics dialog.
enum
{
    STAT_CONTROL_OPEN = 0,
    STAT_CONTROL_HIGH = 1,
    STAT_CONTROL_LOW = 2,
    STAT_CONTROL_CLOSE = 3,
    STAT_CONTROL_VOLUME = 4,
    STAT_CONTROL_AMOUNT = 5,
    STAT_CONTROL_CAPITAL = 6,
    STAT_CONTROL_CHANGE = 7,
    STAT_CONTROL_AMPLITUDE = 8,
    STAT_CONTROL_DIFFERENCE = 9,
    STAT_CONTROL_AVERAGE = 10,
    STAT_CONTROL_AVERAGE_PRICE = 11,
    STAT_CONTROL_TURNOVER = 12,
    STAT_CONTROL_OPEN_DATE = 13,
    STAT_CONTROL_HIGH_DATE = 14,
    STAT_CONTROL_LOW_DATE = 15,
    STAT_CONTROL_CLOSE_DATE = 16,
    STAT_CONTROL_COUNT = 19,
    STAT_CONTROL_DATE_FROM = 20,   // date-time controls
    STAT_CONTROL_DATE_TO = 21,
    STAT_CONTROL_MIN = 20,
};

// The tip of the marks of a bar under a point.
struct BarTipRecord
{
    CString strTitle;
    CString strText;
    int nBar;
    int x;
    int y;
};

// Mark bits of the bar's flag word.
enum : WORD
{
    BAR_MARK_BIT_INFO = 0x0001,
    BAR_MARK_BIT_EXRIGHTS = 0x0080,
    BAR_MARK_BIT_PICK = 0x0100,
    BAR_MARK_BIT_MEMO = 0x0400,
};

// Commands the marks open: 财务/除权数据 in the view, 备忘录 in the page frame.
const UINT COMMAND_EXRIGHTS_DATA = 30019;
const UINT COMMAND_MEMO = 29804;

class CDrawTechKLine : public CKqMinuteFigure
{
public:
    // kind -1: a time-axis figure (kind word 1); otherwise a formula figure
    // (kind word 2).
    CDrawTechKLine(const RECT& rect, int nKind, int nZoomLevel);
    // A formula figure for the formula name (zoom level; the linked figure
    // gives the bar widths, the cursor and the first bar).
    CDrawTechKLine(const RECT& rect, LPCSTR lpszName, int nZoomLevel, CDrawTechKLine* pLinked);
    virtual ~CDrawTechKLine();

    void Init(LPCSTR lpszName, int nZoomLevel, CDrawTechKLine* pLinked, void* pFormula);

    virtual IFigureAnalysis* GetAnalysis() const;
    CTechAnalysisObj* GetAnalysisObject() const { return m_pObject; }
    // Adopts the object (owned from now on; the old one is deleted).
    void ReplaceAnalysisObject(CTechAnalysisObj* pObject);
    // The context menu of the figure's kind (an overlay 26080, the price
    // figure 26009, an indicator 26006), named to the view host with the
    // point as a page command: the host's answer (0 without a host).
    // nFlags RANGE_MENU_CODE (a selected range of bars): the range menu
    // 26005 at the mouse; the value axis and the period box: AreaMenu.
    virtual int OnContextMenu(UINT nFlags, int x, int y, CKqView* pViewHost, int nExtra);
    // A press on the value axis or the period box (nKind 1 left, 2 right):
    // the event becomes 14 and 1 is answered; a right press shows the axis
    // menu 26010 (the axis kind checked) or, on the period box, the period
    // menu 26033 (the page's period checked; a left press there too); a left
    // press on the axis elsewhere is taken and shows nothing. 0 elsewhere.
    // Any other kind only tests the point (1 on the axis or the box).
    int AreaMenu(int nKind, int x, int y, int& nEvent);
    // A press on the buttons of the title box (the kind word chooses them,
    // CFigurePainter::HitTestCornerButtons): a press (left or right) on the
    // delete box (64) deletes the pane from its page; any other button is
    // run by the view (notification 28741 with the button's code). The event becomes 19 and 1 is answered; 0 off
    // the buttons and on the title area (512). Other kinds only test.
    // After a deletion the figure is gone: the caller reads nothing of it.
    int TitleButtonPress(int nKind, int x, int y, int& nEvent);
    // A drag along the time axis from one point to another: the bar under
    // the start goes to where the end is (every figure of the page shows
    // the same first bar). Nothing (0) when either point holds no bar, both
    // hold the same bar, or the new first bar would be below 1 or within 2
    // bars of the visible end.
    int DragScroll(POINT ptStart, POINT ptEnd);
    // The commands of those menus that the analysis object runs (28719 copy
    // the data; 28720, 28721, 28723, 28735 through the frame's main data
    // object): 1 when taken. CanRunMenuCommand: whether it would be.
    int RunMenuCommand(UINT nId);
    BOOL CanRunMenuCommand(UINT nId) const;
    // The bars of the holder (not owned): the lines are calculated on the
    // data source, which holds the same bars; bRunning: an update of the
    // running bar. With nFirstChanged >= 0 the bars before it are those of
    // the last calculation, and the lines are brought up to date from
    // there (CTechAnalysisObj::CalcTail). The first bar follows the data's
    // end unless a pending first bar is set.
    void SetBarData(const KLineRecord* pBars, int nCount, CKqDataSource* pSource, bool bRunning,
                    int nFirstChanged = -1);
    // The formula lines again over the data source's bars.
    void CalcFormula(CKqDataSource* pSource);
    // The value range of the visible bars into top and bottom.
    void CalcVisibleRange();
    // The moving cost distribution (DrawTechKLineCost.cpp). Compute: over
    // the figure's value range and drawing height into the program-wide
    // result (dCapital negative when unknown); 1 when computed. Draw: the
    // program-wide result in the figure (over it with chart option
    // 0x200000); 1 when drawn. DrawCostFigure: the cost-distribution
    // figure (kind word 4): the distribution on day charts, else only the
    // text it returns.
    int ComputeCostDistribution(const KLineRecord* pBars, int nCount, double dCapital, int nBar);
    int DrawCostDistribution(CDC* pDC);
    // The holder's page computes the distribution at its cursor bar again.
    int RefreshCostDistribution();
    CString DrawCostFigure(CDC* pDC);
    // Whether the holder's page shows day bars.
    bool HolderShowsDayBars() const;
    // The zoom level (0..16) of the width tables; with bReduced the table
    // of the reduced page. 0 when refused.
    int SetZoom(int nLevel, bool bReduced);
    int GetZoomLevel() const { return m_nZoomLevel; }
    static float ZoomWidth(int nLevel, bool bReduced);

    // The data window (DrawTechKLineDataWindow.cpp): the members of the
    // figure's pane are asked in order for the bar at the point, the first
    // that gives a text fills the record. 0 without a pane or with an empty
    // one, else 1. GetDataWindowText: the same into three strings (title,
    // text, date) for the point MAKELONG(x, y).
    int GetDataWindowRecord(DataWindowRecord& record, int nBar, POINT pt);
    virtual int GetDataWindowText(CStringArray* pOut, int nBar, int nPoint);
    // This figure's own part of the data window: 1 when it gave a text;
    // bMet: the figure has a holder with the bar.
    int GetOwnDataWindow(DataWindowRecord& record, int nBar, POINT pt, bool& bMet);

    // Interval statistics (DrawTechKLineStatistics.cpp): 1 and the record
    // filled, 0 for an empty interval, no holder or no bars. Fill: the
    // texts of the dialog's controls (at least STAT_CONTROL_MIN; the
    // date-time controls 20 and 21 when there are 22) for the selected
    // range; FillLong: for the range of the date-time controls, the
    // texts of controls 0..19 cleared first. 0 when nothing was written.
    int GetIntervalStatistics(IntervalStatistics& record);
    // The bar times (as the bars hold them) of the first and last bar of the
    // selected range; 0 without a selection.
    int GetSelectedBarTimes(long& lFirst, long& lLast);
    int FillIntervalStatistics(CWnd* const* ppControls, int nControls);
    int FillIntervalStatisticsLong(CWnd* const* ppControls, int nControls);
    // The bar of the date, the nearest one when it is missing; -1 without bars.
    int FindBarByDate(long lDate) const;

    // Marks (DrawTechKLineMarks.cpp). GetTipText: the tip of the marks
    // of the bar at the point (price figures only); 1 when there is one.
    // OnMouseButton: a double click on a mark opens its tool (30019 to
    // the view, 29804 to the page frame, the information reader); 1 when
    // taken. DrawPeriodSeparators: dash-dot lines where a new period
    // begins (chart option 0x4), at least 20 pixels apart.
    int GetTipText(BarTipRecord& record);
    virtual int OnMouseButton(int nFlags, int x, int y, int nExtra);
    void DrawPeriodSeparators(CDC* pDC);
    // The x of the separators drawn last.
    const std::vector<int>& GetSeparatorXs() const { return m_separatorXs; }
    // The name of the last stock-picking condition (the screening sets it).
    static void SetPickConditionName(LPCSTR lpszName);
    static CString GetPickConditionName();

    // A picture of the figure centred on a bar in a foreign rectangle (the
    // page's preview): the lines of the bars around it and a dotted yellow
    // line through the bar's centre; the figure's own layout comes back
    // afterwards. The x of that line is kept for the tests.
    void DrawSnapshot(CDC* pDC, int nBar, const RECT& rect);
    int GetSnapshotLineX() const { return m_nSnapshotLineX; }
    // The shared range of a pane's members in real values (prices divided
    // by the price unit); the page sets it for panes of several members.
    void SetGroupRange(bool bSet, double dBottom, double dTop)
    {
        m_bGroupRange = bSet;
        m_dGroupBottom = dBottom;
        m_dGroupTop = dTop;
    }
    // The figure's own range in real values; false without one.
    bool GetRealRange(double& dBottom, double& dTop) const;
    // A price axis shows prices the security can trade at, one a row: the
    // top of the span from dBottom that holds dTop in whole price steps a
    // row (real values with bReal, else price units). dTop for a figure
    // that is not a K-line price figure on a plain axis.
    double WholeStepTop(double dBottom, double dTop, bool bReal) const;
    // The grid rows of such an axis over a span (price units): of the rows
    // from half the figure's rows to all of them (fewer when the span holds
    // fewer price steps), the count that takes the least span in whole
    // steps a row; pSpan gets that span. The figure's own rows for any
    // other figure.
    int WholeStepRows(double dSpan, double* pSpan) const;
    // The open of the first visible bar that holds a bar of the figure's
    // security (stored units); CELL_HIGH without one.
    double GetReferencePrice() const;
    // The highest and lowest change over the visible bars, in percent of
    // the reference price; 0 (both 0) without a reference.
    int GetPercentRange(double& dTop, double& dBottom) const;
    // The main pane on the percentage axis: the figure's value at a change
    // in percent from its own reference price (stored units for the price
    // figures, real values for the others); false when the figure is not
    // on the percentage axis or has no reference.
    bool GetPercentAxisValue(double dPercent, double& dValue) const;
    bool IsPriceFigure() const;
    void SetReduced(bool bReduced) { m_bReduced = bReduced; }
    const std::vector<FigurePosition>& GetPositions() const { return m_positions; }
    virtual void SetDataCount(int n);
    // Line studies (DrawTechKLineStudies.cpp): a formula figure converts
    // between pixels and absolute bar positions, and gives its bars and the
    // page's period to the studies.
    virtual FigureDataPoint PointToDataPoint(int x, int y);
    virtual POINT DataPointToPoint(const FigureDataPoint& point);
    virtual const KLineRecord* GetStudyBars(int* pnCount, int* pnPeriod);
    virtual long double GetBarX(int i);
    virtual void Recalc();
    virtual void Draw(CDC* pDC, int nA, int nB);
    // The parameter dialog of the figure's formula; when the parameters were
    // edited the lines are calculated again over all bars, the range taken
    // from the first visible bar and the notify object told. 1 when edited.
    int EditFormulaParams(CKqBase* pNotify);
    // A double click on a handle: with a selected line study the handle
    // -32000 is the study's; any other edits the formula's parameters
    // (the page is told when they changed).
    virtual void OnHandleDoubleClick(int nHandle, CKqView* pViewHost);
    // The line calculation of a formula figure over the data (pCode: a
    // one-byte reason, or null); the formula figures give it its work.
    virtual void CalcLines(void* pData, int nA, const BYTE* pCode) {}

    // A zoom event: codes 1 and 2 set the bar width (the drag rule for
    // the body) and the cursor bar, 3 and 4 drag-zoom; an amount of 0 does
    // nothing. 1 when the figure took it.
    int OnZoomEvent(const TechZoomRecord& event);
    // Widens (or narrows) the bars by the drag distance spread over the
    // visible bars; 0 when the width would not change, be 0 or pass 80
    // (180 on the reduced page).
    int DragZoom(const TechZoomRecord& event);
    // The view state a range zoom saves: {2, bar width, cursor bar, 0}.
    TechZoomRecord SaveViewState() const;
    // The end of a range drag over the bars between the two x: nothing
    // (a repaint) at the widest bars or for one bar; otherwise the
    // selection {1, bar count, last bar} (chaining the saved view state)
    // opens the range menu (codes 12 and 13: a right-button up with code 38
    // to the view's window) or zooms the page into the range (message 1025).
    virtual int OnRangeSelected(int x1, int y1, int x2, int y2, int nCode);
    virtual bool TakesTrackClicks() const { return true; }
    // The movement of a range drag (points in view pixels): code 17 (a
    // left drag along the date strip) and a left drag in pan mode (no
    // code) scroll the bars (DragScroll); codes 9 and 18 (a right drag in
    // pan mode, a right drag along the date strip) widen or narrow the bars
    // by the horizontal distance through the page (message 1024); code 10
    // (the first move of a pan-mode right drag) empties the page's zoom
    // stack. 1 when something moved.
    // A narrowing drag (to the left) is refused while the visible range
    // reaches the end of the data (its start with chart option 0x20).
    virtual int OnTrackRange(int nMode, int x1, int y1, int x2, int y2, int nCode);
    // Whether the visible bars reach the end the layout grows to when the
    // bars narrow: the data's end, or its start with chart option 0x20.
    bool ReachesGrowingEnd() const;
    const TechZoomRecord& GetSelection() const { return m_selection; }
    // A range of bars is selected (the range menu's commands run on it).
    bool HasRangeSelection() const { return m_selection.cCode == TECH_ZOOM_BARS && m_selection.fAmount > 1.0f; }
    // 放大 zooms the page into the selected bars (message 1025), 区间数据复制
    // copies their data; 1 when done.
    int RunRangeCommand(UINT nId);

    // The replay (driven by the replay dialog): BeginReplay shows the bars
    // from bar 0 at zoom level 6 and keeps the view it had; StepReplay moves
    // the replay on by n bars within its range (0 when it stays); EndReplay
    // gives back the zoom (level, or the free width) the replay began with.
    // FindNearestBar: the replay bar (counted from its start) nearest to
    // the date, the first of two equally near; -1 outside a replay or for
    // a figure that shows no own bars.
    int BeginReplay();
    int StepReplay(int n);
    int EndReplay();
    int FindNearestBar(DWORD dwDate) const;
    bool IsReplaying() const { return m_replay.bActive; }
    int GetReplayPosition() const { return m_replay.nPosition; }
    int GetReplayEnd() const { return m_replay.nEnd; }

    POINT DataToPoint(int nBar, double dValue) const;
    int PointToBar(POINT pt, int bExact) const;
    RECT GetBarRangeRect(int a, int b) const;
    int SetViewPos(int nZoomLevel, CKqBase* pNotify, CDrawTechKLine* pLinked, int nCount);
    void SetFirstBar(CKqBase* pNotify, int nBar);
    // The cursor on a bar (the first bar follows it into view); the lines
    // are computed when they are not those of the figure's bars (-1 from
    // the formula tells pNotify); with a DC the title line shows the values
    // at that bar.
    void MoveCursorTo(int nBar, CKqBase* pNotify, CDC* pDC);
    // The title line of the cursor bar: the old values wiped first when
    // another bar was drawn last. Visible figures with formulas only.
    void DrawCursor(CDC* pDC);
    int GetLastCursorBar() const { return m_nLastCursorBar; }
    int ValueToY(double v) const;
    // The first visible bar whose body (the rows of its open and close, or
    // the figure's whole height with bFullHeight) holds the point; -1 when
    // none does, without bars or with an empty range.
    int HitBar(POINT pt, bool bFullHeight) const;
    // The painter's hit tests over the visible bars and over one output
    // line (its number among the figure's lines; dwStyle is added to the
    // line's own style word): the painter's hit code, -1 for none.
    int HitBars(POINT pt, DWORD dwFlags);
    int HitLine(FormulaLine* pLine, int nLine, POINT pt, DWORD dwStyle);
    int GetVisibleEnd() const;
    double GetBottomValue() const;
    double GetTopValue() const;

    bool IsTimeAxis() const { return (m_wKindWord & TECH_KIND_TIME_AXIS) != 0; }
    int GetVisibleCount() const { return m_nVisibleCount; }
    float GetBarWidth() const { return m_fBarWidth; }
    int GetFirstBar() const { return m_nFirstBar; }
    int GetCursorBar() const { return m_nCursorBar; }
    int GetRowCount() const { return m_nDivisionCount; }
    int GetRowHeight() const { return m_nDivisionHeight; }
    const std::vector<float>& GetXArray() const { return m_xArray; }
    const std::vector<float>& GetGridX() const { return m_gridX; }
    const std::vector<int>& GetGridY() const { return m_gridY; }
    // Grid mode 2: an even row count (time-axis figures).
    void SetGridMode(int nMode) { m_nGridMode = nMode; }
    // The row-count flag fixes the row count; the height follows.
    void SetFixedRowCount(int nCount)
    {
        m_nDivisionCount = nCount;
        m_bRowCountFixed = nCount > 0;
    }
    // Divisions of the trading session (the view's market gives them).
    void SetSessionDivisions(int n) { m_nSessionDivisions = n > 0 ? n : 1; }
    void SetValueRange(double dBottom, double dTop)
    {
        m_valueMin.value = dBottom;
        m_valueMax.value = dTop;
    }

private:
    // The bars of an interval of GetIntervalStatistics.
    struct IntervalBars
    {
        int nFirst;
        int nLast;
        int nBars;
        int nHigh;
        int nLow;
    };
    int ComputeInterval(IntervalStatistics& record, IntervalBars& bars);
    struct ReplayState
    {
        bool bActive = false;
        int nPosition = 0;
        int nStart = 0;
        int nEnd = 0;
        int nFirst = 0;
        int nSavedLevel = 0;
        float fSavedWidth = 0.0f;
        bool bSavedFreeWidth = false;
        int nSavedFirst = 0;
    };
    // The bars from nBar on (within the data).
    void ShowFromBar(int nBar);
    ReplayState m_replay;
    TechZoomRecord m_selection = TechZoomRecord();   // the last range selection
    TechZoomRecord m_savedView = TechZoomRecord();   // the view state it chains to

public:
    const KLineRecord* m_pBars;
    IFigureAnalysis* m_pAnalysis;
    int m_nFirstBar;
    float m_fBarWidth;
    float m_fBodyWidth;
    int m_nPendingFirstBar;
    int m_nTitleOffset;
    void* m_pHolder;
    BYTE m_cInSnapshot;
    BYTE m_cFixed;                  // 1: a fixed pane of its page, kept in place
    BYTE m_cOverlaid;               // 1: drawn over the first member of its pane
    int m_nTitleEnd;                // x where the last drawn title ended; 0 none

private:
    // The four bar colour items of the display settings (fallbacks when
    // the settings have none).
    struct BarColours
    {
        LineStyleItem up{RGB(255, 60, 60), 0, 1};
        LineStyleItem down{RGB(0, 255, 230), 0, 1};
        LineStyleItem upFill{RGB(0, 0, 0), 0, 1};
        LineStyleItem* pUp = NULL;
        LineStyleItem* pDown = NULL;
        LineStyleItem* pUpFill = NULL;
        LineStyleItem* pDownFill = NULL;
    };
    void GetBarColours(BarColours& colours) const;
    // The painter's requests for the visible bars and for one line; the
    // bar request holds nothing (count 0) without bars.
    int FillBarRequest(KLineBarRequest& request, const BarColours& colours);
    bool IsLineDrawable(const FormulaLine* pLine) const;
    void FillLineRequest(FormulaLineRequest& request, FormulaLine* pLine, int nLine, LineStyleItem& pen,
                         const BarColours& colours);
    void ApplyBodyRule(float fWidth, bool bReduced);
    // The body of a width set by a zoom event or a drag.
    void ApplyDragBodyRule(float fWidth);
    void LayoutBars(int nWidth);
    void DrawFormula(CDC* pDC);
    // The pane's title row: formula name, parameters and line values at
    // the cursor bar (the last visible bar without a cursor).
    void DrawTitle();

    CTechAnalysisObj* m_pObject;
    CKqDataSource* m_pSource;
    bool m_bGroupRange;
    bool m_bReduced;
    bool m_bFreeWidth;              // the width came from a zoom event, not the zoom table
    double m_dGroupBottom;
    double m_dGroupTop;
    std::vector<FigurePosition> m_positions;
    std::vector<KLineBarRecord> m_barRecords;
    int m_nVisibleCount;
    int m_nZoomLevel;
    int m_nCursorBar;
    int m_nLastCursorBar;
    int m_nGridMode;
    bool m_bRowCountFixed;
    int m_nSessionDivisions;
    int m_nVerticalGridCount;
    double m_dValueStep;
    RECT m_drawRect;
    std::vector<float> m_xArray;
    std::vector<float> m_gridX;
    std::vector<int> m_gridY;
    std::vector<int> m_separatorXs;
    int m_nSnapshotLineX = -1;
};
#pragma pack(pop)
