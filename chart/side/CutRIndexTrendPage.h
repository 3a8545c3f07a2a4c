// CCutRIndexTrendPage: index small page A of the right pane (panel type 5):
// the index's title line, its quote table "[大盘-右小图基本信息]" and a
// small intraday trend of the index "[大盘-右小图势]" below it. A double
// click toggles the trend between sharing the page with the table and
// filling it (full mode); a click on the title sends 29856 to the view.
#pragma once
#include "chart/objects/CutBase.h"
#include "base/StockEntry.h"

class CDrawRTitleTable;
class CDrawRIndexTable;
class CCutStockTrend;

class CCutRIndexTrendPage : public CCutBase
{
public:
    // Without a security the page has no children; its forwarding
    // operations then do nothing.
    CCutRIndexTrendPage(StockEntry* pStock, CKqView* pView);
    virtual ~CCutRIndexTrendPage();

    virtual void Serialize(CArchive&) {}
    virtual void RemoveAll();
    virtual int SetRect(const RECT* pRect, CKqView* pNotifyTarget);
    virtual int LayoutChildren(const RECT* pRect, CKqView* pView, int bProportion);
    virtual int OnMouseButton(int nA, int x, int y, int nB);
    virtual int OnSetCursor(int nCode, POINT point);
    virtual void SetStock(const StockEntry* pEntry);
    virtual int RegisterWithView(CKqView* pView, int bAddSelf);
    virtual void DetachFiguresFromView(CKqBase* pFigure, int bWithPage);
    virtual void Draw(CDC*, int, int) {}
    virtual CString GetNameAt(POINT point) const;
    // A press in the title (widened 10 pixels to the left) sends 29856; 1.
    int OnLButtonDown(int nFlags, POINT point);
    // The requests of the trend page (and the index table's record).
    int SubmitPageRequests();
    // The same requests added to a batch of the given serial.
    void AddPageRequests(BYTE cIndex, CPtrArray& packets, CDWordArray& lengths);

    BOOL IsFullMode() const { return m_bFull; }
    CDrawRTitleTable* GetTitle() const { return m_pTitle; }
    CDrawRIndexTable* GetIndexTable() const { return m_pTable; }
    CCutStockTrend* GetTrendPage() const { return m_pTrend; }

public:
    CDrawRTitleTable* m_pTitle;
    CDrawRIndexTable* m_pTable;
    CCutStockTrend* m_pTrend;
    BOOL m_bFull;              // the trend fills the page below the title
    StockEntry m_stock;        // the page's copy of its security
};
