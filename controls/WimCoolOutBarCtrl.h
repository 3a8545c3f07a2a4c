// CWimCoolOutBarCtrl: a vertical bar of stacked folder buttons. Each folder
// has its bar and either a list of icon items or one child window; the
// selected folder's content fills the space between the bars above it and
// the bars below it. The bar can be maximised (only the selected folder's
// bar and content). Clicks and folder changes go to the owner window (the
// parent without one) as WM_USER + 1.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcoll.h"
#include "fw/ImageList.h"
#include "fw/Pen.h"
#include <functional>

// Bits of the bar's flags.
enum
{
    OUTBAR_SMALL_ICONS = 0x1,
    OUTBAR_ANIMATE = 0x80,
    OUTBAR_FRAME_LAST_ITEM = 0x100,
    OUTBAR_DEFAULT_FLAGS = 0x1FC,
};

// Owner notifications: WM_USER + 1 with one of these codes in wParam.
enum
{
    OUTBAR_NOTIFY = WM_USER + 1,
    OUTBAR_ITEM_CLICKED = 1,        // lParam: the item index
    OUTBAR_ITEM_LABEL_EDITED = 2,   // lParam: OutBarLabelEdit*
    OUTBAR_FOLDER_LABEL_EDITED = 3, // lParam: OutBarLabelEdit*
    OUTBAR_FOLDER_CHANGED = 5,      // lParam: the new folder index
};

// Hit-test results.
enum
{
    OUTBAR_HIT_NONE = -1,
    OUTBAR_HIT_FOLDER = 0,
    OUTBAR_HIT_ITEM = 1,
    OUTBAR_HIT_UP = 2,
    OUTBAR_HIT_DOWN = 3,
    OUTBAR_HIT_FOLDER_BOX = 4,
};

// Commands of the bar's context menu.
enum
{
    OUTBAR_CMD_OPEN = 65296,        // "打开"
    OUTBAR_CMD_MAXIMIZE = 65297,    // "最大化" / "还原"
    OUTBAR_CMD_OWNER_FIRST = 65298, // 65298..65306 go to the owner
    OUTBAR_CMD_LAST = 65306,
};

enum
{
    IDB_OUTBAR_MAXIMIZE = 28619,    // the box at the end of a folder bar, all bars shown
    IDB_OUTBAR_RESTORE = 28618,     // the same, maximised
};

struct OutBarLabelEdit
{
    int nIndex;
    LPCTSTR lpszText;
};

class CWimCoolOutBarCtrl : public CWnd
{
    DECLARE_DYNCREATE(CWimCoolOutBarCtrl)
public:
    CWimCoolOutBarCtrl();
    virtual ~CWimCoolOutBarCtrl();

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID, DWORD dwFlags = OUTBAR_DEFAULT_FLAGS);

    int AddFolder(LPCTSTR lpszName, DWORD dwData);
    // A folder shown by the child window, re-parented to pNewParent when
    // both are given. The bar never deletes the child.
    int AddFolderBar(LPCTSTR lpszName, CWnd* pChild, DWORD dwData, CWnd* pNewParent);
    // -1 for a bad folder; an out-of-range index appends.
    int InsertItem(int nFolder, int nIndex, LPCTSTR lpszName, int nImage = -1, DWORD dwData = 0);
    void RemoveFolder(int nFolder);
    void RemoveItem(int nIndex);

    void SetSelFolder(int nFolder);
    int GetSelFolder() const { return m_nSelFolder; }
    int GetFolderCount() const { return (int)m_folders.GetSize(); }
    // Items of the selected folder.
    int GetItemCount() const;
    // A negative folder index means the selected folder.
    CWnd* GetFolderChild(int nFolder = -1) const;
    DWORD GetFolderData(int nFolder = -1) const;
    CString GetFolderText(int nFolder = -1) const;
    void SetFolderText(int nFolder, LPCTSTR lpszText);
    DWORD GetItemData(int nIndex) const;
    void SetItemData(int nIndex, DWORD dwData);
    int GetItemImage(int nIndex) const;
    void SetItemImage(int nIndex, int nImage);
    CString GetItemText(int nIndex) const;
    void SetItemText(int nIndex, LPCTSTR lpszText);

    // nType 1 small, 2 large; the previous list.
    CImageList* SetImageList(CImageList* pList, int nType);
    CImageList* GetImageList(int nType) const;
    void SetSmallIconView(BOOL bSmall);
    BOOL IsSmallIconView() const { return (m_dwFlags & OUTBAR_SMALL_ICONS) != 0; }
    DWORD GetFlags() const { return m_dwFlags; }
    BOOL IsMaximized() const { return !m_bAllBars; }
    int GetLastClickedItem() const { return m_nLastSelItem; }

    void GetInsideRect(RECT* pRect) const;
    BOOL GetFolderRect(int nFolder, RECT* pRect) const;
    int HitTest(POINT pt, int* pIndex) const;
    // Maximises the folder (selected first when needed) or restores.
    void ToggleMaximize(int nFolder);
    // The context menu for the last right-click hit: "打开" (greyed on the
    // selected folder or when maximised), then "最大化" or "还原".
    void BuildMenu(CMenu* pMenu);

    virtual void DrawAnimItem(int dx, int dy, int nItem);
    virtual void DrawFolder(CDC* pDC, int nFolder, RECT rect, BOOL bPressed);

    COLORREF m_crBackground;
    COLORREF m_crFolderLine;
    COLORREF m_crText;
    COLORREF m_crFace, m_crLight, m_crHighlight, m_crShadow, m_crDkShadow;
    int m_nFolderHeight;
    int m_nSmallIconTextGap;
    int m_nLargeIconTextGap;
    int m_nSmallItemGap;
    int m_nLargeItemGap;
    int m_nSmallLeftMargin;
    int m_nSmallTopMargin;
    int m_nAnimationDelay;

