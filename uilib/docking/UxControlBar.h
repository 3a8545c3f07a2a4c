// CUxControlBar: the resizable docking bar of the library and the base of
// every bar it docks. It draws its whole non-client area itself (caption
// with caption buttons, splitters towards its row neighbours, the row
// resizer), keeps three remembered sizes (docked in a horizontal row, in a
// vertical row, floating) and shares its row's length with the other
// resizable bars of the row. Every bar is listed in UxGlobals::AllBars().
//
// Core and messages: UxControlBar.cpp; row layout and sizing:
// UxControlBarLayout.cpp; caption, splitters and caption buttons:
// UxControlBarNcArea.cpp.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxext.h"
#include "fw/afxtempl.h"
#include "fw/ControlBar.h"
#include "fw/DockBar.h"
#include "uilib/docking/UxCaptureOwner.h"
#include <algorithm>

class CUxBarNcAreaButton;
class CUxPopupMenuWnd;
class CMiniDockFrameWnd;
class CUxDockBar;
struct DockTarget;

// Where a toolbar stands in its row of the outermost dock bar: its priority
// (1 the bar moved last, 0 none yet), where the user last put it (dock-bar
// client coordinates) and the lengths it wins back in a horizontal and a
// vertical row (0 not known yet).
struct RowPositionRecord
{
    int nOrder = 0;
    RECT rcLast = {0, 0, 0, 0};
    int cxPreferred = 0;
    int cyPreferred = 0;
    int nReserved = 1;
};

// m_nBarFlags
enum
{
    UXBF_CAPTION_AT_TOP = 0x01, UXBF_CHILD_MODE = 0x08, UXBF_FRAME_LAYOUT = 0x10, UXBF_DESTROYING = 0x20,
    UXBF_IN_BAR_LIST = 0x40, UXBF_FIXED_LAYOUT = 0x80,
};
// m_nTrackFlags
enum
{
    UXTF_ROW_RESIZING = 0x01, UXTF_SPLITTER_RESIZING = 0x02, UXTF_DRAGGING = 0x04, UXTF_SIZE_CHILD = 0x08,
    UXTF_NO_WM_SIZE = 0x10,
};
// m_nNcFlags
enum { UXNC_ACTIVE = 0x01, UXNC_RESIZING_PREV = 0x02, UXNC_BUTTON_HOT = 0x04 };

// The dock bar ids of the frame's sides and of a floating frame.
const UINT UX_DOCKBAR_TOP = 59419, UX_DOCKBAR_LEFT = 59420, UX_DOCKBAR_RIGHT = 59421,
    UX_DOCKBAR_BOTTOM = 59422, UX_DOCKBAR_FLOAT = 59423;

class CUxControlBar : public CControlBar, public CUxCaptureOwner
{
    DECLARE_DYNCREATE(CUxControlBar)

public:
    CUxControlBar();
    virtual ~CUxControlBar();

    // ---- creation ----
    virtual BOOL Create(LPCTSTR lpszWindowName, CWnd* pParentWnd, UINT nID,
        DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC);
    // The window class of every bar (registered once per process).
    static bool RegisterBarClass();
    static const char* const CLASS_NAME;   // "Tavlo-ControlBar"

