// Dialogs of the dialog-base tests.
#pragma once
#include "controls/ControlsTest.h"
#include "controls/PimBaseDialog.h"
#include "controls/PimShadeButton.h"
#include "DialogTestRes.h"

#include <vector>

// Template 309, recording the commands it gets and the saving exchanges.
class CHelpTestDialog : public CPimBaseDialog
{
public:
    CHelpTestDialog() : CPimBaseDialog(IDD_HELP_TEST) {}
    virtual ~CHelpTestDialog() { ++s_nDeleted; }

    std::vector<UINT> m_commands;
    int m_nSaves = 0;
    bool m_bFailExchange = false;
    static int s_nDeleted;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        m_commands.push_back(LOWORD(wParam));
        return CPimBaseDialog::OnCommand(wParam, lParam);
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        if (pDX->m_bSaveAndValidate)
        {
            ++m_nSaves;
            if (m_bFailExchange)
                pDX->Fail();
        }
    }
};

// Template 309 with a nested child dialog and a button bound to a plain
// CButton member.
class COuterTestDialog : public CPimBaseDialog
{
public:
    COuterTestDialog() : CPimBaseDialog(IDD_HELP_TEST) {}

    CPimBaseDialog m_child;
    CButton m_bound;

protected:
    BOOL OnInitDialog() override
    {
        m_child.Create(IDD_CHILD_TEST, this);
        return CPimBaseDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        CPimBaseDialog::DoDataExchange(pDX);
        DDX_ControlEx(pDX, IDC_BOUND, m_bound);
    }
};
