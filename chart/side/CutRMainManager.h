// CCutRMainManager: the chart page of the right-hand side view of a security
// page. It owns no figures: it holds the small-figure page (and, once they
// exist, the index small pages) and shows one of them, the current page, in
// its whole rectangle, chosen by the panel type (the page type of the main
// area). Events, the stock and the server's answers go to the current page.
#pragma once
#include "chart/objects/CutBase.h"

class CCutRBottom;
struct PageCreation;

class CCutRMainManager : public CCutBase
{
    DECLARE_SERIAL(CCutRMainManager)
public:
    CCutRMainManager();
    CCutRMainManager(int nPanelType, StockEntry* pStock, CKqView* pView);
    virtual ~CCutRMainManager();

    virtual void Serialize(CArchive& ar);
    virtual int SetRect(const RECT* pRect, CKqView* pNotifyTarget);
    virtual int LayoutChildren(const RECT* pRect, CKqView* pView, int nFlag);
    virtual int RegisterWithView(CKqView* pView, int bAddSelf);
    virtual int OnMouseMove(int nA, int x, int y, int nB);
    virtual int OnMouseButton(int nA, int x, int y, int nB);
    virtual int OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags, CKqView* pViewHost);
    virtual StockEntry* GetStock();
    virtual void SetStock(const StockEntry* pEntry);
    virtual void RequestData() {}
    virtual void Draw(CDC* pDC, int nA, int nB) {}
    virtual void OnQuoteData(CommEventRecord* pEvent, CKqView* pHost);
    virtual CString GetName() const;

    // Passed to the small-figure page when it is current; else 0.
    int OnMouseWheel(int nDelta, POINT point);
    int OnLButtonDown(int nFlags, POINT point);
    int OnLButtonUp(int nFlags, POINT point);
    virtual int OnCommand(UINT nId, int nA);
    // Switches the content; always 0. A type without a page leaves the
    // current page shown and attached.
    int SetPanelType(int nType);
    // The bottom page's ShowFigure result, or 0.
    int ShowSmallFigure(int nId);
    CCutRBottom* GetBottomPage() const { return m_pBottom; }
    CKqBase* GetBottomFigure(int nId);
    // 0 when the keys are equal (or either is missing), else -1 or 1.
    int CompareStock(const StockEntry* pEntry);
    int GetPanelType() const { return m_nPanelType; }
    CCutBase* GetCurrentPage() const { return m_pCurrent; }
    // The page the right panel beside a chart page shows (the panel of the
    // view linked to pView) adds what it shows to the chart page's batch,
    // with the page's serial: answers of an older serial are not taken.
    // pStocks (optional) gets the securities it wants pushed beside the
    // page's own (an index's related securities). Nothing without a panel.
    static void AddCompanionRequests(CKqView* pView, BYTE cSerial, CPtrArray& packets, CDWordArray& lengths,
                                     CPtrArray* pStocks);

protected:
    void CreatePages(StockEntry* pStock);
    // The page of a panel type, or null when the type has none.
    CCutBase* PageOfType(int nType);
    void DetachCurrent();
    // The requests of the index page shown (none for the bottom page).
    void SubmitIndexRequests();
    void AttachCurrent();

public:
    int m_nPanelType;
    CCutRBottom* m_pBottom;
    CCutBase* m_pIndexPageA;         // index small pages, made on first use
    CCutBase* m_pIndexPageB;
    CCutBase* m_pIndexPageC;
    CCutBase* m_pCurrent;
};

// The view host's creator of the right pane (page type 10).
CCutBase* CreateRightPanelPage(const PageCreation& creation);
