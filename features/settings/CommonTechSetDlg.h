// CCommonTechSetDlg: the page "定义常用指标": the frequently used technical
// indicators chosen from all of them in two drag lists. An indicator
// already chosen ends with "*" in the list of all; OK makes the chosen ones,
// in their order, the frequent-indicator list (style bit 1 of each formula)
// and tells the formula-management library.
#pragma once
#include "controls/KqDragListBox.h"
#include "controls/KqPropertyPageBase.h"

class CValue;

class CCommonTechSetDlg : public CKqPropertyPageBase
{
    DECLARE_DYNAMIC(CCommonTechSetDlg)
public:
    explicit CCommonTechSetDlg(CWnd* pOwner);
    virtual ~CCommonTechSetDlg();

    // Both lists from the formula tables.
    void FillLists();
    // The selected entry of the list moved to the other side (a text: nothing).
    void MoveIndicator(CListBox* pList, LPCSTR lpszText = NULL);

    CKqDragListBox m_listChosen;
    CKqDragListBox m_listAll;

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

protected:
    struct Entry
    {
        CValue* pItem;
        CString strText;
    };
    CPtrArray m_entries;   // Entry*, owned
    int m_nChosenSel;

    virtual void DoDataExchange(CDataExchange* pDX);
    int AddEntry(CListBox& list, CValue* pItem, const CString& strText, int nAt = -1);
    int FindExact(CListBox& list, const CString& strText);
    void UpdateButtons();
    void Swap(int nStep);
    afx_msg void OnAdd();
    afx_msg void OnRemove();
    afx_msg void OnUp();
    afx_msg void OnDown();
    afx_msg void OnRemoveAll();
    afx_msg void OnAddAll();
    afx_msg void OnChosenSelChange();
    afx_msg void OnAllSelChange();
    afx_msg LRESULT OnDragListNotice(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
