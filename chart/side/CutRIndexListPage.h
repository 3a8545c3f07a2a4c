// CCutRIndexListPage: index small page B of the right pane (panel type 6):
// the index's quote table, a title with the index's name and the list of
// related securities "[大盘-右小图明]" (column kind 5). A double click on a
// row opens that security: "Compile Drag Data" 4096 is posted to the active
// frame with a record that the frame frees.
#pragma once
#include "chart/objects/CutBase.h"
#include "base/StockEntry.h"

class CDrawRIndexTable;
class CDrawRDetailList;
class CDrawTitle;

class CCutRIndexListPage : public CCutBase
{
public:
    // Without a security the page has no children; its forwarding
    // operations then do nothing.
    CCutRIndexListPage(StockEntry* pStock, CKqView* pView);
    virtual ~CCutRIndexListPage();

    virtual void Serialize(CArchive&) {}
    virtual int SetRect(const RECT* pRect, CKqView* pNotifyTarget);
    virtual int LayoutChildren(const RECT* pRect, CKqView* pView, int bProportion);
    virtual int OnMouseButton(int nA, int x, int y, int nB);
    virtual int OnSetCursor(int nCode, POINT point);
    virtual int OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags, CKqView* pViewHost);
    virtual void SetStock(const StockEntry* pEntry);
    virtual void Draw(CDC*, int, int) {}
    virtual CString GetNameAt(POINT point) const;
    // The wheel goes to the list.
    int OnMouseWheel(int nDelta, POINT point);
    // Page C's title takes presses (29856); page B's does not.
    virtual int OnLButtonDown(int nFlags, POINT point);
    // The index table's record and the list's related securities.
    int SubmitPageRequests();
    // The same requests added to a batch of the given serial; pStocks
    // (optional) gets the related securities, to be pushed.
    void AddPageRequests(BYTE cIndex, CPtrArray& packets, CDWordArray& lengths, CPtrArray* pStocks);

    CDrawRIndexTable* GetIndexTable() const { return m_pTable; }
    CDrawTitle* GetTitle() const { return m_pTitle; }
    CDrawRDetailList* GetList() const { return m_pList; }
    int GetTitleHeight() const { return m_nTitleHeight; }

public:
    CDrawRIndexTable* m_pTable;
    CDrawTitle* m_pTitle;
    int m_nTitleHeight;
    CDrawRDetailList* m_pList;
    StockEntry m_stock;
    HWND m_hOpenTarget;        // where a chosen security goes; null: the active frame
};

// The window that opens a security chosen in a side page: the active frame
// of the main window, else the main window.
HWND SidePageFrameWindow();
// Posts "Compile Drag Data" 4096 with a new record of the key to the
// window; the receiver frees the record. 0 when it could not be posted.
int PostOpenSecurity(HWND hWnd, const StockKey& key);
