// CFyxQZReportDlg: the modeless "港股期权" dialog: the option series of one
// Hong Kong underlying in a call/put table (calls left, the strike in the
// middle, puts right) for one contract month, in one of six column sets.
// The underlyings are the index-option securities (market type 0x2300) or
// the first 20 stock-option securities (0x2200) and those chosen later.
// Option rows come only through TakeRowBlock: no request for them exists,
// so in the running program the table shows its headers only.
#pragma once
#include "controls/PimBaseDialog.h"
#include "controls/ColorListCtrl.h"
#include "features/hongkong/OptionRowTable.h"
#include "base/StockKey.h"
#include "fw/ImageList.h"

class StockEntry;

enum
{
    OPTION_CATEGORY_INDEX = 0,
    OPTION_CATEGORY_STOCK = 1,
    OPTION_COLUMN_SETS = 6,
    OPTION_TABLE_COLUMNS = 15,
    OPTION_MAX_STOCK_UNDERLYINGS = 20,
};

#define OPTION_NOT_HONG_KONG "请选择港股市场"

class CFyxQZReportDlg : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CFyxQZReportDlg)
public:
    // Creates the window at once (modeless); the variable, when given, holds
    // the dialog until its window is gone.
    CFyxQZReportDlg(CFyxQZReportDlg** ppOwnerVariable, CWnd* pParent);
    virtual ~CFyxQZReportDlg();

    // The page frame's command: the one dialog gets the focus, or it is
    // made, centred on the frame and shown.
    static CFyxQZReportDlg* Open(CWnd* pFrame);
    static CFyxQZReportDlg* GetInstance();

    virtual BOOL OnInitDialog();
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    // A new set of option rows (83 bytes each); combo 1008 lists their months.
    void TakeRowBlock(const BYTE* pBlock, int nLength);
    // The table for the column set with the rows of the month chosen in 1008.
    void ShowTable(int nSet);
    // The underlying chosen (see the category rules); its market type
    // tells an index option from a stock option.
    void ChooseUnderlying(StockEntry* pEntry, WORD wMarketType);

    BYTE GetCategory() const { return m_byCategory; }
    const CPtrArray& GetStockUnderlyings() const { return m_stockOptions; }
    const CPtrArray& GetIndexUnderlyings() const { return m_indexOptions; }
    const OptionRowTable& GetRows() const { return m_rows; }
    CColorListCtrl& GetTable() { return m_list; }

    // The header texts of a column set, columns 0 to 14.
    static CString ColumnHeading(int nSet, int nColumn);
    // The width a column set gives a column (50 unless widened).
    static int ColumnWidth(int nSet, int nColumn);

protected:
    CFyxQZReportDlg** m_ppVariable;
    BYTE m_byCategory;
    StockKey m_wizardKey;
    CPtrArray m_stockOptions;
    CPtrArray m_indexOptions;
    OptionRowTable m_rows;
    CColorListCtrl m_list;
    CImageList m_images;

    virtual void OnOK();
    virtual void OnCancel();
    virtual void PostNcDestroy();

    CComboBox* Combo(int nId) { return (CComboBox*)GetDlgItem(nId); }
    void FillUnderlyings();
    static CString ItemText(const StockEntry* pEntry);
    void Layout();

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnShowPressed();
    afx_msg void OnCategory();
    afx_msg void OnSelectStock();
    afx_msg void OnTableScrolled(NMHDR* pNotify, LRESULT* pResult);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg LRESULT OnWizardChoice(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
