// CBrowseFolderDlg: the folder picker "浏览文件夹" (template 26114): a shell
// folder tree and an edit that shows the chosen path; OK copies the edit's
// text (a typed path counts) into the caller's string.
#pragma once
#include "fw/afxwin.h"
#include "controls/ShellFolderTree.h"

class CBrowseFolderDlg : public CDialog
{
public:
    CBrowseFolderDlg(CWnd* pParent, CString* pResult);

    const CString& GetSelectedPath() const { return m_strPath; }
    CShellFolderTree* GetTree() const { return m_pTree; }

    virtual BOOL OnInitDialog();

protected:
    CString m_strPath;
    CShellFolderTree* m_pTree;
    CString* m_pResult;
    CShellFolderTree m_tree;   // the tree control 26115, subclassed

    virtual void OnOK();

    afx_msg void OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTreeRClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTreeDeleteItem(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnNewFolder();
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
