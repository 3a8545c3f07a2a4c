// CInfoModuleBaseTable: the report grid of the information module's
// comparison tabs. It builds no data requests of its own, shows the
// security of the page that owns it, takes that page's context menu (467)
// and carries the program-wide last finance formula ("UserData"
// "LastFinFormula") between runs.
#pragma once
#include "grid/KqGridTable.h"

class CViewCutPage;

// The name of the last finance formula (empty until read or chosen).
extern CString g_LastFinFormula;

enum
{
    INFO_TABLE_CONTEXT_MENU = 467,
    INFO_TABLE_QUERY_ANSWER = 26190,
    INFO_TABLE_DBLCLK_FLAGS = 116,
};

class CInfoModuleBaseTable : public CKqGridTable
{
    DECLARE_DYNCREATE(CInfoModuleBaseTable)
public:
    CInfoModuleBaseTable();
    ~CInfoModuleBaseTable() override;

    // A dropped formula: 1 when applied (the table's own answer), else 0.
    virtual int ApplyFormula(void* pFormula, int nA, int nB);
    // The drop of the grid's "Compile Drag Data": codes 4098-4100 take a
    // formula whose style has 0x10 in its top byte, or none (1); another
    // formula answers 0; other codes 1.
    int OnFormulaDrop(WPARAM nCode, LPARAM lFormula);

    void SetOwnerPage(CViewCutPage* pPage) { m_pOwnerPage = pPage; }
    CViewCutPage* GetOwnerPage() const { return m_pOwnerPage; }
    void SetTableTitle(LPCSTR lpszTitle) { m_strTitle = lpszTitle; }
    CString GetTableTitle() override;

    BYTE* MakeRequest(int* pSecond, BYTE cIndex, short& nLength, int nInfoFlag, CPtrArray* pOutStocks,
                      CPtrArray* pPackets, CDWordArray* pLengths) override;
    StockEntry* GetCurStock() override;
    void ShowColumnMenu(LPCSTR, int, int) override {}
    int InitColumns(LPCSTR lpszColumnSet) override;
    // The column identifiers of the table, in order (none: the catalogue's).
    virtual int GetColumnIds(const WORD** ppIds);

protected:
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnContextMenu(CWnd*, CPoint) {}
    afx_msg LRESULT OnCompileDragData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void* m_pDataBlock;
    CViewCutPage* m_pOwnerPage;
    CString m_strTitle;
};