    // ---- the bar's own virtual operations ----
    virtual BOOL AppendToBarListMenu(CUxPopupMenuWnd* pPopup);
    virtual BOOL IsFrameInPrintPreview();
    virtual BOOL ShowBarSafely();
    virtual BOOL HasFixedLayout() const { return (m_nBarFlags & UXBF_FIXED_LAYOUT) != 0; }
    virtual BOOL UsesFrameDocking() const { return HasFixedLayout(); }
    virtual BOOL QueryGripper(BOOL* pbCaptionAtTop, BOOL* pbTextOnCaption);
    virtual BOOL IsFullRowBar() const { return FALSE; }
    virtual int GetMinWidth();
    virtual int GetMinHeight();
    virtual CSize GetMinFloatingSize() { return CSize(80, 60); }
    virtual CSize GetMinSize() { return CSize(GetMinWidth(), GetMinHeight()); }
    virtual CSize GetMinSize(bool /*bHorz*/) { return GetMinSize(); }
    // The row-position record (toolbars keep one; NULL for other bars).
    virtual RowPositionRecord* GetRowPositionRecord() { return NULL; }
    virtual void SetRowPositionRecord(const RowPositionRecord&) {}
    // Gives this bar priority 1 in its row of the outermost dock bar.
    virtual void RenumberRowPositions();
    // Empties the record: order 0, no place, preferred lengths 0.
    virtual void ResetRowPositionRecord();
    // Whether the dock bar may give this bar its row's thickness.
    virtual BOOL CanStretchAcrossRow() const { return FALSE; }
    virtual void OnSystemSettingsChanged();
    virtual void RecalcNcArea();
    virtual BOOL IsLiveMode() { return FALSE; }
    virtual BOOL IsLiveRowResizing() { return IsLiveMode(); }
    virtual BOOL IsLiveSplitterResizing() { return IsLiveMode(); }
    virtual void RepositionSingleChild(int cx = -1, int cy = -1, BOOL bRedraw = TRUE);
    // ---- splitter tracking (UxControlBarSplitters.cpp) ----
    // The row splitter: the thickness of the bar's row.
    virtual void StartRowResizing();
    virtual void StopRowResizing(BOOL bCancel);
    virtual void OnRowResizingMove();
    // An in-row splitter (towards the previous bar when UXNC_RESIZING_PREV):
    // length moved between the bar and its neighbour.
    virtual void StartSplitterResizing();
    virtual void StopSplitterResizing(BOOL bCancel);
    virtual void OnSplitterResizingMove();
    virtual BOOL CanUseNextSplitter();
    virtual BOOL CanUsePrevSplitter();
    // Invert the tracker lines (drawn twice, the screen is as before).
    virtual void DrawRowTracker();
    virtual void DrawSplitterTracker();
    BOOL IsRowSplitterAfterRow() const;

    // ---- dragging and docking (UxControlBarDragging.cpp) ----
    // Puts this bar and pBar into a new container in this bar's place, pBar
    // on side nSide (a dock-bar id); FALSE when no container can be made.
    virtual BOOL NestBarBeside(CUxControlBar* pBar, UINT nSide);
    // Moves the dragged bar of t where t says; FALSE for no target.
    virtual BOOL ApplyDockTarget(const DockTarget& t);
    // Runs the drag loop: ptOffset is the press point inside the window
    // ((0, 0) keeps the default grab offsets).
    virtual void StartDragging(CPoint ptScreen, CPoint ptOffset);
    // Ends a drag, applying the target unless bCancel; returns bCancel.
    virtual BOOL StopDragging(BOOL bCancel);
    // One step of a drag at the screen point.
    virtual void OnDraggingMove(CPoint ptScreen, BOOL bNoDock);
    virtual void OnStartDraggingNotify();
    virtual void OnEndDraggingNotify();
    // Where this bar would go when released at (x, y) (screen).
    virtual void ComputeDockTarget(DockTarget& t, int x, int y, BOOL bNoDock);
    // ---- the live drag of fixed-mode bars (UxControlBarFixedDragging.cpp) ----
    // One drag step: the bar moves at once (t gets the cursor hint).
    virtual void ComputeFixedDockTarget(DockTarget& t, int x, int y, BOOL bNoDock);
    // Tries to place the bar in D at the cursor; TRUE when it did.
    virtual BOOL DragFixedBarInDockBar(int x, int y, CUxDockBar* D);
    virtual void DragFixedBarFloating(int x, int y);
    // Moves the whole row of pA to the other side of pB's row.
    static void MoveRowNextToRow(CControlBar* pA, CControlBar* pB);
    // Lays out only D when its thickness stays, else the whole frame.
    static void RelayoutDockBar(CFrameWnd* pFrame, CDockBar* D);
    // The frame a bar left, by its window, laid out again when it is still
    // there: a floating frame goes (and is deleted) with its last bar.
    static void RelayoutFrameLeft(HWND hFrame);
    // Inverts the outline of t (drawing it twice erases it).
    virtual void DrawOutline(const DockTarget& t);
    virtual CMiniDockFrameWnd* CreateFloatingFrame(DWORD dwStyle);
    // A docked bar floats at its last floating place; a floating one docks
    // again at the side it last docked at.
    virtual void ToggleDocking();
    // Floats the bar with its floating frame's top-left corner at (x, y).
    virtual void FloatControlBar(int x, int y, DWORD dwStyle);
    virtual BOOL DockNextTo(CUxControlBar* pBar, BOOL bAlongRow, BOOL bAfter, CFrameWnd* pFrame, BOOL bRecalc);
    virtual BOOL DockAtSide(UINT nDockBarID, int nRing, CFrameWnd* pFrame, BOOL bRecalc);
    void FloatAtLastPos(DWORD dwStyle) { FloatControlBar(m_ptFloatPos.x, m_ptFloatPos.y, dwStyle); }
    BOOL IsDragging() const { return (m_nTrackFlags & UXTF_DRAGGING) != 0; }
    // A drag step is running (it set m_ptLastDrag first).
    static bool IsInDragStep();
    // The caption's smaller extent (0 without a caption).
    int GetCaptionExtent() const { return std::min(m_rcGripper.Width(), m_rcGripper.Height()); }
    virtual void UpdateCursor(CPoint ptClient);
    virtual void ReturnFocusToFrame();
    virtual BOOL HoldsWholeRow() const { return FALSE; }
    virtual BOOL IsNestable() const { return TRUE; }
    // A docking flag a subclass may answer; no bar of the library sets one.
    virtual BOOL QueryDockFlag(int /*nFlag*/) { return FALSE; }
    virtual void ToggleVisibility(BOOL bForce);
    virtual void UpdateToggleCommandUI(CCmdUI* pCmdUI, BOOL bForce);
    virtual void CalcCaptionTextRect(CRect& rc);
    virtual void InitNcButtons();
    virtual int RepositionNcButtons();
    virtual int QueryHelpHitTest(CPoint) { return -1; }
    virtual BOOL OnBarMouseMove(UINT nFlags, CPoint pt);
    // The menu bar answers TRUE (it takes no wrapped-row gap).
    virtual BOOL IsMenuBar() const { return FALSE; }

