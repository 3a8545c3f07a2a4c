// The folder picker.
#include "controls/BrowseFolderDlg.h"
#include "controls/ControlsRes.h"

BEGIN_MESSAGE_MAP(CBrowseFolderDlg, CDialog)
    ON_NOTIFY(TVN_ITEMEXPANDING, IDC_FOLDER_TREE, OnItemExpanding)
    ON_NOTIFY(NM_RCLICK, IDC_FOLDER_TREE, OnTreeRClick)
    ON_NOTIFY(TVN_DELETEITEM, IDC_FOLDER_TREE, OnTreeDeleteItem)
    ON_NOTIFY(TVN_SELCHANGED, IDC_FOLDER_TREE, OnTreeSelChanged)
    ON_BN_CLICKED(IDC_FOLDER_NEW, OnNewFolder)
    ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

CBrowseFolderDlg::CBrowseFolderDlg(CWnd* pParent, CString* pResult)
    : CDialog(IDD_BROWSE_FOLDER, pParent), m_pTree(NULL), m_pResult(pResult)
{
}

BOOL CBrowseFolderDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A control can be subclassed only once, so a tree that already has its window is left alone.
    if (m_tree.m_hWnd == NULL)
        m_tree.SubclassDlgItem(IDC_FOLDER_TREE, this);
    // Stays null when the control could not be taken over; the notification handlers test it
    // before they use the tree.
    m_pTree = m_tree.m_hWnd != NULL ? &m_tree : NULL;
    if (m_pTree != NULL)
    {
        m_pTree->SetSystemImageList();
        m_pTree->PopulateTree();
    }
    return TRUE;
}

// The tree's own result is overwritten with 0, because a nonzero answer to TVN_ITEMEXPANDING would
// stop the item from opening or closing.
void CBrowseFolderDlg::OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    if (m_pTree != NULL)
        m_pTree->OnItemExpanding((NMTREEVIEW*)pNMHDR, pResult);
    *pResult = 0;
}

void CBrowseFolderDlg::OnTreeRClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    if (m_pTree != NULL)
        m_pTree->OnRClick(pNMHDR, pResult);
    *pResult = 0;
}

void CBrowseFolderDlg::OnTreeDeleteItem(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    if (m_pTree != NULL)
        m_pTree->OnDeleteItem((NMTREEVIEW*)pNMHDR, pResult);
    else
    {
        // the items of a tree that was never taken over
        CShellFolderTree tree;
        tree.OnDeleteItem((NMTREEVIEW*)pNMHDR, pResult);
    }
    *pResult = 0;
}

void CBrowseFolderDlg::OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    if (m_pTree == NULL)
        return;
    CString strPath;
    // When the tree reports no path for the new item, m_strPath and the edit keep the previous
    // one.
    if (m_pTree->OnSelChanged((NMTREEVIEW*)pNMHDR, pResult, &strPath))
    {
        m_strPath = strPath;
        SetDlgItemText(IDC_FOLDER_PATH, m_strPath);
    }
    *pResult = 0;
}

void CBrowseFolderDlg::OnOK()
{
    // A failed data exchange keeps the dialog open and the caller's string unchanged.
    if (!UpdateData(TRUE))
        return;
    // Read from the edit, not from m_strPath, which follows the tree selection only and so misses
    // a typed path.
    if (m_pResult != NULL)
        GetDlgItemText(IDC_FOLDER_PATH, *m_pResult);
    EndDialog(IDOK);
}

void CBrowseFolderDlg::OnNewFolder()
{
}

void CBrowseFolderDlg::OnSysCommand(UINT, LPARAM)
{
    // Default passes on the message being handled with its original parameters, so the arguments
    // are not needed.
    Default();
}
