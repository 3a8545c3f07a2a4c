// CHQAlarmSetSheet: the modal "预警设置" sheet over the alarm manager: the
// condition page and the stock page. The manager changes only on "确定",
// and the alarm file is written then.
#pragma once
#include "controls/KqPropertySheetBase.h"
#include "features/alarm/HQAlarmSetPageCon.h"
#include "features/alarm/HQAlarmSetPageStock.h"

class CHQAlarmSetSheet : public CKqPropertySheetBase
{
    DECLARE_DYNAMIC(CHQAlarmSetSheet)
public:
    CHQAlarmSetSheet(LPCTSTR pszCaption, CWnd* pParent, UINT nSelectPage, CHQAlarmManager* pManager);
    CHQAlarmSetSheet(UINT nIDCaption, CWnd* pParent, UINT nSelectPage, CHQAlarmManager* pManager);

    virtual BOOL OnInitDialog();

    CHQAlarmSetPageStock m_pageStock;
    CHQAlarmSetPageCon m_pageCon;
    CHQAlarmManager* m_pManager;

protected:
    void Build(CHQAlarmManager* pManager);
    // "确定" is the sheet's own: the active page's dialog map would take
    // the command first and the sheet would never end.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    afx_msg void OnOK();
    DECLARE_MESSAGE_MAP()
};

// Runs the sheet modally with the caption "预警设置" over the manager of
// the alarm list window (a CDlgHQAlarmList).
void RunAlarmSettingsSheet(CWnd* pParent, CWnd* pAlarmList);
// Fills the page frame's alarm hooks (list window, sheet, popup switch).
void InstallAlarmHooks();
