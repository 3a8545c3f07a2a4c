// CStock2HKDlg: the modeless window "HA股价差比较" (template 10272). Each
// line of Setting\HACompare.txt ("A code,H code[,...]") whose two codes the
// stock tables hold is one row: the codes, the company (the A share's
// name), both latest prices and their difference, in the price and in
// percent of the A price. Prices are compared as quoted: no exchange rate.
// 800 ms after opening, one batch asks for the A and then the H prices
// (0x0201) with the index strip's 0x0A02 requests, which carry the pairs
// (AHCompareStockList): the server's pushes then keep the rows current. A
// double click on an A or H code opens that share's page.
#pragma once
#include "controls/PimBaseDialog.h"
#include "controls/PimListCtrlBase.h"
#include "fw/afxcoll.h"
#include "pages/CommDataListeners.h"

struct HACompareItem;
class StockEntry;
struct StockKey;

class CStock2HKDlg : public CPimBaseDialog, public ICommDataBatchListener
{
    DECLARE_DYNAMIC(CStock2HKDlg)
public:
    // Made modeless, centred on the parent and shown at once; *ppOwner holds
    // it until its window is gone.
    CStock2HKDlg(CWnd* pParent, CStock2HKDlg** ppOwner);
    virtual ~CStock2HKDlg();

    // 28792: opens the one window unless it is open.
    static void Open(CWnd* pFrame);
    static CStock2HKDlg* GetOpen();

    virtual BOOL OnInitDialog();

    // An answer as "PIM Comm Data" hands it on: lBytes arrived.
    void TakeAnswer(const BYTE* pPacket, long lBytes);
    // The price requests (the timer's work).
    void RequestPrices();

    int GetPairCount() const { return (int)m_items.GetSize(); }
    HACompareItem* GetPair(int i) const { return (HACompareItem*)m_items[i]; }

    CStock2HKDlg** m_ppOwner;
    CPtrArray m_items;
    CPimListCtrlBase m_list;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    virtual void OnCancel();

    void LoadPairs();
    // kind 0: the H shares, 1: the A shares; null (length 0) without pairs.
    BYTE* BuildPriceRequest(int nKind, BYTE cSerial, int& nLength);
    void ApplyRealTimeAnswer(const BYTE* pAnswer, long lBytes);
    void ApplyPushedAnswer(const BYTE* pAnswer, long lBytes);
    void ApplyPrice(const StockKey& key, long lPrice);
    void UpdateDifferences();
    HACompareItem* FindItemByKey(const StockKey& key, StockEntry*& pEntry, bool& bAShare) const;

    afx_msg LRESULT OnPriceData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnListDblClk(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

public:
    // The page frames hand it the parts of a received packet together, each
    // as "PIM Comm Data" while it is listed.
    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override
    {
        TakeCommDataParts(this, pParts, nParts);
    }
};
