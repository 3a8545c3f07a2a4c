// CSelectResultDlg: "选股结果" (template 10009), a modeless dialog that lists
// the hits of a stock selection in a result grid, with 加入到板块... to put
// them into a block. Enter opens the stock of the grid's current row; Esc
// does not close it. The owner keeps the dialog in its variable, which the
// dialog clears when it goes. Nothing in the program opens one yet.
#pragma once
#include "controls/PimBaseDialog.h"
#include "controls/PimEdit.h"

class CGridSelectStockResult;

class CSelectResultDlg : public CPimBaseDialog
{
public:
    // Creates the window at once, a modeless dialog of the parent; the
    // owner's variable (may be null) holds it while it is open.
    CSelectResultDlg(CWnd* pParent, CSelectResultDlg** ppOwnerVariable);

    // The result grid, null before initialisation and after closing.
    CGridSelectStockResult* GetGrid() const { return m_pGrid; }

    virtual BOOL PreTranslateMessage(MSG* pMsg);

protected:
    CPimEdit m_note;
    CSelectResultDlg** m_ppOwnerVariable;
    CGridSelectStockResult* m_pGrid;

    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void LayOut();

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnAddToBlock();
    DECLARE_MESSAGE_MAP()
};
