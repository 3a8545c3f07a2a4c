// CKqGraphicFinanceView: the finance graphics page (财务图示, page type
// 30649). Under a header band with the security's name and code it stacks
// three finance figures (CKqGraphicFinanceFigure), each one finance item of
// the page's list of 19 as bars per report year, and scrolls through the
// list with its scroll bar, the wheel and the paging keys. It asks for the
// security's finance history (0x0802) and keeps the last report of every
// year.
#pragma once
#include "chart/finance/FinanceHistory.h"
#include "chart/pageview/ViewCutPage.h"
#include "base/StockEntry.h"

class CKqGraphicFinanceFigure;

enum
{
    PAGE_TYPE_FINANCE_GRAPHICS = 30649,
    COMMAND_FINANCE_GRAPHICS = 30648,     // 财务图示 (Ctrl+F5)
    FINANCE_SCROLL_BAR_ID = 1001,
    FINANCE_SCROLL_BAR_WIDTH = 16,
    FINANCE_LIST_SIZE = 19,
};

// The list of finance items the page shows (item numbers 1 to 39) and the
// bar colour of a list position.
int GetFinanceListItem(int nPosition);
COLORREF GetFinanceListColour(int nPosition);

class CKqGraphicFinanceView : public CViewCutPage
{
    DECLARE_DYNCREATE(CKqGraphicFinanceView)
public:
    CKqGraphicFinanceView();
    virtual ~CKqGraphicFinanceView();

    // The header band's height: 0 in single mode, else 30 + the tallest
    // text of the name, code and window fonts.
    virtual int GetHeaderHeight();
    virtual void DeleteFigures();
    virtual CKqGraphicFinanceFigure* CreateFigure();
    // Empties the records, scrolls to the top and asks for the security's
    // finance history (not in single mode, not without a page frame or a
    // security).
    virtual void RequestData(int nA = 0, int nB = 0);
    // The header band and the figures.
    virtual void Draw(CDC* pDC, int nFlags);
    // Places the figures in the rectangle (null: the client area below the
    // header, less the scroll bar) and gives each its list item.
    virtual void LayoutFigures(const RECT* pRect);
    // Takes the security (a copy), sets the frame title and reloads; reset 1
    // leaves single mode. Null does nothing.
    virtual void SetStock(StockEntry* pStock, int bReset);

    // CViewCutPage
    virtual int DispatchData(WPARAM wParam, LPARAM lParam);
    virtual CString GetPageTitle();
    virtual void ReloadData();
    virtual int ChangeStock(StockEntry* pEntry, int nFlags, int nUnused, CPtrArray* pBlockList);
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL);
    // Printing draws the header and the figures on the printer's DC.
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);

    // The page's export: the export dialog with the picture format asks for
    // a file; after "确认提示" (overwrite or write) is answered Yes a picture
    // of the page is written. 1 when the file was written.
    virtual int ExportFile();
    virtual BOOL CanExportFile() { return TRUE; }

    // Empties the records (the command that opens the page does).
    void ClearRecords();
    // The page's state.
    int GetFirstItem() const { return m_nFirstItem; }
    int GetFigureCount() const { return (int)m_figures.GetSize(); }
    CKqGraphicFinanceFigure* GetFigure(int n) const;
    const CPtrArray& GetRecords() const { return m_records; }
    StockEntry* GetPageStock() const { return m_pPageStock; }
    CScrollBar* GetScrollBarWnd() { return &m_scrollBar; }
    const RECT& GetHeaderRect() const { return m_rcHeader; }
    BOOL IsSingleMode() const { return m_bSingleMode; }

protected:
    virtual void OnDraw(CDC* pDC);
    virtual void OnInitialUpdate();
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    DECLARE_MESSAGE_MAP()

    // A new first item: laid out, the header invalidated, the scroll bar
    // brought up to date.
    void ScrollTo(int nFirstItem);
    void UpdateScrollBar();
    // F2 to F5 (also "02" to "05" of the keyboard wizard): the default page
    // opens, takes this page's security and gets the key.
    void ForwardToDefaultPage(UINT nChar);
    // A keyboard-wizard key (repeat 4096, no flags).
    void OnWizardKey(UINT nChar);
    void DrawHeader(CDC* pDC);

public:
    int m_nRows;
    int m_nColumns;
    CFont m_nameFont;
    CFont m_codeFont;
    COLORREF m_crCode;
    COLORREF m_crName;
    COLORREF m_crHeaderBack;
    int m_bDoubleBuffer;
    int m_nFirstItem;
    int m_nVisibleFigures;
    BOOL m_bSingleMode;
    CPtrArray m_figures;               // CKqGraphicFinanceFigure*, owned
    int m_nItemCount;
    StockEntry* m_pPageStock;          // the page's own copy, owned
    CPtrArray m_records;               // FinanceHistoryRecord*, owned
    RECT m_rcHeader;
    CScrollBar m_scrollBar;
    CString m_strFrameTitle;
};

// Command 30648: the finance graphics page for the current security (the
// active one changes its security, else page type 30649 opens).
void OpenFinanceGraphicsPage(CWnd* pFrame);
