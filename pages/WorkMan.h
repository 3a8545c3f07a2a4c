// CWorkMan: the workspace dialog (设置/打开工作区...): the workspaces of
// the store and the pages of the selected one; creates, renames and deletes
// workspaces, adds, renames and removes their pages, and opens a workspace
// in the MDI tab bar. Every change is written to the store at once.
#pragma once
#include "controls/PimBaseDialog.h"
#include "fw/afxcmn.h"

class CWorkMan : public CPimBaseDialog
{
public:
    explicit CWorkMan(CWnd* pParent = NULL);

    virtual BOOL OnInitDialog();

    // Refills the page list for the workspace (empty: cleared only).
    void FillPageList(const CString& strWorkspace);
    CListCtrl& GetWorkspaceList() { return m_workspaces; }
    CListCtrl& GetPageList() { return m_pages; }

protected:
    CListCtrl m_workspaces;
    CListCtrl m_pages;
    CImageList m_images;

    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    int GetSelected(CListCtrl& list) const;
    CString GetSelectedWorkspace() const;
    void AppendAndSelect(CListCtrl& list, const CString& strText, int nImage);
    void RenameWorkspace(int nItem, const CString& strNew);
    void RenamePage(int nItem, const CString& strNew);

    afx_msg void OnAddWorkspace();
    afx_msg void OnDeleteWorkspace();
    afx_msg void OnRenameWorkspace();
    afx_msg void OnAddPage();
    afx_msg void OnRemovePage();
    afx_msg void OnRenamePage();
    afx_msg void OnWorkspaceChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnEndWorkspaceEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnEndPageEdit(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

// The add-page menu of the dialog: every stored page shown in the main menu
// as "n、name\tkey", a new column at the 21st, 41st ... page of the store;
// arrPages receives the pages in menu order (number n is arrPages[n - 1]).
// Null when the store has no page.
HMENU BuildAddPageMenu(CStringArray& arrPages);
