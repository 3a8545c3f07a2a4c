/*
 * Joins the condition page and the stock page into one modal sheet and ties the alarm windows to
 * the page frame. Build hands both pages the same manager, OnInitDialog shows its settings, and
 * OnOK applies the stock list before the conditions. The frame reaches the alarm list and this
 * sheet through the function pointers that InstallAlarmHooks sets.
 */
#include "features/alarm/HQAlarmSetSheet.h"
#include "features/alarm/AlarmFunctions.h"
#include "features/alarm/ConditionAlarmEngine.h"
#include "features/alarm/DlgHQAlarmList.h"
#include "features/alarm/HQAlarmManager.h"
#include "base/RegisteredMessages.h"
#include "pages/AlarmWindowHooks.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"

IMPLEMENT_DYNAMIC(CHQAlarmSetSheet, CKqPropertySheetBase)

BEGIN_MESSAGE_MAP(CHQAlarmSetSheet, CKqPropertySheetBase)
END_MESSAGE_MAP()

namespace {

enum
{
    APPLY_BUTTON = 12321,
    // Index of the stock page, fixed by the order of the AddPage calls in Build.
    STOCK_PAGE = 1,
};

CWnd* CreateAlarmList(CWnd* pParent)
{
    return new CDlgHQAlarmList(pParent);
}

BOOL IsPopupOn()
{
    return g_nAlarmPopup != 0;
}

} // namespace

CHQAlarmSetSheet::CHQAlarmSetSheet(LPCTSTR pszCaption, CWnd* pParent, UINT nSelectPage, CHQAlarmManager* pManager)
    : CKqPropertySheetBase(pszCaption, pParent, nSelectPage), m_pManager(NULL)
{
    Build(pManager);
}

CHQAlarmSetSheet::CHQAlarmSetSheet(UINT nIDCaption, CWnd* pParent, UINT nSelectPage, CHQAlarmManager* pManager)
    : CKqPropertySheetBase(nIDCaption, pParent, nSelectPage), m_pManager(NULL)
{
    Build(pManager);
}

// Shared by both constructors. The pages are members, so the pointers given to AddPage last as
// long as the sheet.
void CHQAlarmSetSheet::Build(CHQAlarmManager* pManager)
{
    m_pManager = pManager;
    m_pageCon.SetManager(pManager);
    m_pageStock.SetManager(pManager);
    AddPage(&m_pageCon);
    AddPage(&m_pageStock);
    // Copied before any window exists; the stock page's OnInitDialog then shows the copy.
    m_pageStock.LoadFromManager();
}

BOOL CHQAlarmSetSheet::OnInitDialog()
{
    BOOL bResult = CKqPropertySheetBase::OnInitDialog();
    if ((GetStyle() & WS_CHILD) == 0)
        CenterWindow();
    // OK and Cancel take the places of Cancel and Apply.
    CWnd* pApply = GetDlgItem(APPLY_BUTTON);
    CWnd* pCancel = GetDlgItem(IDCANCEL);
    CWnd* pOk = GetDlgItem(IDOK);
    if (pApply != NULL && pCancel != NULL && pOk != NULL)
    {
        // Both places are read before anything moves, since Cancel leaves the place that OK takes.
        CRect rcApply, rcCancel;
        pApply->GetWindowRect(&rcApply);
        ScreenToClient(&rcApply);
        pCancel->GetWindowRect(&rcCancel);
        ScreenToClient(&rcCancel);
        pApply->ShowWindow(SW_HIDE);
        pCancel->MoveWindow(&rcApply);
        pCancel->SetWindowText("取消");
        pOk->MoveWindow(&rcCancel);
        pOk->SetWindowText("确定");
    }
    // If this page has no window yet, the values wait in its members until it is created.
    m_pageCon.LoadFromManager();
    SetActivePage(STOCK_PAGE);
    return bResult;
}

BOOL CHQAlarmSetSheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED)
    {
        // Sets the modal result before OnOK ends the run.
        m_nModalResult = IDOK;
        OnOK();
        return TRUE;
    }
    return CKqPropertySheetBase::OnCommand(wParam, lParam);
}

// To be called while the OK command is being handled, because Default() passes on the message of
// the moment.
void CHQAlarmSetSheet::OnOK()
{
    // The condition page's texts are taken while its window lives.
    if (m_pageCon.m_hWnd != NULL)
        m_pageCon.UpdateData(TRUE);
    // The pages apply (the stock page's list reaches the manager) and the
    // modal run ends.
    Default();
    // Comes after the stock page has applied: this call writes the alarm file, which would
    // otherwise hold the old stock list.
    m_pageCon.ApplyToManager();
    // Renewed after the pages applied, so that stocks added here are
    // watched at once.
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (pFrame != NULL && pFrame->m_hWnd != NULL)
        pFrame->SendMessage(g_nMsgCompileData, FRAME_CODE_ALARM_REQUEST, -1);
}

void RunAlarmSettingsSheet(CWnd* pParent, CWnd* pAlarmList)
{
    CDlgHQAlarmList* pList = dynamic_cast<CDlgHQAlarmList*>(pAlarmList);
    // Any other kind of window, or none, has no manager to edit, so no sheet is opened.
    if (pList == NULL)
        return;
    CHQAlarmSetSheet sheet("预警设置", pParent, 0, &pList->GetManager());
    sheet.DoModal();
}

// Must run before the frame uses these pointers.
void InstallAlarmHooks()
{
    g_pfnCreateAlarmList = &CreateAlarmList;
    g_pfnRunAlarmSettings = &RunAlarmSettingsSheet;
    g_pfnIsAlarmPopupOn = &IsPopupOn;
    g_pfnSwitchConditionAlarms = &SwitchConditionAlarms;
}
