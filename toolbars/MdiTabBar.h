// CMdiTabBar: the tab row of an MDI client (CMdiTabClient): one tab per
// visible MDI child with the child's small icon and title. A click on a tab
// activates its child, something dragged over a tab activates that child,
// and a 500 ms timer keeps the tabs in step with the children. Nothing in
// the program attaches one; it stands ready for a main frame that wants it.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcmn.h"
#include "fw/Array.h"
#include "controls/PimTabCtrl.h"
#include "toolbars/MdiTabDropTarget.h"

class CMdiTabClient;

// The title request a child may answer: wParam the size of the buffer in
// characters, lParam the buffer; the answer is the length written (0: no
// title of its own).
const UINT WM_MDITAB_GETTITLE = 33002;
// The timer that keeps the tabs in step, and its period.
const UINT_PTR MDITAB_TIMER = 333;
const UINT MDITAB_TIMER_PERIOD = 500;

struct MdiTabRecord
{
    CString strTitle;
    CString strClassName;   // the child's window class when the tab was made
    HWND hChild;
    int nFlag;              // 1
};

class CMdiTabBar : public CPimTabCtrl
{
public:
    CMdiTabBar();
    virtual ~CMdiTabBar();

    // Walks the MDI client's children: titles follow, hidden children lose
    // their tab, new visible children get one (maximised first) with bAdd,
    // the active child's tab is selected; the frame lays out again when
    // anything changed.
    void UpdateTabs(BOOL bAdd);
    // Appends a tab for the child (skipped when bVisibleOnly and hidden);
    // TRUE when one was added.
    BOOL AddTab(HWND hChild, BOOL bAdd, BOOL bVisibleOnly);
    // The tab of the child (same window and window class), -1 for none.
    int FindTab(HWND hChild) const;
    // Removes the tab and its record.
    void RemoveTab(int nTab);
    // The child's title: its answer to WM_MDITAB_GETTITLE, else its
    // document's title, else its window text.
    static CString ChildTitle(HWND hChild);
    // Activates the window of the tab under the client point; TRUE when a
    // tab was there.
    BOOL ActivateTabAt(CPoint point);

    int GetRecordCount() const { return (int)m_aRecords.GetSize(); }
    const MdiTabRecord& GetRecord(int n) const { return m_aRecords[n]; }
    int GetBorder() const { return m_nBorder; }
    void SetBorder(int nBorder) { m_nBorder = nBorder; }

    virtual int OnCreate(LPCREATESTRUCT lpcs);

protected:
    int ImageOfIcon(HICON hIcon);
    void RecalcFrame();

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSelChange(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

public:
    CArray<MdiTabRecord, const MdiTabRecord&> m_aRecords;
    CPtrArray m_aIcons;          // icons already in the image list, in order
    CImageList m_imageList;      // bitmap 28601, then the children's icons
    CMdiTabDropTarget m_dropTarget;
    CMdiTabClient* m_pOwner;
    int m_nBorder;
    int m_nFlag;
    int m_nFirstIconImage;       // image index of the first cached icon
};
