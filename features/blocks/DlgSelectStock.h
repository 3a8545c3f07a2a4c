// CDlgSelectStock: the "选择股票" dialog through which the user picks
// securities from the market categories and the blocks: one security,
// several, or a whole range (a category or a block). The caller sets the
// mode word and, by mode, the result record, the result array and the
// market filter before DoModal; overlay and switch choices are sent to the
// active page while the dialog runs.
#pragma once
#include "controls/PimBaseDialog.h"
#include "controls/PimListCtrlBase.h"
#include "controls/PimTabCtrl.h"
#include "base/StockInfoRecord.h"

class StockEntry;

// Mode words (the caller sets one result bit).
enum : WORD
{
    SELECTSTOCK_MODE_OVERLAY = 0x0100,  // overlay the chosen security on the active chart
    SELECTSTOCK_MODE_SWITCH = 0x0200,   // switch the active page to it
    SELECTSTOCK_MODE_ONE = 0x0800,      // its key into the result record, then IDOK
    SELECTSTOCK_MODE_RANGE = 0x1000,    // a category or block into the result record
    SELECTSTOCK_MODE_SEVERAL = 0x2000,  // the selected securities into the result array
};

// The tabs of the dialog outside range mode.
enum
{
    SELECTSTOCK_TAB_MARKETS = 0,
    SELECTSTOCK_TAB_SYSTEM_BLOCKS = 1,
    SELECTSTOCK_TAB_USER_BLOCKS = 2,
    SELECTSTOCK_TAB_OVERLAY_INDEX = 3,
};

// The overlay request sent to the active page view with WM_USER+101 and
// wParam 0x20000.
struct OverlayStockRequest
{
    long lCommand;         // 13
    CWnd* pView;
    StockEntry* pStock;
};
const UINT WM_OVERLAY_STOCK = WM_USER + 101;
const WPARAM OVERLAY_STOCK_FLAG = 0x20000;
const long OVERLAY_STOCK_COMMAND = 13;
const WORD BLOCK_RANGE_MARKET_TYPE = 0x1401;
#define OVERLAY_INDEX_TEXT "叠加大盘"

class CDlgSelectStock : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDlgSelectStock)
public:
    explicit CDlgSelectStock(CWnd* pParent);
    virtual ~CDlgSelectStock();

    virtual BOOL OnInitDialog();
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    // Does with the security what the mode asks; null does nothing.
    void ApplyStock(StockEntry* pEntry);

    CPimListCtrlBase m_stockList;
    CPimListCtrlBase m_categoryList;
    CPimTabCtrl m_tabs;
    WORD m_wMode;
    StockInfoRecord* m_pRecord;
    short m_nMarketFilter;
    CPtrArray* m_pResultArray;
    CStringArray m_blockCategories;
    CTreeCtrl m_tree;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();

    bool IsRangeMode() const { return (m_wMode & SELECTSTOCK_MODE_RANGE) != 0; }
    bool FilterAllowsBlocks() const;
    void BuildBlockTree();
    void FillRangeList();
    void AddMarketCategories(const WORD* pExcluded, int nExcluded);
    void AddBlockNames(int nKind);
    void ShowTab(int nTab);
    void SelectFirstCategory();
    void FillStocksOfBlock(const CString& strBlock);
    void FillStocksOfMarket(WORD wMarketType);
    void FillOverlayIndexes();
    void UpdateOkButton();
    void Layout();

    afx_msg void OnTabChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnListNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCompileDragData(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    CImageList m_treeImages;
    bool m_bOverlayTab;
};
