// CCutTechAnalysis: the K-line technical-analysis page. It shows the bars of
// one security in one period in a main pane ("KLINE" with "MA" and the
// hidden "净值" over it) and indicator panes below ("VOL", "MACD", ...);
// every pane figure is a formula figure (CDrawTechKLine) computed over the
// page's bars. It keeps the bars in data holders (own security first, then
// overlays), asks for them with 0x0402 requests, takes the answers and the
// server's pushes, lays its panes out, zooms, and cycles the periods with F8.
#pragma once
#include "base/KLineRecord.h"
#include "base/NodeList.h"
#include "base/StockEntry.h"
#include "market/MemoIndexReader.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/objects/CutBase.h"
#include "chart/viewhost/PageFactory.h"
#include <string>
#include <vector>

class CDrawPicture;
class CDrawTechKLine;
class CKqDataSource;
class CKqFigureGroup;
class CKqPaneSplitter;
class KLineDataHolder;

// Fixed figure ids.
enum : long
{
    TECH_ID_KLINE = 0x20000,
    TECH_ID_VOL = 0x20001,
    TECH_ID_MACD = 0x20002,
    TECH_ID_NET_VALUE = 0x20003,
};

// DeleteFigure's flag: no layout after the deletion.
const int DELETE_FIGURE_NO_LAYOUT = 0x100;

// Drop targets and the cursors of a pane drag.
enum : long
{
    DROP_TOP = -100,
    DROP_BOTTOM = -200,
};
enum
{
    PANE_CURSOR_DRAGGED = 7,
    PANE_CURSOR_INSIDE = 8,
    PANE_CURSOR_TITLE = 9,
    PANE_CURSOR_NONE = 10,
};

enum
{
    TECH_ZOOM_START = 9,
    TECH_ZOOM_MAX = 16,
    TECH_PAINTER_ABSOLUTE = 0x2000000,
};

struct InfoIndexRecord;

// Opens an after-hours item of a bar (the information browser): the view's
// window, the key format of the item paths, the first item of the bar, the
// security and the number of items of the bar.
typedef int (*TechInfoBrowseHook)(HWND hWnd, LPCSTR lpszKeyFormat, const InfoIndexRecord* pItem,
                                  const StockKey* pKey, int nItems);

// What the page hands the view with its history-recall command 40003: the
// page's security and the bar under the cursor. In memory only.
struct HistoryRecallRecord
{
    StockEntry* pStock = NULL;
    int nBar = -1;
};

// The bars the page hands the view for a detail table (F1, F2): kind 101.
struct BarDetailRecord
{
    long lKind = 0;
    const KLineRecord* pBars = NULL;
    int nCount = 0;
    StockEntry* pStock = NULL;
};

class CCutTechAnalysis : public CCutBase, public CChartPageOps
{
    DECLARE_SERIAL(CCutTechAnalysis)
public:
    // Dynamic creation (page files): one empty holder, no figures until the
    // page file's record is read.
    CCutTechAnalysis();
    // The page of a creation record: its security, period (1..9, else 6),
    // the pane count (its third creation byte; 1..3, else 3) and the display
    // mode; with the view's saved combination the page shows that instead
    // (BuildFromPageDefinition) in the profile's main chart type.
    explicit CCutTechAnalysis(const PageCreation& creation);
    // The default build in a rectangle, for the same arguments.
    CCutTechAnalysis(const RECT* pRect, CKqView* pView, StockEntry* pEntry, int nPaneCount, int nPeriod,
                     int nDisplayMode);
    virtual ~CCutTechAnalysis();

    // The page's part of the page file: option byte, period, period name,
    // zoom level and the panes' members (formula name, kind, figure id).
    // Loading reads the whole record first; a damaged record throws and
    // leaves the figures as they were. Storing also writes the profile value
    // 日线初始指标组合.
    virtual void Serialize(CArchive& ar);

    // CChartPageOps
    virtual void ChangePeriod(int nPeriod, StockEntry* pEntry, CKqView* pHost, int nReloadAll);
    virtual void TakeStockInfo(const StockInfoRecord*) {}
    virtual void ClearRequestMode() {}

