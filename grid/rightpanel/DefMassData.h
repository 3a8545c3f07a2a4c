// CDefMassData: the panel window of the big-order table (单, 40033): a
// settings button ("大单级别设置") and the caption " >= 400手 < 800手的大单"
// above the table; Up and Down page the table, the page keys and F1/F2/F5
// go to the page.
#pragma once
#include "grid/rightpanel/DefRightBase.h"

class CPimButton;

enum
{
    MASS_CAPTION_HEIGHT = 14,
};

class CDefMassData : public CDefRightBase
{
    DECLARE_DYNCREATE(CDefMassData)
public:
    CDefMassData();
    ~CDefMassData() override;
    void DestroyGrid() override;
    CKqGridTable* CreateGrid() override;
    LRESULT OnParentMsg(WPARAM wParam, LPARAM lParam) override;
    void LayoutGrid(const RECT& rect) override;
    void DrawPanel(CDC* pDC, const RECT& rect) override;
    // The caption of the grid's levels.
    CString GetCaption() const;
    CPimButton* GetSettingsButton() const { return m_pSettings; }
    // The level dialog on a copy of the grid's levels; on OK the grid takes
    // them (and the profile), asks again and the panel repaints. The
    // dialog's answer.
    INT_PTR EditLevels();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnLevelCommand(UINT nID);
    DECLARE_MESSAGE_MAP()

    CPimButton* m_pSettings;   // owned
};
