// CKqDlgZiXunSetting: "资讯配置", the information providers: the user ticks
// the providers (sections of Setting\infopath.ini) whose information he
// reads and picks the current one. Ticks are kept in the profile section
// "资讯商配置" under the provider's name (1 when never stored).
#pragma once
#include "controls/PimBaseDialog.h"
#include "fw/CheckListBox.h"
#include "fw/ComboBox.h"

enum
{
    IDD_INFO_PROVIDERS = 10118,
    IDC_INFO_PROVIDER_LIST = 10281,
    IDC_INFO_PROVIDER_BOX = 10282,
};

class CKqDlgZiXunSetting : public CPimBaseDialog
{
public:
    explicit CKqDlgZiXunSetting(CWnd* pParent = NULL);

    CCheckListBox m_providers;
    CComboBox m_current;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
};

// Runs the dialog modally: 1 when it was closed with OK.
int RunInfoProviderSettings(CWnd* pParent);
