// CKeyboardSet: the page "自定义键盘". It lists the functions of the
// program's hot-key map with their hot keys and keyboard-wizard codes,
// edits one with CKeySet, and keeps the map as named templates, one file
// per template in the Keyboard folder; the template in use is the current
// page style's "快键模板".
#pragma once
#include "controls/KqPropertyPageBase.h"
#include "fw/afxcmn.h"

class CKeyboardSet : public CKqPropertyPageBase
{
    DECLARE_DYNAMIC(CKeyboardSet)
public:
    CKeyboardSet();
    virtual ~CKeyboardSet();

    CListCtrl& GetList() { return m_list; }
    // The list again from the map (the nine default functions in an empty map).
    void FillList();
    // Registers the rows in the map's lookups and writes the map under the
    // combo's template (asked for when there is none). FALSE when nothing
    // was written.
    BOOL SaveTemplate();

    virtual BOOL OnInitDialog();
    virtual void OnOK();

protected:
    CListCtrl m_list;

    virtual void DoDataExchange(CDataExchange* pDX);
    CString AskTemplateName();
    BOOL SaveUnder(const CString& strName);
    void EditSelectedRow();
    afx_msg void OnTemplateChange();
    afx_msg void OnSave();
    afx_msg void OnSaveAs();
    afx_msg void OnDelete();
    afx_msg void OnSet();
    afx_msg void OnListDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
