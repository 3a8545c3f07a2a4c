// CDlgColorSetting: the scheme page of the settings sheet, as the colour
// page (kind 9, dialog 130: colour items and switch options) and as the
// font page (kind 2, dialog 30853: font items). The list edits the items
// of the display settings in place; the combo chooses the scheme shown,
// which is saved, saved under a new name, deleted or (Cancel) re-applied.
#pragma once
#include "controls/KqListBox.h"
#include "controls/KqPropertyPageBase.h"

class CDlgColorSetting : public CKqPropertyPageBase
{
    DECLARE_DYNAMIC(CDlgColorSetting)
public:
    // nKind 9: the colour page; 2: the font page.
    CDlgColorSetting(int nKind, CWnd* pOwner);
    virtual ~CDlgColorSetting();

    int GetKind() const { return m_nKind; }
    const CString& GetShownScheme() const { return m_strShown; }
    CKqListBox& GetList() { return m_list; }

    // With a name: the name applied as a colour scheme (and the display
    // refreshed when bRefresh), then listed again without a name; without
    // one: the page's items listed from the display settings.
    void FillItemList(LPCSTR lpszName, BOOL bRefresh);
    // The default colours and options (colour page) or fonts (font page),
    // the list again, the parameter pages reloaded, the switch words reset.
    void RestoreDefaults();

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

protected:
    CKqListBox m_list;
    int m_nKind;
    CString m_strShown;

    virtual void DoDataExchange(CDataExchange* pDX);
    CString ComboText();
    // A name typed for a new scheme, asked until it is free; empty: none.
    CString AskNewName();
    afx_msg void OnSchemeChange();
    afx_msg void OnSaveScheme();
    afx_msg void OnSaveSchemeAs();
    afx_msg void OnDeleteScheme();
    afx_msg void OnRestoreDefaults();
    afx_msg LRESULT OnListSetColor(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnListAsk1(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnListAskNone(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
