// CMainStatusBar: the status window inside the status dock bar at the
// bottom of the main window. From left to right: an optional toggle button
// that enlarges the dock bar to show its hypertext strip, a title, the index
// strip (up to four tickers of market indexes rotating through six rows),
// the market-breadth bars of Shanghai and Shenzhen with a trail of their
// last eight trend states, the place of the news ticker, the connection
// icon and a clock. It owns the index-strip settings, names the stocks of
// the index-strip requests and turns their answers into ticker texts.
#pragma once
#include "fw/afxwin.h"
#include "base/StockEntry.h"

class CDlgToolBarBase;
class CAnimatedPicture;

enum
{
    STATUS_MODE_FULL = 1,
    STATUS_TIMER_CLOCK = 1,
    STATUS_TIMER_ROTATE = 2,
    STATUS_TICKER_CELLS = 20,        // five per ticker
    STATUS_BREADTH_WIDTH = 125,
    STATUS_BUTTON_WIDTH = 52,
    STATUS_TRAIL_LENGTH = 8,
    INDEX_STRIP_RECORD_SIZE = 32,    // a record of the 0x0A02 answer
    INDEX_STRIP_HEAD_SIZE = 20,
};

// Cells of one ticker, in order.
enum
{
    CELL_NAME = 0,
    CELL_PRICE = 1,
    CELL_CHANGE = 2,
    CELL_PERCENT = 3,
    CELL_TURNOVER = 4,
};

// One text of a ticker. The first character of a price, change or percent
// text is a direction marker ('+', '-' or '='), not drawn.
struct TickerCell
{
    StockEntry stock;
    CString text;
    BYTE bTriangle;      // a change cell: a direction triangle before it
    short nColorItem;    // display-settings colour item; 0: none
    TickerCell() : bTriangle(0), nColorItem(0) {}
};

// The breadth of one market (Shanghai or Shenzhen).
struct MarketBreadth
{
    short nRising, nFalling, nTotal;
    short nA, nB, nC;
    short nOldB, nOldC;
    BYTE trail[STATUS_TRAIL_LENGTH];   // trend states 1..6, oldest first
    MarketBreadth();
};

class CMainStatusBar : public CWnd
{
public:
    explicit CMainStatusBar(int nMode = STATUS_MODE_FULL);
    virtual ~CMainStatusBar();

    // Creates the window: child, visible, id 1001, in pParent.
    BOOL Create(CWnd* pParent, const RECT& rect, UINT nID);

    // A record of an index-strip answer (values: the record's bytes 8-31,
    // NULL: the cached ones) for the first entry of the strip that holds
    // the key; the ticker's texts follow.
    void UpdateIndexTicker(const StockKey* pKey, const BYTE* pValues);
    // The breadth of the answer's index records of Shanghai and Shenzhen;
    // with NULL only the index area is repainted. lLength bounds the records.
    void UpdateMarketBreadth(const BYTE* pAnswer, long lLength);
    // Every record of a whole answer, then its breadth.
    void TakeIndexStripAnswer(const BYTE* pAnswer, long lLength);
    // Appends the non-empty strip entries (StockEntry*), row by row; fills
    // row 0 with the main indexes first when the strip is still empty.
    int GetIndexStripStocks(CPtrArray& stocks);
    // The link's transfer level for the connection icon and the clock.
    void SetTransferProgress(float fProgress);
    // Recomputes the areas and repaints.
    void RecalcLayout();
    // The dock bar's height, the frame's bars, the layout.
    void SetBarHeight(int nHeight);
    // Cells back to the placeholders of a row.
    void ResetTickerCells(int nRow);
    // The rotation: the next row (a negative one restarts at 0).
    void RotateRow();
    // The clock text from the local time; repaint.
    void TickClock();
    // The index strip dialog "指数条设置" over the strip object, its interval
    // and show flags preset; after OK the rotation restarts on row 0 with
    // the new interval (none for 0), the file is written and the strip's
    // requests go out again. The modal result.
    int ShowIndexStripSettings(CWnd* pParent);

    // The trend state from the new A, B, C and the old B, C.
    static int TrendState(short nA, short nB, short nC, short nOldB, short nOldC);
    // The texts of a ticker for a stock and record values (bytes 8-31 of
    // an answer record), as UpdateIndexTicker makes them.
    static void FormatTicker(const StockEntry& stock, const BYTE* pValues, TickerCell cells[5]);

    static TickerCell* GetTickerCells();
    static short s_xTickerEnd[4];   // right edges of the ticker columns
    static CString s_strTitle;      // the title ([CLIENT_TITLE] 状态条)
    static CString s_strClientTitlePostfix;

    BYTE m_nMode;
    CRect m_rcButton, m_rcTitle, m_rcIndex, m_rcBreadth, m_rcNews, m_rcIcon, m_rcClock;
    int m_nBreadthWidth;
    float m_fProgress;      // -1: none
    CString m_strClock;
    int m_nLastMarketClass;
    HBITMAP m_hBitmapMax, m_hBitmapMin;
    MarketBreadth m_breadth[2];   // Shanghai, Shenzhen
    BOOL m_bButton;               // the toggle button is offered
    int m_nStripHeight;           // its extra height
    CAnimatedPicture* m_pHomePicture;   // Setting\home.gif while it plays; NULL without the file

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint pt);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint pt);
    afx_msg void OnMouseMove(UINT nFlags, CPoint pt);
    afx_msg UINT OnGetDlgCode();
    afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    int LetterWidth(CDC* pDC);
    void PaintTickers(CDC* pDC);
    void PaintBreadth(CDC* pDC);
    void PaintIcon(CDC* pDC);
    void PaintClock(CDC* pDC);
    void PaintButtonAndTitle(CDC* pDC);
    void CreateHomePicture(int cy);
    void ShowConnectionMenu(CPoint ptScreen);
    void OpenIndexPage(CPoint pt);
    void ToggleStripSize();
    // FilterMenu.cfg [选项] 是否使用超文本状态条_资讯浏览_MAX (default 1).
    BOOL IsEnlarged();
    BOOL IsNewsTickerChild();
    CFont* StatusFont();
    CDlgToolBarBase* GetDockBar();
};

// The status window while it exists (kept by the main frame's status bar).
extern CMainStatusBar* g_pMainStatusBar;

// Installs the status bar's hooks: the dock bar's windows, the index
// strip's requests and answers, the transfer level, the pages of the strip
// and of the title bar, and the bars' share of the main-menu commands.
void InstallMainStatusBarLink();
