// CSrvManager: the back-office dialog "后台系统管理/操作" (template 10198).
// The page frame's command 32737 would open it, but that command's guard
// never allows it, so only tests make one. Given parent data it runs
// modeless (created and shown at once, deleting itself when its window
// goes). Its commands do nothing; it answers "PIM Comm Data" with 1 and,
// while it lives, is on the list of windows that receive the answers.
#pragma once
#include "controls/PimBaseDialog.h"
#include "pages/CommDataListeners.h"

enum
{
    SRV_COMMAND_PAGE = 32737,   // the page frame's command (behind its guard)
};

class CSrvManager : public CPimBaseDialog, public ICommDataBatchListener
{
    DECLARE_DYNAMIC(CSrvManager)
public:
    // With parent data: created modeless and shown, *ppOwnerRef cleared
    // when the window goes. Without: a modal dialog for DoModal.
    CSrvManager(CWnd* pParent, void* pParentData, CSrvManager** ppOwnerRef = NULL, UINT nTemplateId = 0);
    ~CSrvManager() override;

    BOOL IsModeless() const { return m_bModeless; }
    // The guard of the page frame's command 32737: never.
    static BOOL IsPageCommandAllowed() { return FALSE; }

protected:
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnPlainCommand(UINT nID);
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void* m_pParentData;
    BOOL m_bModeless;

public:
    // The page frames hand it the parts of a received packet together, each
    // as "PIM Comm Data" while it is listed.
    void OnCommDataParts(const CommEventRecord* pParts, int nParts) override
    {
        TakeCommDataParts(this, pParts, nParts);
    }
};
