// CMoveCostDlg: "成本分布设置", the moving cost distribution's day-cost
// algorithm (平均分布 / 三角形分布) and its two lists of N-day cost groups,
// "火焰山" (days before) and "活跃度" (days within), each of at most 10
// groups. Every change goes into the program-wide settings at once and the
// K-line page follows while the dialog is open; adding and deleting also
// save the settings.
#pragma once
#include "controls/KqListBox.h"
#include "controls/PimBaseDialog.h"
#include "controls/PimTabCtrl.h"

struct CostDistributionSettings;

class CMoveCostDlg : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CMoveCostDlg)
public:
    explicit CMoveCostDlg(CWnd* pParent = NULL);

protected:
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);

    // The list of a tab: its slots, its count and the word of its rows.
    struct TabGroups
    {
        long* plSlots;
        long* plCount;
        const char* pszWord;
    };
    bool GroupsOfTab(int nTab, TabGroups& groups);
    void FillGroupList(int nTab);

    afx_msg void OnAdd();
    afx_msg void OnDelete();
    afx_msg void OnEven();
    afx_msg void OnTriangle();
    afx_msg void OnTabChange(NMHDR* pHeader, LRESULT* pResult);
    afx_msg void OnNothing() {}
    DECLARE_MESSAGE_MAP()

    CKqListBox m_groups;
    CPimTabCtrl m_tabs;
    CButton m_hiddenCheck;
    CostDistributionSettings* m_pSettings;
};

// The K-line page of the active page frame's active page view recomputes
// and repaints its cost distribution at its current bar (nothing without
// one).
void RefreshCostDistribution();
