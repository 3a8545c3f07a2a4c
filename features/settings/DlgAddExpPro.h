// CDlgAddExpPro: the page "外部程序": up to 11 outside programs started from
// the tools menu, each with its menu title, command line, parameters,
// identifier and start folder. OK stores them in list order under the
// command keys "28902".. of section "外部程序" (where the tools menu and
// its commands find them) and under their titles in "外部委托设置".
#pragma once
#include "controls/KqPropertyPageBase.h"

class ExternalProgramItem;

class CDlgAddExpPro : public CKqPropertyPageBase
{
    DECLARE_DYNAMIC(CDlgAddExpPro)
public:
    enum { MAX_PROGRAMS = 11 };

    explicit CDlgAddExpPro(CWnd* pOwner);
    virtual ~CDlgAddExpPro();

    // A path chosen in the browse dialog, taken into the selected entry.
    void TakeChosenPath(LPCSTR lpszPath);
    // The entries in list order into the profile.
    void SaveEntries();

    CString m_strTitle;
    CString m_strCommandLine;
    CString m_strStartFolder;
    CString m_strParameters;
    CString m_strIdentifier;

    virtual BOOL DestroyWindow();
    virtual BOOL OnInitDialog();
    virtual void OnOK();

protected:
    bool m_bRefreshing;

    virtual void DoDataExchange(CDataExchange* pDX);
    CListBox* List() { return (CListBox*)GetDlgItem(10140); }
    ExternalProgramItem* SelectedEntry();
    void StoreTextsInto(ExternalProgramItem* pItem);
    void ShowEntry(ExternalProgramItem* pItem);
    void RefreshControls();
    void FreeEntries();
    afx_msg void OnSelChange();
    afx_msg void OnTextChange();
    afx_msg void OnAdd();
    afx_msg void OnDelete();
    afx_msg void OnUp();
    afx_msg void OnDown();
    afx_msg void OnBrowse();
    void Move(int nStep);
    DECLARE_MESSAGE_MAP()
};
