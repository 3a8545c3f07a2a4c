// CTechUnionDlg: the page "指标组合设置": named, ordered lists of technical
// indicators kept in the profile section "我的收藏夹" ("VOL;MACD") and
// listed under 我的收藏夹 of the navigation bar. "缺省" always exists and is
// not changed, deleted or added to here.
#pragma once
#include "controls/KqPropertyPageBase.h"

class CTreeCtrl;

class CTechUnionDlg : public CKqPropertyPageBase
{
    DECLARE_DYNAMIC(CTechUnionDlg)
public:
    CTechUnionDlg();
    virtual ~CTechUnionDlg();

    // The combination shown, under the combo's name (asked for when there
    // is none); FALSE when nothing was written.
    BOOL SaveCombination();
    // The name once as a child of the root node 我的收藏夹 (made when missing).
    static void AddToFavouritesTree(CTreeCtrl* pTree, LPCSTR lpszName);

    virtual BOOL OnInitDialog();
    virtual void OnOK();

protected:
    BOOL m_bWritten;

    CListBox* List() { return (CListBox*)GetDlgItem(10211); }
    CComboBox* Combo() { return (CComboBox*)GetDlgItem(10219); }
    CString ComboText();
    bool IsDefaultShown();
    void LoadShown();
    void UpdateButtons();
    void FreeEntries();
    // A name asked for until it may be a profile key; empty: none.
    CString AskName(LPCSTR lpszTitle);
    void SelectOrAdd(const CString& strName);
    afx_msg void OnNameChange();
    afx_msg void OnSave();
    afx_msg void OnDeleteCombination();
    afx_msg void OnAdd();
    afx_msg void OnRemove();
    afx_msg void OnRemoveAll();
    afx_msg void OnUp();
    afx_msg void OnDown();
    afx_msg void OnSaveAs();
    afx_msg void OnListSelChange();
    afx_msg void OnDestroy();
    void Swap(int nStep);
    DECLARE_MESSAGE_MAP()
};
