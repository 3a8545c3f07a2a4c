// CGridRightBase: the grid of a small table of the right-hand panel: the
// panel's font and lines, no scroll bars and no column sets, keys + and -
// and double clicks go to the panel window, the security is the panel's.
#pragma once
#include "grid/KqGridTable.h"
#include "pages/CommDataListeners.h"

class CDefRightBase;

enum
{
    RIGHT_GRID_FONT_ITEM = 2023,          // 右边小图表格字体
    RIGHT_GRID_LINE_STYLE = 0x80001,
};

// A grid of the panel that listens for answers takes the parts of a packet
// together (AddCommDataListener(this, this)), each as "PIM Comm Data".
class CGridRightBase : public CKqGridTable, public ICommDataBatchListener
{
    DECLARE_DYNCREATE(CGridRightBase)
public:
    CGridRightBase();
    ~CGridRightBase() override;

    CFont* GetGridFont(int nKind) override;
    DWORD GetGridLineStyle(void* pOptionOwner = NULL) override;
    BOOL ShowVertScrollBar() override { return FALSE; }
    BOOL ShowHorzScrollBar() override { return FALSE; }
    BOOL HasColumnSets() override { return FALSE; }
    CString GetTableTitle() override { return CString(); }
    // The panel's security (null without a panel).
    StockEntry* GetCurStock() override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override
    {
        TakeCommDataParts(this, pParts, nParts);
    }

    // The panel window the grid sits in, or null.
    CDefRightBase* GetPanel() const;
};
