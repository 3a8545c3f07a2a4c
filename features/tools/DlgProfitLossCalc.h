// CDlgProfitLossCalc: "浮动盈亏计算器" (command 30059, modal): trades per
// security with their average prices, the realised profit after tax, the
// floating profit at the current price asked of the quote server, the
// funds, and history files (*.ykh).
#pragma once
#include "controls/PimBaseDialog.h"
#include "features/tools/ProfitLossBook.h"
#include "fw/afxcmn.h"
#include "fw/afxcoll.h"
#include "pages/CommDataListeners.h"

class StockEntry;

class CDlgProfitLossCalc : public CPimBaseDialog, public ICommDataBatchListener
{
public:
    explicit CDlgProfitLossCalc(CWnd* pParent = NULL);
    virtual ~CDlgProfitLossCalc();

    ProfitLossBook m_book;
    CComboBox m_stocks;
    CListCtrl m_list;
    CString m_strAmount;
    CString m_strTaxText;
    CString m_strResult;
    CString m_strFileName;
    float m_fPrice;
    int m_nQuantity;
    int m_nDirection;
    double m_dTotal, m_dRemaining;
    StockKey m_currentKey;
    CArray<StockKey, const StockKey&> m_keys;

    // The security chosen (the keyboard wizard's answer): in the combo and
    // selected.
    void AddStock(const StockEntry* pEntry);
    // Loads and saves a history file by its path; FALSE after "打开文档有误!"
    // (loading) or when the file cannot be written.
    BOOL LoadFile(LPCSTR lpszPath);
    BOOL SaveFile(LPCSTR lpszPath);
    // 30059: the modal calculator.
    static void Run(CWnd* pFrame);

protected:
    HICON m_hIcon;
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    void Trade(BOOL bCorrection);
    void RebuildList();
    void SetLine(int nLine, const ProfitLossRow& row);
    void SendQuoteRequest(const std::vector<StockKey>& keys);
    void SetCaptionFromItem(int nItem);
    void ShowFunds();
    afx_msg void OnLoad();
    afx_msg void OnSave();
    afx_msg void OnSaveAs();
    afx_msg void OnAddFunds();
    afx_msg void OnTax();
    afx_msg void OnChoose();
    afx_msg void OnCalculate();
    afx_msg void OnAdd();
    afx_msg void OnCorrect();
    afx_msg void OnClear();
    afx_msg void OnExit();
    afx_msg void OnStockChosen();
    afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListKey(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnDragData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

public:
    // The page frames hand it the parts of a received packet together, each
    // as "PIM Comm Data" while it is listed.
    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override
    {
        TakeCommDataParts(this, pParts, nParts);
    }
};
