// QajDlgSrvCondition: the modeless window "系统选股" (template 30866), stock
// picking by conditions the quote server evaluates. Setting\condition.ini
// names the conditions: each section is a group (a tab; "说明" is none),
// its keys the group's conditions, their values the descriptions. Picking a
// condition shows its description and asks the server (0x0408) for the
// stocks that meet it; the answer fills the result list (代码, 名称), whose
// 现价, 开盘 and 涨幅 come from one real-time request (0x0201) and change
// with the server's pushed quotes (0x0A02). 走势 and 技术 show the chosen
// stock's pages; a double click opens it in a page frame.
//
// The result list holds no items of its own (an owner-data list): the
// window keeps the rows, each with its stock entry (the item data) and its
// five texts, and the list asks for what it shows. Thousands of hits fill
// it in one step.
#pragma once
#include "base/KeyBitsHash.h"
#include "controls/PimBaseDialog.h"
#include "controls/PimListCtrlBase.h"
#include "controls/PimTabCtrl.h"
#include "fw/afxcoll.h"
#include <unordered_map>
#include <vector>
#include "pages/CommDataListeners.h"

class StockEntry;
struct StockKey;

class QajDlgSrvCondition : public CPimBaseDialog, public ICommDataBatchListener
{
    DECLARE_DYNAMIC(QajDlgSrvCondition)
public:
    // With an owner variable the window is made modeless and shown at once;
    // the variable holds it until its window is gone.
    QajDlgSrvCondition(CWnd* pParent, QajDlgSrvCondition** ppOwner);
    virtual ~QajDlgSrvCondition();

    // The condition's request (0x0408) through the active page frame; the
    // requester field carries lRequester. Nothing without a page frame.
    static void SendConditionRequest(CString strCondition, DWORD dwRequester);

    virtual BOOL OnInitDialog();

    // Answers of "PIM Comm Data" (also reachable for tests): only complete
    // answers of the last request cycle; 0x0A02 pushes, and this window's
    // 0x0408 and 0x0201 answers. lBytes is what arrived.
    void TakeAnswer(const BYTE* pPacket, long lBytes);

    CPimListCtrlBase m_results;
    CListCtrl m_conditions;
    CPimTabCtrl m_groups;
    CString m_strDescription;
    int m_bDescriptionShown;
    int m_nRealTimeSerial;
    CPtrArray m_resultStocks;

    struct ResultRow
    {
        StockEntry* pEntry;
        char aszText[5][32];
    };
    std::vector<ResultRow> m_rows;
    // The rows of the list (the item data), in order.
    int GetResultCount() const { return (int)m_rows.size(); }
    StockEntry* GetResultStock(int nRow) const;
    CString GetResultText(int nRow, int nSubItem) const;
    // The first index in m_resultStocks of each security (CodeIdentity).
    std::unordered_map<unsigned long long, int, KeyBitsHash> m_resultIndex;

    // Market type and code (letters in upper case, nothing after its end)
    // as one number: equal for the keys IsSameCode takes for the same.
    static unsigned long long CodeIdentity(const StockKey& key);

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    virtual void OnCancel();

    CString ConditionFile() const;
    void FillGroups();
    void ClearResults();
    void SetResultText(int nRow, int nSubItem, LPCSTR lpszText);
    void FillResults(const BYTE* pAnswer, long lBytes);
    void RequestResultQuotes();
    void ApplyRealTimeQuotes(const BYTE* pAnswer, long lBytes);
    void ApplyPushedQuotes(const BYTE* pAnswer, long lBytes);
    // The result entry of the key and its list item; null when none.
    StockEntry* FindResultByKey(const StockKey& key, int& nIndex) const;
    void ShowPrice(int nItem, StockEntry* pEntry, const StockKey& key, int nSubItem, long lPrice);
    void ShowRise(int nItem, StockEntry* pEntry, const StockKey& key, long lPrice);
    StockEntry* SelectedStock();
    void Layout();

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnGroupChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnConditionChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnExplain();
    afx_msg void OnNothing();
    afx_msg void OnCloseButton();
    afx_msg void OnTrend();
    afx_msg void OnTech();
    afx_msg LRESULT OnListNotify(WPARAM wParam, LPARAM lParam);
    afx_msg void OnGetResultInfo(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void OnGroupChange();

public:
    // The page frames hand it the parts of a received packet together, each
    // as "PIM Comm Data" while it is listed.
    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override
    {
        TakeCommDataParts(this, pParts, nParts);
    }
};
