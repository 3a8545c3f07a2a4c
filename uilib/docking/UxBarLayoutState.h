// CUxBarLayoutState: the docking layout of one frame as the bar state
// archive keeps it: the frame's placement, the framework's dock state of
// every bar, the sizes the library keeps for its bars and the trees of the
// bars of inner rings and of nested containers. It lives for one
// SerializeBarState call.
#pragma once
#include "uilib/docking/UxBarSizeRecord.h"
#include "uilib/docking/UxBarTreeNode.h"
#include "fw/DockState.h"

class CUxDockDynBar;

class CUxBarLayoutState : public CObject
{
public:
    explicit CUxBarLayoutState(CFrameWnd* pFrame);
    virtual ~CUxBarLayoutState();

    // Fills the state from the frame.
    void Capture();
    // Writes or reads the archive; a wrong state version, an unreadable
    // placement string or a count the archive's bytes cannot hold fail with
    // the archive exception of cause 1, a short archive with end-of-file.
    virtual void Serialize(CArchive& ar);
    // Applies a read state to the frame (its placement only when asked).
    void Restore(BOOL bApplyPlacement);
    // Empties everything (placement length 44, all else 0).
    void Clear();

    // Fails with the archive exception of cause 1 when nCount records of at
    // least nMinBytes each cannot be in the archive's file.
    static void CheckCount(CArchive& ar, ULONGLONG nCount, UINT nMinBytes);
    // Parses "%d,%d,%d,%d,%d,%d" exactly; FALSE for anything else.
    static BOOL ParsePlacement(const CString& str, int n[6]);

    CArray<BarSizeRecord, const BarSizeRecord&> m_arrBarSizes;
    CFrameWnd* m_pFrame;
    WINDOWPLACEMENT m_wp;
    CDockState* m_pDockState;
    CArray<BarTreeNode*, BarTreeNode*> m_arrTrees;

protected:
    BarTreeNode* CaptureNode(CUxControlBar* pBar, CControlBar* pDockBar);
    // Before the file's layout is built: floating library bars dock, hidden,
    // at the side their style names; resizable bars of inner rings and of
    // containers are hidden; empty rings go and the frame is laid out.
    void ClearStage();
    // Puts the bar of a node back (a container is made anew with its
    // bars): into pInner when the node lies in a container, else at its
    // side and ring or, for a container of its own floating frame, into a
    // new floating frame. NULL when the frame has no such bar.
    CUxControlBar* RestoreNode(BarTreeNode* pNode, CUxDockDynBar* pInner);
    // The ring a node's bar docks into: its own, but at most one inside the
    // side's innermost ring.
    int RingWithin(const BarTreeNode* pNode);
    // Each size record goes to the bar with its identifier.
    void ApplySizeRecords();
    // Library bars with a dock context take the most-recently-used floating
    // position of their bar info as their floating position.
    void TakeFloatPositions();
    // The node's sizes and dock context go to its bar, through the tree.
    void ApplyNodeSizes(BarTreeNode* pNode);
    // A container made anew in an outermost dock bar goes back into its row
    // beside the bars the dock state names next to it.
    void PlaceContainersInTheirRows();
};

// Writes (storing archive) or reads and applies (loading archive) the bar
// state of pFrame; a given pPlacement receives the placement written or
// read, and on loading the frame takes it only then. Archive exceptions
// pass to the caller. TRUE.
BOOL SerializeBarState(CArchive& ar, CFrameWnd* pFrame, WINDOWPLACEMENT* pPlacement);
