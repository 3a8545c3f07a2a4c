// CNewsTreeCtrl: the tree control through which the user opens
// information. Each item carries an InfoTreeNode that says what choosing it
// does (request an information list, open a web address with the current
// security's code ...). The control also keeps the user's last selection,
// offers expand and collapse on the right button, and in the navigation
// bar's copies (host kind 1) delivers the command numbers its items carry.
#pragma once
#include "fw/TreeCtrl.h"
#include "toolbars/NewsTreeHooks.h"

class InfoTreeNode;
struct InfoFavoriteRecord;

enum
{
    NEWSTREE_ITEM_IMAGE = 42,
    NEWSTREE_ITEM_SELECTED_IMAGE = 65,
    NEWSTREE_CMD_EXPAND = 57609,     // "展开"
    NEWSTREE_CMD_COLLAPSE = 57610,   // "折叠"
    NEWSTREE_FUNCTION_TREE_ID = 32801,
    NEWSTREE_STOCK_TREE_ID = 32802,
    NEWSTREE_CMD_USER_BLOCKS = 241,
    NEWSTREE_CMD_USER_BLOCKS2 = 242,
    NEWSTREE_DRAG_URL = 4105,        // "Compile Drag Data": a web address for the information page
    NEWSTREE_DRAG_BLOCK = 4101,      // "Compile Drag Data": a block for the quote board
    NEWSTREE_SELECTION_TEXT_AT = 280, // the text of a stock-selection answer
};

struct CommEventRecord;
class StockEntry;

class CNewsTreeCtrl : public CTreeCtrl
{
    DECLARE_DYNAMIC(CNewsTreeCtrl)
public:
    CNewsTreeCtrl();
    // Frees the nodes left (not for a navigation copy).
    virtual ~CNewsTreeCtrl();

    int GetHostKind() const { return m_nHostKind; }
    void SetHostKind(int nKind) { m_nHostKind = (BYTE)nKind; }
    void SetTreeFile(LPCSTR lpszFile) { m_strTreeFile = lpszFile != NULL ? lpszFile : ""; }
    const CString& GetTreeFile() const { return m_strTreeFile; }

    HTREEITEM AddNode(LPCSTR lpszParent, LPCSTR lpszText, int nKind, LPCSTR lpszSecond, BOOL bSelect);
    // Appends the record (with its own security and source) to the recent
    // favourites file unless it is there, then adds that file's item of
    // kind 5 under "我的收藏"; the new item, 0 for no record or when the
    // item is there already.
    HTREEITEM AddRecentFavourite(const InfoFavoriteRecord* pRecord, BOOL bSelect);
    // Depth first, without case, from hStart (0: the first root) through
    // its descendants and its following siblings with theirs.
    HTREEITEM FindItemByText(LPCSTR lpszText, HTREEITEM hStart);
    // Whether an item from hStart on carries the node.
    BOOL ContainsNode(const void* pNode, HTREEITEM hStart);
    // Copies the items from hStart on (0: the first root) with text (up to
    // 127 characters), images, state and data pointer below hParent of pTo.
    void CopySubtree(CTreeCtrl* pTo, HTREEITEM hStart, HTREEITEM hParent);
    // Applies the code (TVE_EXPAND, TVE_COLLAPSE) to the item (0: every
    // root) and to all its descendants.
    void ExpandAll(HTREEITEM hItem, UINT nCode);
    // Chooses the item: what its node says (see the algorithms in the .cpp).
    void OpenNode(HTREEITEM hItem);
    // The information-list request of the selected item for a cycle: a list
    // node (kind 4, or kind 3 with pStock) of this tree; null and length 0
    // for any other item or none. Allocated with new[].
    BYTE* BuildNodeRequest(BYTE cIndex, int& nLength, const StockEntry* pStock);
    // Selects the item remembered for the tree file ([UserData] of the
    // application profile); 0 when none.
    HTREEITEM RestoreSelection();
    // Frees the nodes from hStart (0: the first root) through its following
    // siblings and their descendants; nothing for a navigation copy or
    // without a window.
    virtual void DeleteAllNodeData(HTREEITEM hStart);
    void ApplyDisplaySettings();
    // Whether the tree file (Setting\ + tree file) differs from the file
    // last taken as loaded (RecordTreeChecksum); a file never recorded
    // counts as changed when it exists and is not empty.
    BOOL HasTreeFileChanged();
    // Takes the tree file as loaded: its checksum is kept.
    void RecordTreeChecksum();

    // The block file of a stock-selection answer: Block\<label>.blk,
    // "SELF" and a line "%hx.%s=name [type-extra]" for each known security
    // of the answer's lines. The label, or empty when no file was written
    // (a label that cannot stand as a file name, an answer whose text has
    // no end inside its bytes, or no line).
    static CString WriteSelectionBlock(const InfoTreeNode* pNode, const CommEventRecord& answer);
    // The block text of a stock-selection answer; FALSE when the answer is
    // refused (no text ending inside its bytes, or no line).
    static BOOL BuildSelectionBlock(const CommEventRecord& answer, CString& strBlock);

    // The web address of a link node's target: the first "%s" takes the
    // security's code ("%%" is a percent sign, any other "%" stays as it
    // is); without a code the target stays unchanged.
    static CString ExpandLinkTarget(const CString& strTarget, LPCSTR lpszCode);

protected:
    BYTE m_nHostKind;
    int m_nTreeChecksum;
    CString m_strTreeFile;

    InfoTreeNode* NodeOf(HTREEITEM hItem) const;
    HTREEITEM ItemOnLabel(CPoint pt);
    void ToggleItem(HTREEITEM hItem);
    // The check of an entry of the secret and base tree files; FALSE when
    // the file refused the repair (the user is warned).
    BOOL CheckTreeEntry(InfoTreeNode* pNode, const CString& strLabel);
    // A favourites node: its file in the information browser, or, when it
    // holds nothing, the node removed after a notice.
    void OpenFavorites(InfoTreeNode* pNode, const CString& strLabel, CWnd* pFrameWnd);
    void RequestInfoList(InfoTreeNode* pNode, const CString& strLabel, CWnd* pFrame);
    // Sends the stock-selection request of a kind-7 node to the quote link.
    void RequestSelection(InfoTreeNode* pNode);
    // A stock-selection answer for a node of this tree: its block file and
    // the quote board on it; 1 when taken.
    LRESULT OnSelectionAnswer(const CommEventRecord* pAnswer);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint pt);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint pt);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnMouseMove(UINT nFlags, CPoint pt);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnExpandCommand();
    afx_msg void OnCollapseCommand();
    afx_msg void OnConsumedNotify(NMHDR* pNMHDR, LRESULT* pResult);
    // A new selection goes to the profile ([UserData] <tree file>) at once.
    afx_msg void OnSelChanged(NMHDR* pNotify, LRESULT* pResult);
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