protected:
    struct Item
    {
        virtual ~Item() {}
        int nImage;
        CString strName;
        DWORD dwData;
    };
    struct Folder
    {
        virtual ~Folder();
        CString strName;
        DWORD dwData;
        CImageList* pLargeImages;
        CImageList* pSmallImages;
        CPtrArray items;
        CWnd* pChild;
    };

    Folder* FolderAt(int nFolder) const;
    Item* ItemAt(int nIndex) const;
    CImageList* ImagesOf(const Folder* pFolder) const;
    // The icon and caption rectangles of an item of the selected folder.
    BOOL GetItemRects(int nIndex, RECT* pIcon, RECT* pLabel) const;
    int ItemHeight() const;
    void PlaceSelectedChild();
    void Notify(WPARAM wCode, LPARAM lParam);
    void PaintAll(CDC* pDC);
    void DrawItems(CDC* pDC, const RECT& rcInside);
    void DrawItem(CDC* pDC, int nIndex);
    void DrawItemFrame(CDC* pDC, int nIndex, int nKind);
    void DrawFolderHover(CDC* pDC, int nFolder, BOOL bOn);
    void Animate(int nFrom, int nTo);
    // Holds the mouse until the left button is released here (TRUE, with
    // the point) or the capture goes (FALSE); moves over the bar go to onMove.
    BOOL TrackPress(CPoint* pptUp, const std::function<void(CPoint)>& onMove);
    void TrackFolderPress(int nFolder);
    void TrackItemPress(int nItem);
    void ScrollStep(BOOL bUp);
    BOOL FocusInChild() const;
    void ClearHover();

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint pt);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint pt);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint pt);
    afx_msg LRESULT OnLabelEditEnd(WPARAM wParam, LPARAM lParam);
    afx_msg void OnMenuCommand(UINT nID);
    afx_msg void OnUpdateMenuCommand(CCmdUI* pCmdUI);
    // The pages' trees keep their selected item readable.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    BOOL m_bAllBars;
    BYTE m_bUpArrow, m_bDownArrow, m_bUpPressed, m_bDownPressed;
    CRect m_rcUpArrow, m_rcDownArrow;
    BYTE m_bTracking;
    int m_nHitType, m_nHitIndex;
    int m_nLastSelItem;
    DWORD m_dwFlags;
    CPtrArray m_folders;
    int m_nHighlightFolder;
    int m_nFirstItem;
    int m_nHighlightItem;
    int m_nSelFolder;
    CImageList* m_pLargeImageList;
    CImageList* m_pSmallImageList;
    HCURSOR m_hHandCursor;
    CPen* m_pBlackPen;
};
