// CBlockIncludeDlg: the modeless dialog that lists every block holding one
// security, with each block's number of securities; activating a row opens
// the block's quotes in the active page frame. One instance serves the
// program; Cancel only hides it.
#pragma once
#include "controls/PimBaseDialog.h"
#include "fw/afxcmn.h"

class StockEntry;

class CBlockIncludeDlg : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CBlockIncludeDlg)
public:
    // Creates the window at once (modeless, over the parent) and shows it.
    CBlockIncludeDlg(StockEntry* pStock, CWnd* pParent);
    explicit CBlockIncludeDlg(CWnd* pParent);
    virtual ~CBlockIncludeDlg();

    virtual BOOL OnInitDialog();

    // A non-null security replaces the one shown: 1; null: 0.
    int SetStock(StockEntry* pStock);
    // Caption and rows for the security: 0 without one, else 1.
    int Refresh();
    StockEntry* GetStock() const { return m_pStock; }

    CListCtrl m_list;
    CImageList* m_pImageList;
    StockEntry* m_pStock;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnCancel();
    afx_msg void OnRefreshClicked();
    afx_msg void OnItemActivate(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