    // ---- framework overrides ----
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    virtual CSize CalcDynamicLayout(int nLength, DWORD dwMode);
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler);
    virtual void DoPaint(CDC* pDC);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const;

    // ---- queries ----
    UINT GetDockBarID() const;
    BOOL IsDockedAtTop() const;
    BOOL IsDockedAtBottom() const;
    BOOL IsDockedAtLeft() const;
    BOOL IsDockedAtRight() const;
    BOOL IsDockedHorizontally() const;
    BOOL IsDockedVertically() const;
    BOOL IsDocked() const;
    BOOL IsFloating() const;
    BOOL IsFirstInRow(BOOL bResizableOnly) const;
    BOOL IsChildMode() const { return (m_nBarFlags & UXBF_CHILD_MODE) != 0; }
    CFrameWnd* GetDockingFrame() const;
    static BOOL IsFrameInHelpMode(CWnd* pWnd);
    static BOOL IsEmbeddedItemActive(CFrameWnd* pFrame);
    // Runs the guarded idle update.
    void UpdateCmdUIGuarded(CFrameWnd* pTarget, BOOL bDisableIfNoHandler);
    static BOOL PreTranslateBarsMessage(CWnd* pParentWnd, MSG* pMsg);
    static void UpdateBarsCmdUI(CWnd* pParentWnd, BOOL bDisableIfNoHandler);
    static BOOL ToggleBarCommand(CFrameWnd* pFrame, UINT nBarID, BOOL bForce);
    // Replaces the frame's dock bars by the library's (see UxDockBar).
    static BOOL FrameEnableDocking(CFrameWnd* pFrame, DWORD dwDockStyle = CBRS_ALIGN_ANY,
        BOOL bReplaceFloatingFrame = TRUE);

    // ---- row layout (UxControlBarLayout.cpp) ----
    CSize QueryBarSize(BOOL bHorz);
    BOOL IsMinimizedInRow();
    void GetRowBars(CArray<CControlBar*, CControlBar*>& arr, CRect* pRcUnion = NULL, int* pnThis = NULL,
        BOOL* pbHasResizable = NULL, BOOL* pbRowFull = NULL);
    void GetRowResizableBars(CArray<CUxControlBar*, CUxControlBar*>& arr, BOOL bIncludeFixed,
        CRect* pRcUnion = NULL, int* pnThis = NULL, BOOL* pbHasResizable = NULL, BOOL* pbRowFull = NULL);
    BOOL IsLastVisibleInRow(BOOL bResizableOnly);
    BOOL IsSingleVisibleInRow(BOOL bFixedOnly, BOOL bResizableOnly);
    BOOL AreOthersMinimizedInRow();
    void ExpandInRow();
    void ContractInRow();
    void OnBarShowChanged();
    // The length along the row (horizontal: width) and its minimum.
    int GetStoredLength(BOOL bHorz) const { return bHorz ? m_sizeDockedH.cx : m_sizeDockedV.cy; }
    void SetStoredLength(BOOL bHorz, int n) { (bHorz ? m_sizeDockedH.cx : m_sizeDockedV.cy) = n; }
    int GetMinLength(BOOL bHorz) { return bHorz ? GetMinWidth() : GetMinHeight(); }

    // ---- caption and caption buttons (UxControlBarNcArea.cpp) ----
    UINT NcButtonsHitTest(CPoint ptScreen, CUxBarNcAreaButton** ppButton = NULL);
    void NcButtonsPaint(CDC& dc);
    void CalcNcBorders(BOOL& bLeft, BOOL& bTop, BOOL& bRight, BOOL& bBottom);
    int GetNcButtonCount() const { return (int)m_arrNcButtons.GetSize(); }
    CUxBarNcAreaButton* GetNcButton(int n) const;

    // ---- the bar list menu ----
    void ShowBarListMenu(int nEventKind, UINT nSourceMessage);

    // ---- fields ----
    BYTE m_nBarFlags;
    int m_nCaptionHeight;
    int m_nCaptionWidth;
    int m_nSplitterHeight;
    int m_nSplitterWidth;
    int m_nNcExtraWidth;
    int m_nNcExtraHeight;
    int m_nTrackPos;
    int m_nTrackValue;
    CSize m_sizeDockedH;
    CSize m_sizeDockedV;
    CSize m_sizeFloated;
    CRect m_rcGripper;
    CRect m_rcRowResizer;
    CRect m_rcSplitterNext;
    CRect m_rcSplitterPrev;
    BYTE m_nTrackFlags;
    BYTE m_bNoClientDrag;
    BYTE m_nSubclassState;
    int m_nHiddenLength;
    CPoint m_ptFloatPos;
    CPoint m_ptGrabFloat;
    CPoint m_ptGrabHorz;
    CPoint m_ptGrabVert;
    BYTE m_nNcFlags;
    CPoint m_ptLastDrag;
    CArray<CUxBarNcAreaButton*, CUxBarNcAreaButton*> m_arrNcButtons;

protected:
    BOOL m_bInShowChanged;   // OnBarShowChanged is running
    bool GetRowForResize(CArray<CUxControlBar*, CUxControlBar*>& arr);
    virtual void PreSubclassWindow();
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam);
    void DestroyNcButtons();
    BOOL IsTrackingAnything() const { return (m_nTrackFlags & 0x07) != 0; }
    void OnSystemChange(UINT nMsg, WPARAM wParam, LPARAM lParam);
    // Non-client handlers (UxControlBarNcArea.cpp).
    void OnNcCalcSizeBar(NCCALCSIZE_PARAMS* lpncsp);
    LRESULT OnNcHitTestBar(CPoint ptScreen);
    void OnNcPaintBar();
    void OnNcLButtonDownBar(UINT nHitTest, CPoint ptScreen);
    BOOL OnNcLButtonUpBar(CPoint ptScreen);

    void OnLButtonDownBar(CPoint point);
    // The modal loop of a splitter tracking (flag UXTF_ROW_RESIZING or
    // UXTF_SPLITTER_RESIZING).
    void RunResizeLoop(UINT nFlag);
    void ApplySplitterValue(int t, bool bPrev);
};
