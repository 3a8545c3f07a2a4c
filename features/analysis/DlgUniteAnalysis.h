// CDlgUniteAnalysis: the modeless window "联动分析" (template 7010). One
// row per company of Setting\UniteAnalyseStock.ini (sections "0", "1" ...,
// keys A-/B-/H-Type and -Code) with its A, B and H shares side by side:
// names, latest prices, each kind's share of the total capital, the A/B
// and A/H price ratios (plain, no exchange rate) and the total capital.
// The column set is kept in Setting\UniteAnalyseColName.def. The first
// 29809 makes the one window of the process; closing hides it and later
// commands show the same list. One real-time request (0x0201) at opening
// brings the prices; a header click sorts by that column's text; a double
// click opens the row's first share in a page frame.
#pragma once
#include "controls/IconListCtrl.h"
#include "controls/PimBaseDialog.h"
#include "fw/afxcoll.h"
#include "pages/CommDataListeners.h"

struct UniteColumnDef;
struct UniteRow;
struct UniteStockGroup;
struct StockKey;
class StockEntry;

class CDlgUniteAnalysis : public CPimBaseDialog, public ICommDataBatchListener
{
    DECLARE_DYNAMIC(CDlgUniteAnalysis)
public:
    explicit CDlgUniteAnalysis(CWnd* pParent);
    virtual ~CDlgUniteAnalysis();

    // 29809: makes the window on first use, else shows it again.
    static void Open(CWnd* pFrame);
    static CDlgUniteAnalysis* GetInstance();

    virtual BOOL OnInitDialog();

    // A complete answer; only the one of the window's request is taken.
    void OnQuoteAnswer(const BYTE* pPacket, long lBytes);
    // Deletes groups, columns and rows.
    void ReleaseData();

    CPtrArray m_groups;    // UniteStockGroup*
    CPtrArray m_columns;   // UniteColumnDef*
    CPtrArray m_rows;      // UniteRow*
    int* m_pCurrentColumn;
    CString m_strStockFile;
    CString m_strColumnFile;
    BYTE m_nSortColumn;
    int m_nSortAscending;
    CIconListCtrl m_list;
    short m_nRequestSerial;

    UniteStockGroup* GetGroup(int i) const { return (UniteStockGroup*)m_groups[i]; }
    UniteColumnDef* GetColumn(int i) const { return (UniteColumnDef*)m_columns[i]; }
    UniteRow* GetRow(int i) const { return (UniteRow*)m_rows[i]; }

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void PostNcDestroy();
    virtual void OnCancel();

    void LoadStockGroups();
    // The shares of the section into the group; false when it names none.
    bool ReadStockGroup(LPCSTR lpszSection, UniteStockGroup& group, bool& bFileMissing);
    void SaveColumns();
    void LoadColumns();
    void RebuildListColumns();
    void RequestQuotes();
    void FillColumn(int nColumn);
    void FillListRows();
    // The shown cells of the column in every list item.
    void ShowColumn(int nColumn);
    void AppendColumn(UniteColumnDef* pDef);
    void ReplaceColumn(UniteColumnDef* pDef, int nIndex);
    void RemoveColumn(int nIndex);
    // The newest price of the share, 0 when none arrived.
    long PriceOf(const StockEntry* pEntry) const;

    afx_msg void OnColumnCommand(UINT nID);
    afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    // The newest prices of the answer, by share (market type and code).
    CMapStringToPtr m_prices;
    static CString PriceKey(const StockKey& key);

public:
    // The page frames hand it the parts of a received packet together, each
    // as "PIM Comm Data" while it is listed.
    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override
    {
        TakeCommDataParts(this, pParts, nParts);
    }
};
