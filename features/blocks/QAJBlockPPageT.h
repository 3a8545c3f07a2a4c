// QAJBlockPPageT: the block wizard's second page, "选择股票". The found list
// shows the securities of a market class and market, filtered by a text
// in their code or name; the chosen list is the block's list of securities
// being edited. Items show "code name" and carry the StockEntry pointer.
#pragma once
#include "controls/PimBaseDialog.h"

// Fields of the filter (the field combo's item data).
enum
{
    WIZARD_FILTER_CODE = 0,
    WIZARD_FILTER_NAME = 1,
};

class StockEntry;

class QAJBlockPPageT : public CPimBaseDialog
{
    DECLARE_DYNAMIC(QAJBlockPPageT)
public:
    QAJBlockPPageT();

    virtual BOOL OnInitDialog();

    // Fills the market combo for the class (0: the class combo's one).
    void FillMarkets(WORD wClass = 0);
    // Refills the found list for the market choice, with the filter text
    // when asked for.
    void FillFound(BOOL bFilter);
    // The chosen list becomes the securities of the block.
    void FillChosenFromBlock(LPCSTR lpszBlock);
    // The StockEntry of every chosen item, in list order.
    void GetChosenStocks(CPtrArray& stocks) const;
    // "code name", or the code alone without a name.
    static CString ItemTextOf(const StockEntry* pEntry);

    CButton m_filterButton;
    CComboBox m_classBox;
    CComboBox m_marketBox;
    CComboBox m_fieldBox;
    CEdit m_filterEdit;
    CListBox m_chosenList;
    CListBox m_foundList;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK() {}
    virtual void OnCancel() {}
    void ListMarket(WORD wMarketType, const CString& strFilter, int nField);
    // Appends the item unless an entry beginning with its text is there;
    // the index of the entry.
    static int AppendOnce(CListBox& list, const CString& strText, DWORD_PTR dwData);
    static void MoveCurrent(CListBox& from, CListBox& to);
    static void MoveAll(CListBox& from, CListBox& to);
    void SwapChosen(int nOffset);

    afx_msg void OnApplyFilter();
    afx_msg void OnFilterChanged();
    afx_msg void OnClassChanged();
    afx_msg void OnMarketChanged();
    afx_msg void OnAdd();
    afx_msg void OnAddAll();
    afx_msg void OnRemove();
    afx_msg void OnRemoveAll();
    afx_msg void OnUp();
    afx_msg void OnDown();
    DECLARE_MESSAGE_MAP()
};