    // Chart-object operations.
    virtual int ChangeStock(StockEntry* pEntry) { return SelectStock(pEntry); }
    virtual void RequestData();
    virtual void OnQuoteData(CommEventRecord* pEvent, CKqView* pHost);
    // The after-hours information index that comes through the information
    // DLL. The program loads no information DLL, so there is nothing to
    // take: 0.
    int OnInfoData(CommEventRecord*, CKqView*) { return 0; }
    virtual void Draw(CDC* pDC, int nA, int nB);
    virtual int SetRect(const RECT* pRect, CKqView* pNotifyTarget);
    virtual int LayoutChildren(const RECT* pRect, CKqView* pView, int nKeepProportions);
    virtual int OnKey(int nKey, int nRepeat, UINT nFlags);
    virtual int IsMyStockAnswer(const BYTE* pPacket, StockEntry* pStock);
    // The export: mode 2 a picture of the window (the base's); any other
    // mode the visible bars as tab-separated text (BuildExportText). 1 when
    // written, -1 when not ("保存失败" without a security or a file).
    virtual int ExportToFile(LPCSTR lpszPath, int nMode, CWnd* pWnd);
    // The bars the text export writes: [start, end) of the first figures'
    // visible bars (both 0 without figures).
    void GetExportRange(int* pnStart, int* pnEnd) const;
    // The text of the export (GBK): the security's head, the column and
    // indicator line titles, one line per visible bar with the indicator
    // values, then a section per overlay found in the stock tables.
    void BuildExportText(std::string& strText) const;

