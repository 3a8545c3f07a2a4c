// CDlgToolBarInfoTree: the main frame's information-tree bar (dock-bar
// kind 4101), docked left or right: a tab strip on top and one page below
// it. The pages are the formula tree that the formula-management library
// makes (tab "公式", key 0) and the information tree (tab "资讯", key 1)
// filled from Setting\InfoTree.ini and filled again when the information
// server announces a new tree. Resting the mouse on an information item for
// 1.5 seconds opens the item's tip in the notice window.
#pragma once
#include "toolbars/UxControlBarPim.h"
#include "fw/TreeCtrl.h"

class CIniSections;

// Tab keys of the bar's pages.
enum
{
    INFOBAR_PAGE_FORMULA = 0,
    INFOBAR_PAGE_INFO = 1,
    INFOBAR_PAGE_STOCK = 2,
    INFOBAR_TREE_ID = 1001,       // the information tree's control id
    INFOBAR_TIP_TIMER = 11111,
    INFOBAR_TIP_DELAY = 1500,
};

#define INFOBAR_USER_GROUP "我的资讯"
#define INFOBAR_TREE_FILE "InfoTree.ini"
#define INFOBAR_STOCK_TREE_FILE "SelectStockTree.ini"

// The cache's maker of kind 4101: the bar docked at the left of pFrame,
// dockable left or right; NULL when it cannot be made.
CControlBar* MakeInfoTreeDockBar(CFrameWnd* pFrame, CWnd* pView, UINT nKind);

class CDlgToolBarInfoTree : public CUxControlBarPim
{
    DECLARE_DYNCREATE(CDlgToolBarInfoTree)
public:
    CDlgToolBarInfoTree();
    virtual ~CDlgToolBarInfoTree();

    // Shows the page of the key and selects its tab (-1 and nothing new
    // when no tab has the key); FALSE then, or without a tab strip.
    BOOL ShowPage(int nKey);
    // Makes pPage the current page; with bShow the others are hidden.
    void SelectPage(CWnd* pPage, BOOL bShow);
    // Adds the item strName (an InfoTreeNode of the kind and path) under the
    // item strGroup of the information tree; the item, or 0 when there is no
    // tree or the name is already there.
    HTREEITEM AddInfoItem(CString strGroup, CString strName, int nKind, CString strPath, BOOL bSelect);
    // Removes the item strName found from the item strGroup ("我的资讯" when
    // empty) on.
    void RemoveInfoItem(CString strGroup, CString strName);
    // Removes the user's item of that name below "我的资讯".
    void RemoveNode(CString strName);
    // Fills the information tree from Setting\InfoTree.ini and selects the
    // item remembered for the tree.
    void LoadTree();
    // Fills pTree from the ini file strFile of Setting\ (the file is read
    // once); the items of the root "我的资讯" stay. The last item made goes
    // to *pLastItem when given.
    void FillTreeFromIni(CTreeCtrl* pTree, CString strFile, HTREEITEM* pLastItem);
    // Appends a folder item (when strCaption is not empty) below hParent and
    // an item of kind 5 for every file of the folder.
    void AddFolderItems(CString strFolder, CString strCaption, HTREEITEM hParent);

    virtual SIZE* GetDefaultSize(SIZE* pSize);
    virtual LRESULT OnSettingsChanged(WPARAM wParam, LPARAM lParam);
    virtual BOOL IsInfoBar() { return TRUE; }
    // Sends the information-tree command 28508 to the active page frame.
    virtual void OpenInfoPage();
    virtual void RecalcLayout();

    CTreeCtrl* GetInfoTree() const { return m_pInfoTree; }
    CWnd* GetFormulaPage() const { return m_pFormulaPage; }
    CWnd* GetTabBar() const { return m_pTabBar; }
    CWnd* GetCurPage() const { return m_pCurPage; }
    CWnd* GetTipWindow() const { return m_pTipWnd; }
    int GetTipTimer() const { return m_nTipTimer; }
    HTREEITEM GetHoverItem() const { return m_hHoverItem; }

protected:
    CTreeCtrl* m_pInfoTree;      // the information tree (key 1), owned
    CWnd* m_pFormulaPage;        // the formula tree of the formula library (key 0)
    CTreeCtrl* m_pStockTree;     // the stock-selection tree (key 2); nothing makes it
    CWnd* m_pTabBar;             // the tab strip, owned
    CWnd* m_pCurPage;
    CArray<CWnd*, CWnd*> m_arrPages;
    CWnd* m_pTipWnd;             // the open tip window; it clears this when it goes
    CString m_strTip;
    CString m_strHoverText;
    int m_nTipTimer;             // -1 when not running
    HTREEITEM m_hHoverItem;

    virtual void PostNcDestroy();
    // The pages' trees keep their selected item readable.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTabChange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTabRButtonUp(WPARAM wParam, LPARAM lParam);
    afx_msg void OnGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    void CreateFormulaPage();
    void CreateInfoPage();
    // The tip of an item from the user-service tables; empty when the item
    // has no entry there.
    CString TipOfItem(const CString& strItem);
    void CancelHover();
    // Frees the nodes of hItem and of everything below it.
    void FreeNodes(CTreeCtrl* pTree, HTREEITEM hItem);
    // The item of the path's folders (made when missing) below the root.
    HTREEITEM FolderOfSection(CTreeCtrl* pTree, const CString& strSection);
    void FillSection(CTreeCtrl* pTree, const CIniSections& ini, int nSection, BOOL bStockFile,
                     HTREEITEM* pLastItem);
};
