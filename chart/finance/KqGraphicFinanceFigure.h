// CKqGraphicFinanceFigure: one finance item of one security as a bar chart,
// one column per report: a three-dimensional bar proportional to the
// value's magnitude, the value above the bar, the report date below it,
// all under a title band with the item's name and (scaled) unit. The
// finance graphics page stacks several and says which item each shows.
//
// A colour whose top byte is 0xFF (NO_FILL_COLOR) paints nothing: the
// figure's background and the labels' background are such colours, so
// the figure lies on whatever the page painted under it.
#pragma once
#include "chart/finance/FinanceHistory.h"
#include "chart/objects/KqDrawObj.h"
#include "fw/afxwin.h"
#include <vector>

enum : COLORREF
{
    NO_FILL_COLOR = 0xFF000000,
};

// True for a colour that stands for "no fill".
inline bool IsNoFillColor(COLORREF cr)
{
    return (cr & 0xFF000000) == 0xFF000000;
}

// One column of the chart.
struct FinanceBarItem
{
    double dValue;
    long lDate;
    COLORREF crBar;          // front face of the bar
    COLORREF crValueLabel;
    CFont* pValueFont;       // null: the figure's value font
    COLORREF crDateLabel;
    CFont* pDateFont;        // null: the figure's value font
    COLORREF crLabelBack;
    COLORREF crSecond;       // kept, not drawn
    COLORREF crThird;
};

class CKqGraphicFinanceFigure : public CKqDrawObj
{
    DECLARE_DYNCREATE(CKqGraphicFinanceFigure)
public:
    CKqGraphicFinanceFigure();
    virtual ~CKqGraphicFinanceFigure();

    virtual void Serialize(CArchive& ar);
    // Frees every item.
    virtual void RemoveAll();
    // The base's rectangle, then the plot rectangle.
    virtual int SetRect(const RECT* pRect, CKqView* pNotifyTarget);
    virtual int GetDataWindowText(CStringArray* pOut, int nA, int nB) { return 1; }
    virtual int ShowTipWindow(int nA, int nB, int nC, int nD, int nE) { return nD != 0; }
    virtual void Draw(CDC* pDC, int nA, int nB);
    // Draws column i.
    virtual void DrawItem(CDC* pDC, int nIndex, int nFlag);

    // The page's operations.
    void SetItemInfo(const FinanceItemDescriptor& descriptor);
    // One item per record up to the first null entry (value: item number + 1
    // of the record, the date counting as number 0).
    void SetItems(const CPtrArray& records);
    // The title; a non-empty one gets the scaled unit in brackets.
    void SetTitle(LPCSTR lpszText);
    // The bar colour of one item (-1: every item); b and c (-1: front) kept.
    void SetItemColours(int nIndex, COLORREF crFront, COLORREF crB, COLORREF crC, BOOL bRedraw);
    void SetSecurity(StockEntry* pStock);
    void SetItemNumber(int nNumber) { m_nItemNumber = nNumber; }
    int GetItemNumber() const { return m_nItemNumber; }
    void SetOwner(CWnd* pOwner) { m_pOwner = pOwner; }
    void SetViewHost(CKqView* pHost) { m_pViewHost = pHost; }
    // Invalidates the figure's rectangle in the window (null: the owner).
    void Invalidate(CWnd* pWnd);
    // The tip at a point: empty and 0 outside the plot rectangle, the title
    // and 1 over no column, else the item's name, date and raw value, 1.
    int GetTipText(POINT point, CString& strText);

    // What the labels and title show.
    int GetItemCount() const { return (int)m_items.GetSize(); }
    FinanceBarItem* GetItem(int n) const { return n >= 0 && n < m_items.GetSize() ? (FinanceBarItem*)m_items[n] : NULL; }
    const CString& GetTitle() const { return m_strTitle; }
    const CString& GetUnit() const { return m_strUnit; }
    double GetDivisor() const { return m_dDivisor; }
    CString GetValueLabel(int nIndex) const;
    CString GetDateLabel(int nIndex) const;
    const RECT& GetPlotRect() const { return m_rcPlot; }
    // The column's rectangle (below the title band of the last paint).
    CRect GetColumnRect(int nIndex) const;
    // The bar's front face of the last paint (empty when none was drawn).
    CRect GetBarRect(int nIndex) const;
    int GetTitleHeight() const { return m_nTitleHeight; }

    FinanceItemDescriptor m_descriptor;
    CFont m_valueFont;
    RECT m_rcPlot;
    COLORREF m_crBackground;
    COLORREF m_crFrame;
    CString m_strTitle;
    CFont m_titleFont;
    COLORREF m_crTitleText;
    COLORREF m_crTitleBack;
    int m_nTitleHeight;
    CWnd* m_pOwner;
    CPtrArray m_items;              // FinanceBarItem*, owned
    int m_nItemNumber;              // index of the item within a record; -1 none
    StockEntry* m_pSecurity;        // the page's security (not owned)
    CKqView* m_pViewHost;
    CString m_strUnit;

protected:
    // The divisor and unit the labels use, from the smallest magnitude.
    void ScaleUnits();
    // Draws the bar of the item in the bar box; the top of the bar's top
    // face (the box's bottom when nothing is drawn).
    int DrawBar(CDC* pDC, int nIndex, const CRect& rcColumn, const CRect& rcBarBox);
    double GetLargestMagnitude() const;
    static COLORREF Darken(COLORREF cr);

    double m_dDivisor;
    std::vector<RECT> m_barRects;
};