    // Figures and panes.
    // bSplitter: a pane splitter is made with it (the layout places it).
    CDrawTechKLine* AddTechFigure(LPCSTR lpszName, KLineDataHolder* pHolder, long lId, bool bNewPane,
                                  bool bTellView, bool bSplitter = false);
    int GetSplitterCount() const { return (int)m_splitters.size(); }
    CKqPaneSplitter* GetSplitter(int n) const
    {
        return n >= 0 && n < (int)m_splitters.size() ? m_splitters[(size_t)n] : NULL;
    }
    // Moves the figure into the target's pane (nInsert 0: drawn over it),
    // or, with nInsert 1, out of its pane into a pane of its own before the
    // target's (a pane alone changes places with the target's pane). The
    // targets DROP_TOP and DROP_BOTTOM name the first and the last pane
    // (insert). 0 when ids are equal or missing.
    int MoveFigure(long lId, long lTarget, int nInsert = 0);
    // The pane drag: the figure's pane follows the mouse from (x, y) (the
    // mouse is captured for the view's window) until the button goes up,
    // the right button goes down or Esc is pressed; a drop on another pane
    // moves it there (MoveFigure with the drop target's insert), a drop
    // outside the view's chart rectangle deletes it. 1 when a pane was
    // moved or deleted; 0 when the mouse did not move.
    int DragPane(long lId, int x, int y);
    // The drop target under the point for the dragged figure: a figure id,
    // DROP_TOP (the top strip of the first pane), DROP_BOTTOM (the bottom
    // strip of the last pane) or -1; a drop on a pane's title strip inserts.
    long GetDropTarget(int x, int y, long lId, int* pnInsert, int* pnCursor);
    // The drag cursor shown last (PANE_CURSOR_...; 0 outside a drag).
    int GetPaneCursor() const { return m_nPaneCursor; }
    // 2 when deleted; the main figure only with flag 2; flag 1 asks first;
    // with DELETE_FIGURE_NO_LAYOUT the panes are not laid out again (the
    // caller lays them out once when it is done).
    int DeleteFigure(long lId, int nFlags);
    CDrawTechKLine* GetFigureById(long lId) const;
    int GetPaneCount() const { return (int)m_paneGroups.GetSize(); }
    CKqFigureGroup* GetPane(int n) const;
    // "KLINE,MA,净值;VOL;MACD;": the panes' member formula names.
    CString GetCombinationText() const;
    // The zoom step: from -1 the level is 9 whatever the delta; 0..16.
    int SetZoomLevel(int nDelta, int bForce);
    int GetZoomLevel() const { return m_nZoomLevel; }
    // Page messages of the figures and the frame: 1024 (lParam the zoom
    // record: codes 3 and 4 drag-zoom every figure, 5 empties the zoom
    // stack), 1025 (codes 1 and 2: every figure zooms into the record's
    // range and the view state it chains to is pushed on the zoom stack),
    // 1026 (lo == hi != 0: that many panes). 1 when handled.
    int OnPageKey(int nCode, LPARAM lParam);
    // Keys (CutTechAnalysisKeys.cpp). OnKeyDown: the keys of the view's
    // figure handling: Enter (history recall of the cursor bar's day, or
    // the security of the typed code), Esc (a range zoom undone, else the
    // cross-hair hidden), Home and End (the cursor to the first or last
    // visible bar, with Ctrl to the ends; with the cross-hair hidden the
    // previous or next common indicator), Left and Right (the cursor a bar,
    // with Ctrl a quarter of the visible bars; the first press shows the
    // cross-hair at the visible end), '*' '.' and '/' (next and previous
    // common indicator), Del (overlays and signal figures go). 0 when not
    // taken. OnFrameKey: the page frame's keys (the OnPageKey codes below
    // 1024): Enter with "08", Page Up and Page Down, Left, Up, Down, F1, F2,
    // F8.
    virtual int OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags, CKqView* pViewHost);
    int OnFrameKey(int nKey, int nLow, int nHigh);
    // The keyboard wizard's text for the next Enter.
    void SetKeyText(LPCSTR lpszText) { m_strKeyText = lpszText; }
    long GetRecallDate() const { return m_lRecallDate; }
    // History recall of a bar's day: the right panel and the view get
    // command 40003; 40003, or -40003 when the bar is not a bar before the
    // last one or is of the market's trading date.
    int RecallHistory(int nBar);
    // The newest zoom-stack entry back to every figure; 0 when the stack is
    // empty.
    int PopZoom();
    void ClearZoomStack() { m_zoomStack.clear(); }
    int GetZoomDepth() const { return (int)m_zoomStack.size(); }
    // "取消放大(&B)" while a range zoom can be undone, else "返回(&B)".
    CString GetBackMenuText() const;
    // Every formula figure of the page takes the zoom event.
    void SendZoomEvent(const TechZoomRecord& event);
    // Panes 1..n: the panes beyond n go (unless they hold the main
    // figure), new panes show the formulas of the formula table in order;
    // 0 when the table holds fewer than n formulas.
    int SetPaneCount(int n);
    // The cross-hair: Enter or a double click shows or hides it (chart
    // option 0x200 follows); MoveCursor puts it on a bar at a height (the
    // lines drawn in XOR go from the old place to the new one when a DC is
    // given; -1, -1 hides it).
    void ToggleCrossHair();
    void MoveCursor(int nBar, int y, CDC* pDC);
    bool IsCrossHairActive() const { return m_nCrossActive > 0; }
    int GetCursorBar() const { return m_nCursorBar; }
    int GetCrossY() const { return m_nCrossY; }
    // The lines of the cross-hair (XOR: a second drawing erases them); the
    // rectangles it covers come back in the out parameters when given.
    void DrawCrossLines(CDC* pDC, RECT* pVertical = NULL, RECT* pHorizontal = NULL);
    // Net-value figure shown for funds of Shanghai and Shenzhen.
    void ApplyNetValueTest();

    // Indicator combinations (the profile's 日线初始指标组合 and 日线初始图元区域).
    // SaveLayout: the pane areas ("top,bottom,left,right;" a pane) go to the
    // profile and the panes' formula names become the kept combination text
    // (not on views that keep no names); true when that text is not empty.
    bool SaveLayout();
    // SaveLayout, then the kept text to the profile; while the toggle shows
    // the main pane alone, the panes it hides stay in the text. 1 when written.
    int SaveCombination();
    // The double click: from the saved panes to the main pane alone (the
    // panes are saved first) and back to the saved panes (without any, the
    // favourite combination "缺省").
    int SwitchIndicatorCombination();
    virtual int OnMouseButton(int nA, int x, int y, int nB);
    // Every figure is made again from the groups (IndicatorGroup*): a first
    // pane not led by KLINE gets KLINE, MA and 净值 in front; 0 without groups.
    int ApplyCombination(int nMode, const CPtrArray* pGroups);
    const CString& GetKeptCombination() const { return m_strKeptCombination; }
    // The indicator panes from a list of names: the main pane leads and
    // each name that is not empty gets a pane of its own. Mode 1 keeps the
    // list the page holds already (a list is applied only to a page that has
    // none). 0 without a list; 1 when the page holds the list.
    // The page of a creation record in the panes of a combination
    // (IndicatorGroup*): display mode 0, the record's option byte and
    // period (1..9, else 6), one holder for its security; then the period
    // is applied (the data asked for).
    void BuildFromPageDefinition(const PageCreation& creation, const CPtrArray& groups);
    // Each name the current indicator figure does not show already is drawn
    // over the main pane, while the main pane holds fewer than two figures.
    void AddMainPaneFormulas(const CStringArray& names);
    // A choice of the keyboard wizard or a drop: code 4096 applies the
    // combination (a CPtrArray of IndicatorGroup*); otherwise pChoice is an
    // IndicatorDropRecord. A formula drawn over the prices that the main
    // pane shows already is taken away, another of its kind replaces it; an
    // indicator gets a pane of its own with Ctrl held (or without a current
    // indicator pane), else it replaces the current lower pane's formula; a
    // formula dropped on a pane is drawn over it (not on a MIKE pane); a
    // security is overlaid with KLINE. Items of kinds 4, 11, 12 and 13 are
    // taken only from the view's own window with an item.
    int OnWizardChoice(int nCode, const void* pChoice);
    // The first visible figure other than the main one that is selected,
    // else the first visible one other than the main one; null when none.
    CDrawTechKLine* FindCurrentIndicator() const;
    bool IsShowingMainPaneAlone() const { return m_nUseDefaultCombination != 0; }

    // The mouse. A left press: on a bar marked with after-hours items, in
    // the top 17 pixels of the main pane, the bar's first item opens (the
    // cross-hair stays as it is); otherwise the cross-hair is shown or
    // hidden (hidden, every pane's cursor goes to the last bar) and a pane
    // whose formula may move is dragged (DragPane). 1 when handled.
    int OnLButtonDown(UINT nFlags, int x, int y);
    // The page view's left press: a splitter under the point is dragged,
    // else OnLButtonDown.
    virtual int TrackDrag(int nFlags, int x, int y, int nB);
    // Formulas the page view passes on (code 4098, the view's wrapper of
    // the formula): shown as a wizard choice of a formula; other codes go
    // to the figures.
    virtual void OnLinkNotify(WPARAM wParam, LPARAM lParam);
    // An item of the view's own window (kinds 4, 11, 12 and 13: a formula
    // or, for 13, a stock entry) dropped at a point: on the pane there, or
    // on the main pane when no pane holds the point. OnWizardChoice's result.
    int DropItemAt(int x, int y, long lKind, void* pPayload);
    // The drop target under the mouse: DROP_TOP in the page's top 20
    // pixels, DROP_BOTTOM in its bottom 24, else the id of a splitter under
    // it, else of the last figure under it; -1 for none. With bHighlight a
    // frame is drawn round the target (the page repaints otherwise, and when
    // the target differs from *plPrevious).
    virtual long GetPaneAtCursor(int bHighlight, const long* plPrevious);
    // The title strip of a pane under the mouse makes its formula's smart
    // tip ("<name> 智能提示"); 1 then. nSource 1: the page's own move.
    virtual int OnMouseMove(int nSource, int x, int y, int nFlags);
    // The tips of the point: a mark of the main figure's bar gives its tip,
    // else, with the cross-hair shown, the data window of the pane's bar
    // (the view shows either as its data tip, command 30010). 1 when a tip
    // was given; the texts stay in GetTipTitle and GetTipText, the data
    // window in GetDataWindow.
    int ShowPointTips(int x, int y);
    const DataWindowRecord& GetDataWindow() const { return m_dataWindow; }
    // The date strip (without its right 100 pixels) has the time cursor.
    virtual int OnSetCursor(int nCode, POINT point);
    bool IsOverDateStrip(int x, int y) const;
    // Range drags of a pane's figure (the figure's TrackRange) started by a
    // press at a point of it that is neither its value axis nor the period
    // box. The right button (mode 2): a drag over the bars selects them
    // (the range menu 26005), along the date strip it widens or narrows the
    // bars (no menu), in pan mode it does too; a press on a pane that
    // selects nothing gives the figure's context menu (a right-button up to
    // the view). The left
    // button (mode 1): a drag along the date strip, or over a pane in pan
    // mode, scrolls the bars. 1 when the press was taken.
    int TrackRightRange(CDrawTechKLine* pFigure, int x, int y);
    int TrackLeftRange(CDrawTechKLine* pFigure, int x, int y);
    // The bottom figure's date strip holds the point (all of it).
    bool IsInDateStrip(int x, int y) const;
    // The display mode: 1 shows the formula data source's bars (no
    // requests, no figure menus), 2 the reduced display.
    BYTE GetDisplayMode() const { return m_cDisplayMode; }
    void SetDisplayMode(BYTE cMode) { m_cDisplayMode = cMode; }
    const CString& GetTipTitle() const { return m_strTipTitle; }
    const CString& GetTipText() const { return m_strTipText; }
    // The information window's lines of the cursor bar and their layout.
    const CStringArray& GetCursorInfoLines() const { return m_cursorInfoLines; }
    int GetCursorInfoLayout() const { return m_nInfoLayout; }
    void SetValueBoxText(LPCSTR lpszText) { m_strValueBox = lpszText; }
    static TechInfoBrowseHook SetInfoBrowseHook(TechInfoBrowseHook pHook);

    // Security, period and requests.
    int SelectStock(StockEntry* pEntry);
    // F8: the next period of the cycle.
    int CyclePeriod();
    int GetPeriod() const { return m_nPeriod; }
    const CString& GetPeriodName() const { return m_strPeriodName; }
    int GetPeriodSubKind() const { return m_nPeriodSubKind; }
    const PeriodRequest& GetRequestBlock() const { return m_requestBlock; }
    // The 44-byte request for the key (own: sizes the wanted count); empty
    // in display mode 1, without a key or for an unknown period.
    std::vector<BYTE> BuildKLineRequest(const StockKey* pKey, BYTE cSerial, bool bOwn);
    // One request batch (serial -1: the next one); 0 while one is pending.
    int SendKLineRequests(int nSerial);
    // The rest of a request cycle: the side panel's requests for what it
    // shows, the page's own quote (0x0201) and what the main data object
    // keeps pending.
    void AddCompanionRequests(BYTE cSerial, CPtrArray& packets, CDWordArray& lengths, CPtrArray& stocks);
    // A new request batch for the holder's security, also while one is
    // pending (the page's own holder when null).
    int Rerequest(KLineDataHolder* pHolder);
    int GetOlderBarCount();
    // A request for older bars of the own security: nCount base bars (at
    // most 32000), or, without a count, one step of the period
    // (GetOlderBarCount). 0 when nothing was sent.
    int RequestOlderBars();
    int RequestOlderBars(int nCount);
    // The bars the main pane's area asks for: its visible bars and as many
    // before them as the formulas look back.
    int GetRequestCount() const;
    // An area wider than the bars held (its visible bars and, with
    // bLookBack, the formulas' look-back): older bars are asked for, as many
    // as are missing (one step of the period at least), and again when they
    // come until the area is filled or the server has no more. Not before
    // the server's first bars. 1 when a request went out.
    int FillAreaWithOlderBars(bool bLookBack = true);
    bool IsRequestPending() const { return m_bRequestPending; }

    // Answers: a bar answer of the server or the local link; 0x020C, 0x0206.
    void TakeAnswer(const BYTE* pPacket, int nLength, bool bLocal);
    // A pushed quote record (32-byte head and body) of the own security.
    void UpdateLastBarFromQuote(const BYTE* pRecord, int nLength);

    // Overlaid securities: a holder with the smallest free overlay number
    // (1..3) gets its local bars aligned to the current holder's dates and
    // a figure of the formula, moved into the target figure's pane (mode 1:
    // no checks and no questions; the figure comes back through
    // ppFigure); its own bars are asked for at once. 0, or -1 when refused
    // (no bars yet, a security held already, four holders).
    int AddOverlay(StockEntry* pEntry, long lTarget, LPCSTR lpszName, int nMode, CDrawTechKLine** ppFigure = NULL);
    // Asks the server for the security's bars of the page's period, as many
    // as the own security holds (a few at least); false when the page sends
    // no requests (no view, or the page's display mode 1).
    bool AskForAllBars(const StockKey& key);

    // Securities the page's formulas name ("code$close"): the bars that the
    // last evaluation did not find locally are asked for once per security
    // and period (CutTechAnalysisReferences.cpp); their answer goes into
    // the local files, and the figures evaluate again.
    void AskForReferencedBars();
    bool IsReferencedKey(const StockKey* pKey) const;
    // A bar answer for a referenced security: saved, then the figures
    // evaluated again. False when the answer is not for one.
    bool TakeReferencedBars(const StockKey& key, std::vector<KLineRecord>& bars);
    bool HasOverlays() const { return m_holders.size() > 1; }
    bool IsOverlayNumberUsed(int n) const;
    bool HasHolder(const StockKey* pKey) const { return FindHolder(pKey) != NULL; }
    // Deletes every figure that does not show the current holder.
    void DeleteOtherFigures();
    // A security change: the overlay hidden while its security was the
    // page's own comes back (before the own holder takes the new key; no
    // question about the axis), then an overlay of the new security is
    // hidden (its figure deleted) until the next change.
    int ReapplyHiddenOverlay();
    void HideOverlayOf(const StockEntry* pEntry);
    // The overlaid security hidden while it is the page's own (blank: none).
    const StockEntry& GetHiddenOverlay() const { return m_hiddenOverlay; }
    // The overlay's bars from the local files (base bars of the request
    // block, combined by its multiplier, day bars adjusted for ex-rights):
    // its saved and working bars; false (nothing changed) without the main
    // data object, the local data or bars.
    bool LoadAdjustedBars(KLineDataHolder* pHolder);
    // The overlay's working bars from its saved bars: ex-rights with its own
    // price unit, the multiple of periods 7, 8 and 9 (kept as its saved
    // bars), merged runs in bar mode 28749.
    void ProcessOverlayHolder(KLineDataHolder* pHolder);
    // The start time of the running bar from the holder's saved bars (found
    // by key when null; at least two bars).
    void SetHolderBarStart(const StockKey* pKey, KLineDataHolder* pHolder);
    // Derives the holder's working bars and hands every holder's bars to
    // its figures (an overlay is aligned to the own dates).
    void RecalcHolder(KLineDataHolder* pHolder, bool bRunning);

    // The moving cost distribution of a day chart (CutTechAnalysisCost.cpp):
    // Compute fills the program-wide result for the holder's bar (null: the
    // own holder; -1: the cursor bar, the last bar when there is none) over
    // the main figure's rows; Update also names the figure to repaint (the
    // main figure with chart option 0x200000, else the published cost
    // figure). 1 when computed. The capital: field 11151 x 10000, -1 when
    // unknown.
    int ComputeCostDistribution(KLineDataHolder* pHolder, int nBar);
    int UpdateCostDistribution(KLineDataHolder* pHolder, int nBar);
    double GetCostCapital() const;
    // The preview picture (CutTechAnalysisPreview.cpp): on the background
    // colour, the main figures of the overlays and then the own main
    // figure centred on the cursor bar (the last bar without a cursor) in
    // the upper two thirds, "VOL" in the lower third under a line in the
    // grid colour (the main figures alone fill the rectangle without a
    // "VOL" figure). 0 without bars.
    int RenderPreview(CDC* pDC, const RECT& rect);
    // The preview window a host gives the page (not owned; null: none).
    // RenderPreviewWindow: the picture into its bitmap at the cursor bar,
    // then the window repaints; 0 without a window or bitmap.
    // ShowPreviewWindow: moved to the rectangle (150 by 120 pixels from its
    // top-left corner when the rectangle is empty) and shown only when
    // showing is asked and the main figure's bars are at most 3 pixels
    // wide, else hidden.
    void SetPreviewWindow(CDrawPicture* pWindow) { m_pChipWindow = pWindow; }
    CDrawPicture* GetPreviewWindow() const { return m_pChipWindow; }
    int RenderPreviewWindow();
    void ShowPreviewWindow(bool bShow, const RECT* pRect);
    // The distribution's commands of the main menu: 29770 shows it over the
    // price figure or hides it, 29771-29773 layer it by list A, by list B
    // or in five age bands, 29774/29775 spread a bar's volume as a
    // triangle or evenly. Each is kept in the profile. 1 when nId is one
    // of them; IsCostCommandChecked: whether its item stands checked.
    int RunCostCommand(UINT nId);
    static bool IsCostCommand(UINT nId);
    static int IsCostCommandChecked(UINT nId);
    virtual int IsPageCommandChecked(UINT nId);

    // Display mode 1: the page's bars from the formula data source, one per
    // value of the first own figure's first line that has values (dated by
    // the value, no price); the number of bars, 0 when none gave values.
    int LoadKLineData();

    // The after-hours information index of day charts: asked for once per
    // security (through the view, kind 105, for the market index code of
    // the security), taken from a complete index answer for that code. Its
    // items mark the bars of their dates (0x2001); 1 when taken.
    int TakeInfoIndex(const CommEventRecord* pEvent);
    bool IsInfoIndexLoaded() const { return m_cInfoIndexLoaded != 0; }
    int GetInfoRecordCount() const { return (int)m_infoRecords.GetSize(); }
    int GetMemoRecordCount() const { return (int)m_memoRecords.GetSize(); }
    // The security's memo records and the information items (read only).
    const CPtrArray& GetMemoRecords() const { return m_memoRecords; }
    const CPtrArray& GetInfoRecords() const { return m_infoRecords; }
    // The reader opens the first information item of the bar's date; 1
    // when the bar has one.
    int OpenBarInfo(int nBar);
    // Takes the security's stock-picking dates from the data source.
    void LoadPickDates(const StockKey& key);
    // The key the information index of the security is filed under:
    // "1A0001" becomes "000001", "2A01" "399001"; other keys stay.
    static StockKey InfoIndexKeyOf(const StockKey& key);
    // Marks the own working bars with the information items (a new list
    // replaces the page's list and is taken over; null keeps it).
    void PrepareBarMarks(CPtrArray* pNewRecords);
    // A read of the memo index has ended: its records replace the page's
    // and mark the bars (the page calculated again).
    void TakeMemoIndex();
    static void MemoIndexReadEnded(void* pContext);

    KLineDataHolder* GetHolder(int n) const;
    KLineDataHolder* FindHolder(const StockKey* pKey) const;
    int GetHolderCount() const { return (int)m_holders.size(); }
    CDrawTechKLine* GetTopFigure() const { return m_pTopFigure; }
    CDrawTechKLine* GetBottomFigure() const { return m_pBottomFigure; }
    // The bounds of the percentage axis of the main pane: 50 and -50 when
    // the main figure shows values (or without one); else the highest and
    // lowest change from each security's reference price over the visible
    // bars among the price figures of the main pane. 1 when computed.
    int RecalcPercentRange();
    int GetPagePriceUnit() const { return m_nPriceUnit > 0 ? m_nPriceUnit : 1000; }
    double GetPercentMax() const { return m_dPercentMax; }
    double GetPercentMin() const { return m_dPercentMin; }
    int GetRecalcCount() const { return m_nRecalcCount; }
    int GetBarMode() const { return m_nBarMode; }
    void SetBarMode(int nMode) { m_nBarMode = nMode; }

    // Derives the working bars of the own holder and hands them to the
    // figures (bRunning: only the running bar changed).
    void RecalcFromData(bool bRunning);
    // Bars loaded from a file stand for all there are: the request block
    // holds 32767 local bars and 0x0FFFFFFF held ones.
    void MarkBarsComplete();
    // 28729 修改数据: the data maintenance window gets the focus when it is
    // open, else the view opens it for the page. 1 when it is there.
    int OpenDataMaintenance();
    // Hands a holder's working bars, as they stand, to its figures (the
    // forecast dialog's bars: nothing is derived again from the received
    // bars) and repaints the page. 0 for a holder of another page.
    int ApplyHolderData(KLineDataHolder* pHolder);

    // The right button and the context menu: the pressed figure becomes the
    // current figure, which names the menu of its kind to the view (0 when
    // no figure lies under the point).
    virtual int OnRightButtonDown(UINT nFlags, int x, int y, CKqView* pViewHost, int nExtra);
    virtual int OnContextMenu(UINT nFlags, int x, int y, CKqView* pViewHost, int nExtra);
    CDrawTechKLine* GetCurrentFigure() const;
    // The view's menu at a point (CutTechAnalysisMenus.cpp): 26034 in
    // display mode 1, the period menu 26033 on the date strip (the view
    // shows none of its own there), on a figure of a single-security view
    // 24410 (a unit's view) or 31900, else the stock menu 24400.
    virtual int GetPopupMenuId(int x, int y);
    // The back item's text: "取消放大(&B)" while zoomed, else "返回(&B)".
    virtual CString* UpdateMenu(const MENUITEMINFOA* pItem);
    // The loaded stock menu: the back item's text.
    virtual void CheckMenuItems(CMenu* pMenu);
    // Commands of the figure menus: 28722 deletes the current figure (the
    // main figure stays), 28724-28728 and 28731 set the main chart type,
    // 28730 shows or hides the bars, the rest go to the current figure's
    // analysis object. 1 when taken; IsPageCommandEnabled: whether it would
    // do something now.
    virtual int OnPageCommand(UINT nId);
    // Line studies (CutTechAnalysisStudies.cpp): the command goes to each
    // visible pane in order, 1 for the first that takes it; the main
    // figure's studies of a security are read when the page shows it.
    virtual int LineStudyCommand(CKqView* pViewHost, int nCommand, int nFlag);
    void LoadLineStudies(StockEntry* pEntry);
    virtual int IsPageCommandEnabled(UINT nId);
    // The page's own commands (CutTechAnalysisCommands.cpp): 28732/28733
    // and 28744-28747 axis kinds, 28742/28743 scroll by a quarter, 28751
    // the main pane's indicators hidden or shown, 28826-28856 the common
    // indicators, 30042/30043 as Up and Down, 29249/29250 ignored. True when
    // the command is one of them (nResult: the command's answer).
    bool RunKLineCommand(UINT nId, int& nResult);
    // Whether one of those would do something now (1 or 0); -1 for any
    // other command.
    int IsKLineCommandEnabled(UINT nId) const;
    // The chart type (28724 K-line ... 28731 point and figure) of the main
    // figure and of every overlay figure; type 0 (a name that is no chart
    // type) changes none and reports each to the run log.
    void ApplyMainChartType(int nChartType);
    // The chart type by name ("KLINE", "CLOSE", "BAR", "TWR", "CNDEQV",
    // "XO"); an empty name takes the profile's 主图类型 of
    // [日线初始指标组合], and without one nothing changes.
    void SetMainChartType(LPCSTR lpszName);

    // The period box in the scale-side corner of the bottom pane's time
    // axis: yellow with the period name; empty in display mode 1.
    RECT GetPeriodBoxRect() const;
    // The first bar from nBar on whose time label differs from the bar
    // before it ("2008/05" on day charts, the year on week, month and
    // multi-day charts, "10:30" otherwise); -1 when none follows.
    int FindTimeLabel(int nBar, CString& strText) const;

