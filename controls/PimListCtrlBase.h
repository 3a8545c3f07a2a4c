// CPimListCtrlBase: the report-style list control of the program's dialogs
// and bars. The list kind, set once with SetListType, selects its image
// list, extended style and how it reports user actions to the window that
// holds it: WM_USER + 10 with a kind-specific code, or the registered
// message "Compile Drag Data". Kinds 18 and 19 are check lists whose check
// marks are the item images 0 (clear) and 1 (checked). The list owns the
// heap blocks that derived code attaches to items as item data.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcmn.h"
#include "fw/afxcoll.h"

// The message of the list's reports to its holder.
#define WM_LIST_NOTIFY (WM_USER + 10)

// List kinds with a behaviour of their own.
enum
{
    LISTKIND_CHECK = 18,        // check list: a click or Space on an item toggles it
    LISTKIND_CHECK_ICON = 19,   // check list: only a click on the icon toggles
    LISTKIND_FORWARD = 20,      // keys, characters and right clicks go to the holder's holder
    LISTKIND_VIEW = 21,         // keys go to a holding view, characters to the active frame
};

// Report codes (wParam of WM_LIST_NOTIFY).
enum
{
    LISTREPORT_LBUTTONDOWN = 24,
};

// A record of GetCheckedItems (the caller deletes it).
struct ListCheckedItem
{
    char szText[255];
    DWORD_PTR dwData;
};

class CPimListCtrlBase : public CListCtrl
{
    DECLARE_DYNCREATE(CPimListCtrlBase)
public:
    CPimListCtrlBase();
    virtual ~CPimListCtrlBase();

    // Stores the kind; with a window also rebuilds the image list and the
    // extended style.
    void SetListType(BYTE nKind);
    BYTE GetListType() const { return m_nListType; }
    void SetBitmapID(UINT nBitmapID) { m_nBitmapID = nBitmapID; }
    void EnableDrag(BOOL bEnable) { m_bDragEnabled = bEnable; }
    // Appends a record for every item whose image is 1; the array's size.
    int GetCheckedItems(CPtrArray& arr);
    // Checks (image 1) or clears (image 0) an item and reports it.
    void SetItemChecked(int nItem, BOOL bChecked);
    BOOL IsItemChecked(int nItem) const;
    // A zeroed heap block owned by the list (freed when the window goes).
    void* AllocItemBlock(size_t nSize);
    CImageList& GetOwnImageList() { return m_imageList; }

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    // The drag loop; the list acts as on a double click when it returns TRUE.
    virtual BOOL TrackDrag(UINT nFlags, CPoint point);

    // The bytes of lpszText that fit in nWidth pixels of the DC's font,
    // shortened and ended by "..." when the whole text does not fit; cuts
    // fall between characters.
    static CString FitText(CDC* pDC, const CString& strText, int nWidth);

    // The data of a row: the item's own, or, for an owner-data list (which
    // keeps none), what its parent gives for LVIF_PARAM when asked with
    // LVN_GETDISPINFO.
    DWORD_PTR GetRowData(int nRow);

protected:
    CPtrArray m_itemBlocks;
    BYTE m_nListType;
    int m_nReserved1;
    CImageList m_imageList;
    int m_bDragEnabled;
    int m_nReserved2;
    UINT m_nBitmapID;

    void ReportCheck(int nItem);
    void ReportDoubleClick(UINT nFlags, CPoint point);
    void FreeItemBlocks();
    BOOL IsCheckList() const { return m_nListType == LISTKIND_CHECK || m_nListType == LISTKIND_CHECK_ICON; }

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
