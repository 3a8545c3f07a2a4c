// CSrvUserList: the operator's list of the users connected to a server
// (template 30879, caption "当前服务器用户列表"), a modeless window that
// shows itself centred over its parent from its constructor and deletes
// itself when its window goes. It listens to "PIM Comm Data"; how the list
// is filled and what its commands do is not settled yet: they do nothing
// (their buttons are grey).
#pragma once
#include "controls/PimBaseDialog.h"
#include "fw/afxcmn.h"
#include "pages/CommDataListeners.h"

class CSrvUserList : public CPimBaseDialog, public ICommDataBatchListener
{
    DECLARE_DYNAMIC(CSrvUserList)
public:
    explicit CSrvUserList(CWnd* pParent);
    virtual ~CSrvUserList();

    int GetRecordCount() const { return (int)m_records.GetSize(); }

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void PostNcDestroy();
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    afx_msg void OnCommand1();
    afx_msg void OnSelectionChange();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    CListCtrl m_list;
    CPtrArray m_records;   // heap blocks the dialog owns
    CComboBox m_select;

public:
    // The page frames hand it the parts of a received packet together, each
    // as "PIM Comm Data" while it is listed.
    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override
    {
        TakeCommDataParts(this, pParts, nParts);
    }
};