private:
    CKqFigureGroup* CommandPane() const;
    // Axis kind (-1 kept) and the absolute flag (1 set, 0 cleared, -1 kept)
    // of every member of the pane.
    void SetPaneAxis(CKqFigureGroup* pGroup, int nKind, int nAbsolute);
    int OnEnterKey(UINT nRepeat, UINT nFlags);
    int OnEscapeKey();
    int OnArrowKey(bool bLeft, UINT nRepeat, UINT nFlags);
    int MoveCursorByKey(int nBar);
    int ShowCrossHairForKeys();
    int SwitchCommonIndicator(int nStep);
    int DeleteOverlaysAndSignals();
    int SwitchToTypedSecurity(const CString& strCode);
    int FirstVisibleBar() const;
    int VisibleEnd() const;
    int LastBar() const;
    int OpenInfoMineAt(int x, int y);
    void UpdateCursorInfo();
    int FindGroupIndexOf(long lId) const;
    void RemoveGroupAt(int nIndex);
    void SetPaneCursor(int nCursor);
    // Whether the view lets the page keep formula names in the profile.
    bool MayKeepFormulaNames() const;
    // The time labels under the lowest pane, then the period box.
    void DrawTimeAxis(CDC* pDC);
    void DrawPeriodBox(CDC* pDC);
    void InitDefaults();
    void BuildDefault(const RECT* pRect, StockEntry* pEntry, int nPaneCount, int nPeriod);
    void ProcessMainHolder();
    // The holder's working bars to every figure that shows it.
    // For the own holder (pSource given) the bars and units go to the
    // calculation record; a running-bar update brings the lines up to date
    // from the first bar that differs from that record.
    void FeedHolderFigures(KLineDataHolder* pHolder, CKqDataSource* pSource, bool bRunning);
    // The main data source loaded with the holder's working bars.
    CKqDataSource* LoadMainDataSource(KLineDataHolder* pHolder);
    // The holders' working bars (derived already) to every figure, for
    // figures made anew.
    void FeedAllFigures();
    // The first own working bar that differs from the bars of the last
    // calculation (their common count when none does); -1 when the units
    // changed or nothing was calculated.
    int FirstChangedBar(const KLineDataHolder* pHolder) const;
    // The information-index request of a day chart joins the batch.
    void AddInfoIndexRequest(BYTE cSerial, CPtrArray& packets, CDWordArray& lengths);
    // 0x0201: each holder's real-time values and cumulative volume/amount.
    void TakeRealTimeValues(const BYTE* pPacket, int nLength);
    // 0x0509: a data block of kind 1..99 for the formulas (bounded by the
    // answer's length); the own figures calculate again.
    void TakeFormulaData(const BYTE* pPacket, int nLength);
    void MergeAnswerBars(KLineDataHolder* pHolder, std::vector<KLineRecord>& bars, bool bLocal);
    // Every figure shows the main figure's first bar; the pane ranges follow.
    void SyncFirstBars();
    // Every figure's cursor on the bar (each keeps its cursor bar in view).
    void MoveFigureCursors(int nBar);
    void RefreshPaneRanges();
    void ApplyPriceScales();
    int FirstTradingHhmm() const;

    int m_nPeriod;
    int m_nVolumeUnit;
    double m_dPercentMax = 50.0;
    double m_dPercentMin = -50.0;
    int m_nPriceUnit;
    short m_nPriceDecimals;
    // The own working bars and units the figures' lines were last
    // calculated on.
    std::vector<KLineRecord> m_calcBars;
    int m_anCalcUnits[3];
    int m_nCursorBar;
    int m_nZoomLevel;
    CString m_strPeriodName;
    int m_nPeriodSubKind;
    bool m_bRequestPending;
    int m_nReloadAll;
    int m_nMoveCursorOnData;
    PeriodRequest m_requestBlock;
    BYTE m_cPageOption;
    int m_nOlderBarsPending;
    bool m_bAreaShort = false;   // the main pane's area wants more bars than are held
    CPtrArray m_paneGroups;
    int m_nBarMode;
    StockEntry m_hiddenOverlay;
    std::vector<KLineDataHolder*> m_holders;
    struct ReferencedBars
    {
        StockKey key;
        int nPeriod;
    };
    std::vector<ReferencedBars> m_referenced;   // asked for, one per security and period
    KLineDataHolder* m_pCurHolder;
    CDrawTechKLine* m_pTopFigure;
    CDrawTechKLine* m_pBottomFigure;
    BYTE m_cDisplayMode;
    int m_nRecalcCount;
    // Saved view states of range zooms, newest last (plain copies).
    std::vector<TechZoomRecord> m_zoomStack;
    std::vector<CKqPaneSplitter*> m_splitters;
    BYTE m_cInfoIndexLoaded;
    CPtrArray m_infoRecords;    // InfoIndexRecord*, owned
    CPtrArray m_memoRecords;    // the security's memo records (335 bytes each), owned
    MemoIndexStamp m_memoStamp; // the index file they were read from
    // Reads the memo index off the window's thread; its end marks the bars.
    CMemoIndexReader m_memoReader{ &CCutTechAnalysis::MemoIndexReadEnded, this };
    CNodeListArray m_markLinks; // the mark lists of the own bars (ex-rights events)
    std::vector<DWORD> m_pickDates; // the dates the last stock selection picked the security on, sorted
    int m_nCrossY;          // y of the horizontal cross-hair line; -1 none
    int m_nCrossActive;     // 0 hidden, 1 shown, -1 hidden by a double click
    long m_lCurrentFigure;  // id of the figure of the last press; 0 none
    CString m_strKeptCombination;   // the panes' formula names of the last SaveLayout
    int m_nUseDefaultCombination;   // 1 while the toggle shows the main pane alone
    int m_nPaneCursor;              // the drag cursor (PANE_CURSOR_...), 0 none
    CString m_strTipTitle;          // smart tip of the pane title under the mouse
    CString m_strTipText;
    CString m_strValueBox;          // the value tip's text
    DataWindowRecord m_dataWindow;  // the data window of the last move
    CDrawPicture* m_pChipWindow = NULL; // the preview window of a host, not owned
    CStringArray m_cursorInfoLines; // the information window's lines
    int m_nInfoLayout;              // their layout word, 0 none
    CString m_strKeyText;           // the keyboard wizard's text for Enter
    long m_lRecallDate = 0;         // the day of the last history recall
};

// The creator the view host's page factory calls for page codes 4 and 5.
CCutBase* CreateTechAnalysisPage(const PageCreation& creation);
