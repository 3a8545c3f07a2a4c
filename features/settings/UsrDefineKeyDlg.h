// CUsrDefineKeyDlg: the settings page "自定义键盘" on which the user gives
// menu commands hot keys of his own (the user key table), kept as named
// templates. It is made like the sheet's pages, but no sheet holds it yet.
// While it is open the user keys are disabled.
#pragma once
#include "controls/KqPropertyPageBase.h"
#include "features/settings/UserKeyTable.h"

// A menu group of the page: its menu resource and name.
struct UserKeyGroup
{
    UINT nMenuId;
    const char* pszName;
};

class CUsrDefineKeyDlg : public CKqPropertyPageBase
{
    DECLARE_DYNCREATE(CUsrDefineKeyDlg)
public:
    CUsrDefineKeyDlg();

    virtual BOOL OnInitDialog();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // The sheet's OK: the table saved under the current template, which the
    // profile then names; the keys enabled again.
    virtual void OnOK();
    // The sheet's Cancel: the template named at opening loaded again.
    virtual void OnCancel();

    // "group．sub-menu．item" of the first group whose menu holds the
    // command (groups whose menu is missing are passed over); empty when
    // none does.
    static CString CommandPath(UINT nCommand);
    static const UserKeyGroup* GetGroups(int& nCount);

    CString m_strOpeningTemplate;
    CString m_strTemplate;
    UserKeyRecord m_record;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    void ShowGroup();
    void ShowSelectedCommand();
    void ClearRecordAndEdits();
    int SelectedCommand() const;
    void EnableDeleteTemplate();

    afx_msg void OnTemplateChanged();
    afx_msg void OnGroupChanged();
    afx_msg void OnCommandChanged();
    afx_msg void OnKeyChanged();
    afx_msg void OnAddKey();
    afx_msg void OnDeleteKey();
    afx_msg void OnSaveAs();
    afx_msg void OnDeleteTemplate();
    afx_msg void OnClearTemplate();
    DECLARE_MESSAGE_MAP()
};
