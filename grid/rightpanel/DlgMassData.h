// CDlgMassData: "大单", the program's one modeless big-order window: the
// big orders of the active page's market in a table of its own, with the
// levels (hundreds of lots) above "应用(&A)" and "关闭". Apply takes valid
// levels (written to the profile, the table asks again) and refuses others
// with the level texts. Keys for other controls go to the table; Enter
// there shows the row's security on the active page view.
#pragma once
#include "controls/PimBaseDialog.h"
#include "grid/rightpanel/MassDialogsRes.h"

class CGridMassData;

class CDlgMassData : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDlgMassData)
public:
    explicit CDlgMassData(CWnd* pParent = NULL);
    ~CDlgMassData() override;

    // Page command 28408: makes the window once (the program-wide pointer
    // goes back to null when the window goes) and shows it; the window.
    static CDlgMassData* ShowMassData(CWnd* pParent);
    // The window while it exists, else null.
    static CDlgMassData* GetInstance();

    CGridMassData* GetGrid() const { return m_pGrid; }

protected:
    virtual BOOL OnInitDialog();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual void OnOK();
    virtual void OnCancel();
    afx_msg void OnApply();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnGridKey(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // The table's place: the client area less 8 pixels a side, its bottom
    // 24 pixels above the begin edit.
    CRect GridRect();
    void ShowLevels();

    CGridMassData* m_pGrid;   // owned
};
