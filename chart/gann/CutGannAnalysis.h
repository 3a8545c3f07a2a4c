// CCutGannAnalysis: the Gann analysis page. It shows one Gann tool (square
// for sub-kind 'p', hexagon for 'q') over the whole page for the view's
// security, starting at its price; both tools may live as children of the
// page, each keeping its parameters and marks. Mouse and keys go to the
// tool shown; its tip goes to the page view.
#pragma once
#include "base/StockInfoRecord.h"
#include "chart/objects/CutBase.h"
#include "chart/viewhost/PageFactory.h"
#include "pages/TipPrompt.h"

class CDrawGannBase;

#pragma pack(push, 1)
class CCutGannAnalysis : public CCutBase, public CChartPageOps
{
    DECLARE_DYNCREATE(CCutGannAnalysis)
public:
    CCutGannAnalysis();
    explicit CCutGannAnalysis(const PageCreation& creation);
    virtual ~CCutGannAnalysis();

    virtual void RemoveAll();
    virtual int SetRect(const RECT* pRect, CKqView* pNotifyTarget);
    virtual int TrackDrag(int nA, int x, int y, int nB);
    virtual int OnMouseMove(int nA, int x, int y, int nB);
    virtual int OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags, CKqView* pViewHost);
    virtual int ChangeStock(StockEntry* pEntry);
    virtual int OnPageCommand(UINT nId);
    virtual int IsPageCommandEnabled(UINT nId);
    // The menu of the tool shown, -1 without one.
    virtual int TrackPopupMenu(int) { return GetMenuId(); }

    // CChartPageOps
    virtual void ChangePeriod(int, StockEntry*, CKqView*, int) {}
    virtual void TakeStockInfo(const StockInfoRecord* pRecord) { SetStockInfo(pRecord); }
    virtual void ClearRequestMode() {}
    virtual int CreateTool(StockEntry* pEntry);

    void SetStockInfo(const StockInfoRecord* pRecord);
    CDrawGannBase* GetTool() const { return m_pTool; }
    int GetSubKind() const { return (BYTE)m_stockInfo.lKindWord; }
    // Forwarders to the tool shown (defaults without one).
    int OpenParamDialog();
    int OnDoubleClick(POINT point);
    int OnButtonUp();
    int GetMenuId();
    // The tool fills the tip for the point and the page view shows it
    // (30010); the view's answer, else 0.
    int ShowTipAt(POINT point);
    const TipPrompt& GetTip() const { return m_tip; }

public:
    TipPrompt m_tip;
    CDrawGannBase* m_pTool;
    StockInfoRecord m_stockInfo;
};
#pragma pack(pop)

enum
{
    GANN_SUBKIND_SQUARE = 'p',
    GANN_SUBKIND_HEXAGON = 'q',
    GANN_COMMAND_PARAMS = 30080,
    GANN_NOTIFY_TIP = 30010,
};

CCutBase* CreateGannPage(const PageCreation& creation);
