// CPimDlgNewPage: the dialog through which the user names a page (save,
// save as), picks a stored page to open or delete (open), or edits a page's
// properties. It edits a page definition and checks the name against the
// page store and the system page names; it saves nothing itself except
// when it deletes a page.
#pragma once
#include "controls/PimBaseDialog.h"
#include "pages/PageDefine.h"

enum
{
    NEWPAGE_MODE_SAVE = 0,
    NEWPAGE_MODE_SAVE_AS = 1,
    NEWPAGE_MODE_OPEN = 2,
    NEWPAGE_MODE_PROPERTIES = 3,
    // The dialog's height, in pixels, in the modes that hide the options.
    NEWPAGE_SHORT_HEIGHT = 148,
    NEWPAGE_HOTKEY_LIMIT = 6,
};

class CPimDlgNewPage : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CPimDlgNewPage)
public:
    explicit CPimDlgNewPage(CWnd* pParent = NULL);
    virtual ~CPimDlgNewPage();

    CString m_strCaption;      // replaces the window caption when not empty
    CComboBox m_nameBox;
    CStatic m_icon;
    CString m_strPreviousName; // mode 3: the name the page had at the start
    CPageDefine m_define;      // the page being edited
    int m_nMode;               // NEWPAGE_MODE_*

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    afx_msg void OnNameSelChange();
    afx_msg void OnNameEditChange();
    afx_msg void OnNameIgnored();
    afx_msg void OnDelete();
    DECLARE_MESSAGE_MAP()

private:
    void RecreateNameBox();
    void FillStoredPages();
    void ShowPageFields(LPCSTR lpszName);
    void ShowSelection(int nIndex);
    int Message(LPCSTR lpszText, UINT nType, LPCSTR lpszCaption = "提示");
    void FocusOn(UINT nID);
    // Saves and closes the frame that shows the page; FALSE when it may not
    // close ("当前页面不能删除!" shown).
    BOOL SavePageOfOpenFrame(LPCSTR lpszName);
};
