// CDlgToolBarNavigation: the navigation bar, a dock bar at the left edge of
// the main frame that offers the program's functions, the formula list and
// the market and block lists as trees in the folders of an outlook bar. A
// double-click on an entry runs its command in the active page frame (the
// trees do that themselves). There is at most one; the page frame's
// services make, fill, show and hide it.
#pragma once
#include "toolbars/DlgToolBarBase.h"
#include "fw/ToolTipCtrl.h"
#include "fw/TreeCtrl.h"

class CWimCoolOutBarCtrl;

// Folder ids: the folder's data value in the outlook bar.
enum
{
    NAVFOLDER_FUNCTIONS = 1,   // "功能": the function tree
    NAVFOLDER_FORMULAS = 2,    // "公式": the formula library's window
    NAVFOLDER_STOCKS = 3,      // "股票": the stock tree
    NAVFOLDER_FAVORITES = 4,   // string 30555
    NAVFOLDER_INFORMATION = 5, // string 30562
};

enum
{
    IDD_NAVIGATION_BAR = 30848,
    IDB_NAVIGATION_CLOSE = 30999,
    IDR_NAVIGATION_FUNCTIONS = 26026,
    IDS_NAVIGATION_FAVORITES = 30555,
    IDS_NAVIGATION_INFORMATION = 30562,
    IDS_NAVIGATION_INFO_TEMPLATE = 30561,   // "InfoTempl.cfg"
    NAVIGATION_INFO_WATCH_MS = 3000,
    NAVIGATION_BAR_ID = 4112,
    NAVIGATION_BAR_STYLE = 0x1408,   // left, right border, resizable
    NAVIGATION_BAR_WIDTH = 180,
    NAVIGATION_BAR_HEIGHT = 200,
    NAVIGATION_CAPTION_HEIGHT = 19,
    IDC_NAVIGATION_OUTBAR = 32800,
    IDC_NAVIGATION_FUNCTION_TREE = 32801,
    IDC_NAVIGATION_STOCK_TREE = 32802,
    IDC_NAVIGATION_INFO_TREE = 32803,
    // Tree images of the display settings' 16-pixel strip.
    NAVIMAGE_ROOT_FOLDER = 29,
    NAVIMAGE_FOLDER = 30,
    NAVIMAGE_COMMAND = 42,
    NAVIMAGE_COMMAND_SELECTED = 65,
    // Item data.
    NAVDATA_SUBMENU = -1,
    NAVDATA_USER_BLOCKS = 241,
    NAVDATA_USER_BLOCK_CATEGORIES = 242,
    NAVCMD_TRADING = 28912,           // "交易委托"
    NAVCMD_FIRST_USER_BLOCK = 26237,
    NAVCMD_FIRST_BLOCK = 26265,
};

class CDlgToolBarNavigation : public CDlgToolBarBase
{
public:
    CDlgToolBarNavigation();
    virtual ~CDlgToolBarNavigation();

    // Adds a folder with the caption of the folder id, the window as its
    // content (given the tree colours and font first; re-parented to the
    // outlook bar) or no content for NULL. The folder index, -1 without an
    // outlook bar.
    int AddPage(CWnd* pWnd, int nFolderId);
    // The content of the first folder with that id, the outlook bar for a
    // folder without content, NULL when none matches.
    CWnd* FindPageWindow(int nFolderId);
    // The caption of a folder id ("" for an unknown id).
    static CString GetFolderCaption(int nFolderId);

    // Menu 26026 at the root, then "交易委托".
    void FillFunctionTree(CTreeCtrl* pTree);
    // "系统分类" (markets), "系统板块" (block.def) and "自定义板块".
    void FillStockTree();
    // Rebuilds the children of the item: mode 242 the categories of
    // UsrDefblock.def with their blocks (commands from 26265), any other
    // mode the user blocks (commands from 26237).
    static void FillUserBlockTree(CTreeCtrl* pTree, int nMode, HTREEITEM hParent);
    // Appends the menu's items below the parent: submenus become folders
    // (data -1), separators are left out, commands carry their id.
    static void AddMenuToTree(CMenu* pMenu, CTreeCtrl* pTree, HTREEITEM hParent);

    // The information folder: the template file (profile [资讯] 文件名 in
    // the settings folder; made empty when missing) and its tree, rebuilt
    // whenever the file's modification time changes.
    static CString GetInfoTemplatePath();
    void FillInfoTree(CTreeCtrl* pTree);
    // Frees the nodes of the information items from the item on.
    static void FreeInfoNodes(CTreeCtrl* pTree, HTREEITEM hItem);
    UINT_PTR GetInfoWatchTimer() const { return (UINT_PTR)this; }

    // Takes a foreign window (the formula library's) into a window object
    // the bar keeps; NULL for no window.
    CWnd* AdoptWindow(HWND hWnd);

    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual LRESULT OnSettingsChanged(WPARAM wParam, LPARAM lParam);
    virtual void RecalcLayout();
    virtual SIZE* GetDefaultSize(SIZE* pSize);
    virtual void OnBarDestroy();
    virtual int RefreshColors();

    CWimCoolOutBarCtrl* GetOutBar() const { return m_pOutBar; }
    CTreeCtrl* GetFunctionTree() const { return m_pFunctionTree; }
    CTreeCtrl* GetStockTree() const { return m_pStockTree; }
    CTreeCtrl* GetInfoTree() const { return m_pInfoTree; }
    CToolTipCtrl* GetToolTip() const { return m_pToolTip; }
    // The close box in client coordinates.
    CRect GetCloseBox() const;
    static CString GetCaption();

protected:
    CTreeCtrl* m_pFunctionTree;
    CTreeCtrl* m_pStockTree;
    CTreeCtrl* m_pInfoTree;
    CWimCoolOutBarCtrl* m_pOutBar;
    CToolTipCtrl* m_pToolTip;
    CWnd* m_pFormulaWnd;   // the adopted formula window's object

    CTreeCtrl* MakeTree(CTreeCtrl*& pTree, UINT nID);
    void ApplyTreeLook(CWnd* pWnd);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
    afx_msg void OnMouseMove(UINT nFlags, CPoint pt);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* pInfo);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnOutBarNotify(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
