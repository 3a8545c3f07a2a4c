/*
 * Saves and restores the arrangement of a frame's control bars through an archive.
 * SerializeBarState drives one CUxBarLayoutState: when storing, Capture fills it from the live
 * frame and Serialize writes it out; when loading, Serialize fills it from the archive and Restore
 * applies it to the frame. The state has three parts that complete each other: trees for
 * containers and inner-ring bars, the framework's dock state for the rest, and size records for
 * the library bars in that dock state. Restore depends on its order: bars are gathered, trees
 * rebuilt, the dock state set, and sizes written again afterwards because docking and layout
 * change them.
 */
#include "uilib/docking/UxBarLayoutState.h"
#include "uilib/docking/UxDockBar.h"
#include "uilib/docking/UxDockOuterBar.h"
#include "uilib/docking/UxDockDynBar.h"
#include "uilib/docking/UxDynControlBar.h"
#include "uilib/docking/UxMiniDockFrameWnd.h"
#include "uilib/docking/UxToolControlBar.h"
#include "fw/MiniDockFrameWnd.h"
#include "uilib/docking/UxLibraryVersion.h"
#include "fw/ArchiveException.h"
#include "fw/ControlBarInfo.h"
#include "fw/DockContext.h"
#include "fw/File.h"
#include <map>
#include <algorithm>

namespace {

// Loading demands exactly this value, so it must change together with the order or width of the
// archived fields.
const DWORD kStateVersion = 0x202;

// The LONG casts fix each value at four bytes. A record's four points and sizes therefore take 32
// bytes, a figure the size check in Serialize counts on.
void StorePoint(CArchive& ar, const POINT& pt) { ar << (LONG)pt.x << (LONG)pt.y; }
void StoreSize(CArchive& ar, const SIZE& s) { ar << (LONG)s.cx << (LONG)s.cy; }

CPoint LoadPoint(CArchive& ar)
{
    LONG x, y;
    ar >> x >> y;
    return CPoint(x, y);
}
CSize LoadSize(CArchive& ar)
{
    LONG cx, cy;
    ar >> cx >> cy;
    return CSize(cx, cy);
}

// Both ends belong to the range, so the test holds only while the left and right identifiers lie
// between top and bottom. Callers cast signed identifiers to UINT, which turns a negative one into
// a number too large to pass.
bool IsSide(UINT n) { return n >= UX_DOCKBAR_TOP && n <= UX_DOCKBAR_BOTTOM; }

// A floating frame that would lie wholly beyond an edge of its monitor's
// work area comes back onto it.
void KeepOnWorkArea(CRect& rc)
{
    // The structure's size must be filled in or GetMonitorInfo fails, and on failure the rectangle
    // stays as it was. Asking for the nearest monitor gives an answer even for a position on a
    // monitor that is gone.
    MONITORINFO mi = {sizeof(mi)};
    if (!::GetMonitorInfo(::MonitorFromRect(&rc, MONITOR_DEFAULTTONEAREST), &mi))
        return;
    const CRect W(mi.rcWork);
    // With a work area from 0 to 1920, a frame 300 wide at 2000 moves by 1920 - 300 - 2000 = -380
    // and ends at 1620 to 1920. One at 1919 still overlaps by a pixel and is left alone.
    if (rc.left >= W.right)
        rc.OffsetRect(W.right - rc.Width() - rc.left, 0);
    if (rc.right <= W.left)
        rc.OffsetRect(W.left - rc.left, 0);
    if (rc.top >= W.bottom)
        rc.OffsetRect(0, W.bottom - rc.Height() - rc.top);
    if (rc.bottom <= W.top)
        rc.OffsetRect(0, W.top - rc.top);
}

} // namespace

CUxBarLayoutState::CUxBarLayoutState(CFrameWnd* pFrame) : m_pFrame(pFrame), m_pDockState(new CDockState)
{
    memset(&m_wp, 0, sizeof(m_wp));
    // GetWindowPlacement needs the length set beforehand, so every zeroing of m_wp is followed by
    // this assignment.
    m_wp.length = sizeof(WINDOWPLACEMENT);
}

CUxBarLayoutState::~CUxBarLayoutState()
{
    // Clear works through m_pDockState, so it has to come before the delete.
    Clear();
    delete m_pDockState;
}

// Empties all parts of the state so that a capture or a load does not append to earlier content.
// The tree array holds plain pointers that this object owns, so the nodes are deleted before the
// array is emptied.
void CUxBarLayoutState::Clear()
{
    memset(&m_wp, 0, sizeof(m_wp));
    m_wp.length = sizeof(WINDOWPLACEMENT);
    m_pDockState->Clear();
    for (INT_PTR i = 0; i < m_arrTrees.GetSize(); i++)
        delete m_arrTrees[i];
    m_arrTrees.RemoveAll();
    m_arrBarSizes.RemoveAll();
}

// Rejects a count the file could not hold, before a loop allocates for it. The bound is the whole
// file's length, not what is left to read. With 40 bytes a record, a count of 1000 needs 40000
// bytes, so a file of 10000 throws. Without a file the length is 0 and only a count of 0 passes.
// The 64-bit count keeps the product from wrapping.
void CUxBarLayoutState::CheckCount(CArchive& ar, ULONGLONG nCount, UINT nMinBytes)
{
    CFile* pFile = ar.GetFile();
    const ULONGLONG nBytes = pFile != NULL ? pFile->GetLength() : 0;
    if (nCount * nMinBytes > nBytes)
        AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
}

// Reads exactly six decimal numbers parted by commas: "10,20,810,620,1,0" gives left 10, top 20,
// right 810, bottom 620, show command 1 and flags 0. On FALSE the entries before the bad field are
// already written, so the caller must not use n.
BOOL CUxBarLayoutState::ParsePlacement(const CString& str, int n[6])
{
    const char* p = str;
    for (int i = 0; i < 6; i++)
    {
        if (i > 0)
        {
            if (*p != ',')
                return FALSE;
            p++;
        }
        char* pEnd = NULL;
        long v = strtol(p, &pEnd, 10);
        // strtol leaves pEnd at the start when it finds no digits, which catches an empty field
        // such as the second in "1,,3".
        if (pEnd == p)
            return FALSE;
        n[i] = (int)v;
        p = pEnd;
    }
    // Anything after the sixth number, a further comma included, makes the text invalid.
    return *p == '\0';
}

// ---- capture --------------------------------------------------------------

BarTreeNode* CUxBarLayoutState::CaptureNode(CUxControlBar* pBar, CControlBar* pDockBar)
{
    // The caller takes ownership: the node goes into m_arrTrees or, in the recursion below, into
    // its parent's children.
    BarTreeNode* pNode = new BarTreeNode;
    pNode->nBarID = pBar->GetDlgCtrlID();
    pNode->nDockBarID = pDockBar != NULL ? pDockBar->GetDlgCtrlID() : UX_DOCKBAR_FLOAT;
    CUxDockBar* pUxDock = DYNAMIC_DOWNCAST(CUxDockBar, pDockBar);
    // A floating bar, or one in a dock bar that is not the library's, is recorded with ring 0.
    pNode->nRing = pUxDock != NULL && !pBar->IsFloating() ? pUxDock->m_nRing : 0;
    if (pBar->IsVisible())
        pNode->dwFlags |= UXBTN_VISIBLE;
    pNode->nMRUWidth = (int)pBar->m_nMRUWidth;
    pNode->ptFloat = pBar->m_ptFloatPos;
    pNode->sizeDockedH = pBar->m_sizeDockedH;
    pNode->sizeDockedV = pBar->m_sizeDockedV;
    pNode->sizeFloated = pBar->m_sizeFloated;
    pNode->nHiddenLength = pBar->m_nHiddenLength;
    // A bar has a dock context only once docking was enabled for it; without one the node keeps
    // its initial values for these fields.
    if (pBar->m_pDockContext != NULL)
    {
        pNode->rcMRUDockPos = pBar->m_pDockContext->m_rectMRUDockPos;
        pNode->dwMRUFloatStyle = pBar->m_pDockContext->m_dwMRUFloatStyle;
        pNode->ptMRUFloatPos = pBar->m_pDockContext->m_ptMRUFloatPos;
    }
    pNode->dwBarStyle = pBar->GetBarStyle();
    CUxDynControlBar* pContainer = DYNAMIC_DOWNCAST(CUxDynControlBar, pBar);
    if (pContainer == NULL)
    {
        // RestoreNode tells nodes apart by the plain and container flags and restores nothing for
        // a node that has neither.
        pNode->dwFlags |= UXBTN_PLAIN;
        return pNode;
    }
    // A container: its bars in row order, each row after the first marked.
    pNode->dwFlags |= UXBTN_CONTAINER;
    CUxDockDynBar* pInner = pContainer->m_pInnerDockBar;
    bool bNewRow = false;
    // Slot 0 of a dock bar's array is the NULL that opens the first row, so the walk starts at 1.
    // For NULL, A, B, NULL, C, NULL the children are A and B unmarked, then C marked as a new row.
    for (INT_PTR i = 1; pInner != NULL && i < pInner->m_arrBars.GetSize(); i++)
    {
        void* p = pInner->m_arrBars[i];
        if (p == NULL)
        {
            bNewRow = true;
            continue;
        }
        // A placeholder is a bar identifier kept in a pointer slot, not an object, so it must be
        // ruled out before the cast. Skipping it leaves bNewRow set, and the next real bar still
        // gets the row mark.
        CUxControlBar* pChildBar = CDockBar::IsPlaceHolder(p) ? NULL : DYNAMIC_DOWNCAST(CUxControlBar, (CObject*)p);
        if (pChildBar == NULL)
            continue;
        BarTreeNode* pChild = CaptureNode(pChildBar, pInner);
        pChild->dwFlags |= UXBTN_IN_CONTAINER | (bNewRow ? UXBTN_NEW_ROW : 0);
        bNewRow = false;
        pNode->children.Add(pChild);
    }
    CFrameWnd* pParentFrame = pContainer->GetParentFrame();
    // A dock bar whose identifier is not a side's belongs to a floating frame or to another
    // container. RestoreNode makes a frame only for a node outside any container, so the flag has
    // no such effect on a nested one.
    if (pContainer->m_pDockSite != NULL && pDockBar != NULL && !IsSide((UINT)pDockBar->GetDlgCtrlID()) &&
        pParentFrame != NULL)
    {
        pNode->dwFlags |= UXBTN_FLOATING_FRAME;
        pParentFrame->GetWindowRect(&pNode->rcFrame);
        pNode->dwFrameStyle = pParentFrame->GetStyle();
    }
    return pNode;
}

// Walks the frame's bar list twice, first for the trees, then for the dock state and size records.
// The second walk leaves out containers, the bars inside them and docked resizable bars of the
// inner rings, since those are the first walk's part; a change to what one walk takes must be
// matched in the other.
void CUxBarLayoutState::Capture()
{
    Clear();
    if (m_pFrame == NULL)
        return;
    CUxDockBar::RemoveEmptyRings(m_pFrame);
    m_pFrame->GetWindowPlacement(&m_wp);

    // Trees: containers floating in frames of their own, the bars of the
    // inner rings, and the containers of the outermost dock bars (whose bars
    // the framework's dock state does not hold).
    POSITION pos = m_pFrame->m_listControlBars.GetHeadPosition();
    while (pos != NULL)
    {
        CObject* pObject = (CObject*)m_pFrame->m_listControlBars.GetNext(pos);
        CUxDynControlBar* pFloating = DYNAMIC_DOWNCAST(CUxDynControlBar, pObject);
        if (pFloating != NULL)
        {
            // Only containers in floating frames are taken here. Docked ones are found through
            // their dock bar further down, and nested ones through the recursion of CaptureNode.
            if (pFloating->GetSafeHwnd() != NULL && pFloating->m_pDockBar != NULL && pFloating->m_pDockBar->m_bFloating)
                m_arrTrees.Add(CaptureNode(pFloating, pFloating->m_pDockBar));
            continue;
        }
        CUxDockBar* pDock = DYNAMIC_DOWNCAST(CUxDockBar, pObject);
        if (pDock == NULL || pDock->m_bFloating || pDock->GetSafeHwnd() == NULL ||
            pDock->IsKindOf(RUNTIME_CLASS(CUxDockDynBar)))
            continue;
        // In the outermost ring only the containers become trees; other bars there are left to the
        // dock state.
        if (pDock->m_nRing == 0)
        {
            for (INT_PTR i = 1; i < pDock->m_arrBars.GetSize(); i++)
            {
                void* p = pDock->m_arrBars[i];
                CUxDynControlBar* pContainer =
                    p == NULL || CDockBar::IsPlaceHolder(p) ? NULL : DYNAMIC_DOWNCAST(CUxDynControlBar, (CObject*)p);
                if (pContainer != NULL)
                    m_arrTrees.Add(CaptureNode(pContainer, pDock));
            }
            continue;
        }
        bool bAfterRowEnd = false;
        for (INT_PTR i = 1; i < pDock->m_arrBars.GetSize(); i++)
        {
            void* p = pDock->m_arrBars[i];
            if (p == NULL)
            {
                bAfterRowEnd = true;
                continue;
            }
            if (CDockBar::IsPlaceHolder(p))
                continue;
            CUxControlBar* pBar = DYNAMIC_DOWNCAST(CUxControlBar, (CObject*)p);
            if (pBar == NULL)
                continue;
            BarTreeNode* pNode = CaptureNode(pBar, pDock);
            // The look at the slot before also marks the first bar, because slot 0 is NULL: for
            // NULL, A, B, NULL, C both A and C are marked. bAfterRowEnd covers a row end followed
            // by a placeholder, where the slot just before is not NULL.
            if (bAfterRowEnd || pDock->m_arrBars[i - 1] == NULL)
                pNode->dwFlags |= UXBTN_NEW_ROW;
            bAfterRowEnd = false;
            m_arrTrees.Add(pNode);
        }
    }

    // The framework's dock state and the library's sizes.
    m_pDockState->Clear();
    pos = m_pFrame->m_listControlBars.GetHeadPosition();
    while (pos != NULL)
    {
        CControlBar* pBar = (CControlBar*)m_pFrame->m_listControlBars.GetNext(pos);
        CUxDockBar* pUxDock = DYNAMIC_DOWNCAST(CUxDockBar, pBar);
        // Of the library's dock bars only the outer ones in ring 0 pass; inner rings are rebuilt
        // from the trees.
        if (pUxDock != NULL && (!pUxDock->IsKindOf(RUNTIME_CLASS(CUxDockOuterBar)) || pUxDock->m_nRing != 0))
            continue;
        // Containers and their bars are in the trees.
        if (pBar->IsKindOf(RUNTIME_CLASS(CUxDynControlBar)) ||
            (pBar->m_pDockBar != NULL && pBar->m_pDockBar->IsKindOf(RUNTIME_CLASS(CUxDockDynBar))))
            continue;
        if (pBar->IsDockBar() && ((CDockBar*)pBar)->m_bFloating)
        {
            CDockBar* pFloatDock = (CDockBar*)pBar;
            bool bHoldsContainer = false;
            for (INT_PTR i = 1; i < pFloatDock->m_arrBars.GetSize(); i++)
            {
                void* p = pFloatDock->m_arrBars[i];
                if (p != NULL && !CDockBar::IsPlaceHolder(p) && ((CObject*)p)->IsKindOf(RUNTIME_CLASS(CUxDynControlBar)))
                    bHoldsContainer = true;
            }
            // The container's tree already carries this frame's rectangle and style. An entry here
            // as well would have SetDockState make a second floating frame.
            if (bHoldsContainer)
                continue;
        }
        CUxControlBar* pUx = DYNAMIC_DOWNCAST(CUxControlBar, pBar);
        if (pUx != NULL)
        {
            const bool bFloating = pUx->IsFloating() != FALSE;
            // A docked resizable bar gets a record only in ring 0, while fixed-layout and floating
            // bars get one wherever they are.
            if (!pUx->HasFixedLayout() && !bFloating)
            {
                CUxDockBar* pDock = DYNAMIC_DOWNCAST(CUxDockBar, (CObject*)pUx->m_pDockBar);
                if (pDock == NULL || pDock->m_nRing != 0)
                    continue;
            }
            BarSizeRecord rec;
            rec.nBarID = pUx->GetDlgCtrlID();
            rec.ptFloat = pUx->m_ptFloatPos;
            rec.sizeDockedH = pUx->m_sizeDockedH;
            rec.sizeDockedV = pUx->m_sizeDockedV;
            rec.sizeFloated = pUx->m_sizeFloated;
            if (RowPositionRecord* pRow = pUx->GetRowPositionRecord())
                rec.rowPos = *pRow;
            // Once added, the info belongs to the dock state, whose Clear deletes it.
            CControlBarInfo* pInfo = new CControlBarInfo;
            pBar->GetBarInfo(pInfo);
            if (bFloating)
            {
                rec.bFloating = 1;
                CFrameWnd* pMini = pUx->GetParentFrame();
                CRect F, B, rcClient;
                pMini->GetWindowRect(&F);
                pUx->GetWindowRect(&B);
                pUx->GetClientRect(&rcClient);
                rec.ptFloat = F.TopLeft();
                if (pUx->HasFixedLayout())
                {
                    // Grows the size from the bar to its frame. A bar window of 200 by 30 in a
                    // frame of 210 by 60 adds 10 and 30, so a floated size of 200 by 30 is stored
                    // as 210 by 60.
                    rec.sizeFloated.cx += F.Width() - B.Width();
                    rec.sizeFloated.cy += F.Height() - B.Height();
                    // A size that is not positive both ways leaves the width that GetBarInfo
                    // supplied.
                    if (rec.sizeFloated.cx > 0 && rec.sizeFloated.cy > 0)
                        pInfo->m_nMRUWidth = rec.sizeFloated.cx;
                }
                else
                {
                    // The bar's own width cancels out, leaving the frame's left edge less the
                    // difference between frame and client width. With a frame at 100, 210 wide,
                    // and a bar from 105 to 305 with a client width of 190: 100 + 105 + 190 - 10 -
                    // 305 = 80. The vertical position works the same way.
                    rec.ptFloat.x = F.left + B.left + rcClient.Width() - (F.Width() - B.Width()) - B.right;
                    rec.ptFloat.y = F.top + B.top + rcClient.Height() - (F.Height() - B.Height()) - B.bottom;
                }
            }
            m_arrBarSizes.Add(rec);
            m_pDockState->m_arrBarInfo.Add(pInfo);
            continue;
        }
        CControlBarInfo* pInfo = new CControlBarInfo;
        pBar->GetBarInfo(pInfo);
        m_pDockState->m_arrBarInfo.Add(pInfo);
    }
}

// ---- the archive ----------------------------------------------------------

void CUxBarLayoutState::Serialize(CArchive& ar)
{
    // Storing and loading must keep the same order: header text, versions, four unused values,
    // placement text, dock state, size records, trees. Nothing in the stream names a field, so a
    // step added to one branch alone shifts everything after it.
    if (ar.IsStoring())
    {
        CString strVersion, strHeader;
        FormatLibraryVersion(strVersion, '.');
        strHeader.Format("Tav-lo (v. %s) control bar state", (LPCTSTR)strVersion);
        ar << strHeader;
        ar << GetLibraryVersion(false) << kStateVersion << (DWORD)0 << (DWORD)0 << (DWORD)0 << (DWORD)0;
        CString strPlacement;
        // The minimized and maximized positions are not written; loading sets both to 0,0.
        strPlacement.Format("%d,%d,%d,%d,%d,%d", (int)m_wp.rcNormalPosition.left, (int)m_wp.rcNormalPosition.top,
            (int)m_wp.rcNormalPosition.right, (int)m_wp.rcNormalPosition.bottom, (int)m_wp.showCmd, (int)m_wp.flags);
        ar << strPlacement;
        m_pDockState->Serialize(ar);
        ar << (DWORD)m_arrBarSizes.GetSize();
        for (INT_PTR i = 0; i < m_arrBarSizes.GetSize(); i++)
        {
            const BarSizeRecord& r = m_arrBarSizes[i];
            ar << (WORD)(r.bFloating ? 1 : 0) << r.nBarID;
            StorePoint(ar, r.ptFloat);
            StoreSize(ar, r.sizeDockedH);
            StoreSize(ar, r.sizeDockedV);
            StoreSize(ar, r.sizeFloated);
            // An order of 0 means the bar has no row position. The word is 1 when nothing follows
            // and 0 when eight more values do, so a record takes 40 bytes in the first case and 72
            // in the second.
            if (r.rowPos.nOrder == 0)
                ar << (WORD)1;
            else
            {
                ar << (WORD)0 << (LONG)r.rowPos.nOrder << (LONG)r.rowPos.rcLast.left << (LONG)r.rowPos.rcLast.top
                   << (LONG)r.rowPos.rcLast.right << (LONG)r.rowPos.rcLast.bottom << (LONG)r.rowPos.cxPreferred
                   << (LONG)r.rowPos.cyPreferred << (LONG)r.rowPos.nReserved;
            }
        }
        ar << (DWORD)m_arrTrees.GetSize();
        for (INT_PTR i = 0; i < m_arrTrees.GetSize(); i++)
            m_arrTrees[i]->Serialize(ar);
        return;
    }

    Clear();
    CString strHeader;
    // The header text is read only to move past it. The library version after it is not compared
    // either; the state version alone decides whether loading goes on.
    ar >> strHeader;
    DWORD dwVersion, dwStateVersion, dwReserved;
    ar >> dwVersion >> dwStateVersion;
    if (dwStateVersion != kStateVersion)
        AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    for (int i = 0; i < 4; i++)
        ar >> dwReserved;
    CString strPlacement;
    ar >> strPlacement;
    if (m_pFrame != NULL && m_pFrame->GetSafeHwnd() != NULL)
        m_pFrame->GetWindowPlacement(&m_wp);
    m_wp.ptMinPosition = CPoint(0, 0);
    m_wp.ptMaxPosition = CPoint(0, 0);
    int n[6];
    if (!ParsePlacement(strPlacement, n))
    {
        // Drops the live frame's placement fetched above, so the state does not hold it when the
        // exception leaves.
        memset(&m_wp, 0, sizeof(m_wp));
        m_wp.length = sizeof(WINDOWPLACEMENT);
        AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    }
    m_wp.rcNormalPosition = CRect(n[0], n[1], n[2], n[3]);
    m_wp.showCmd = (UINT)n[4];
    m_wp.flags = (UINT)n[5];
    m_pDockState->Serialize(ar);

    DWORD nSizes = 0;
    ar >> nSizes;
    // The smallest record is 2 bytes of flags, 4 of identifier, 32 of points and sizes and 2 for
    // the row word, 40 in all.
    CheckCount(ar, nSizes, 2 + 4 + 32 + 2);
    for (DWORD i = 0; i < nSizes; i++)
    {
        BarSizeRecord r;
        WORD wFlags, wRow;
        ar >> wFlags >> r.nBarID;
        r.bFloating = (wFlags & 1) ? 1 : 0;
        r.ptFloat = LoadPoint(ar);
        r.sizeDockedH = LoadSize(ar);
        r.sizeDockedV = LoadSize(ar);
        r.sizeFloated = LoadSize(ar);
        ar >> wRow;
        // Bit 0 clear means a row position follows; its eight values are read in the order they
        // were written. Otherwise r.rowPos keeps its initial state.
        if ((wRow & 1) == 0)
        {
            LONG v[8];
            for (LONG& l : v)
                ar >> l;
            r.rowPos.nOrder = v[0];
            r.rowPos.rcLast = CRect(v[1], v[2], v[3], v[4]);
            r.rowPos.cxPreferred = v[5];
            r.rowPos.cyPreferred = v[6];
            r.rowPos.nReserved = v[7];
        }
        m_arrBarSizes.Add(r);
    }
    DWORD nTrees = 0;
    ar >> nTrees;
    CheckCount(ar, nTrees, BarTreeNode::MIN_BYTES);
    for (DWORD i = 0; i < nTrees; i++)
    {
        BarTreeNode* pNode = new BarTreeNode;
        // The node joins the array before it reads itself, so if reading throws, Clear still finds
        // and deletes it.
        m_arrTrees.Add(pNode);
        pNode->Serialize(ar, 0);
    }
}

// ---- restore --------------------------------------------------------------

void CUxBarLayoutState::Restore(BOOL bApplyPlacement)
{
    // Nothing is applied without a frame window, since every step below works on the live frame.
    if (m_pFrame == NULL || m_pFrame->GetSafeHwnd() == NULL)
        return;
    if (bApplyPlacement)
    {
        CRect rc(m_wp.rcNormalPosition);
        switch (m_wp.showCmd)
        {
        // For a saved hidden, minimized or maximized state the frame takes the whole work area of
        // the monitor nearest its saved rectangle. Other states use the saved rectangle as it is.
        case SW_HIDE: case SW_SHOWMINIMIZED: case SW_SHOWMAXIMIZED: case SW_SHOWMINNOACTIVE: case SW_FORCEMINIMIZE:
        {
            MONITORINFO mi = {sizeof(mi)};
            if (::GetMonitorInfo(::MonitorFromRect(&rc, MONITOR_DEFAULTTONEAREST), &mi))
                rc = mi.rcWork;
            break;
        }
        default:
            break;
        }
        // Only the rectangle is applied here. The show command merely chose it and is left for the
        // caller, who receives m_wp from SerializeBarState.
        m_pFrame->SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(), 0x61C);
    }
    ClearStage();
    // The bars of the inner rings go back to their rings, containers are
    // made anew around their bars.
    for (INT_PTR i = 0; i < m_arrTrees.GetSize(); i++)
        RestoreNode(m_arrTrees[i], NULL);
    CUxDockBar::RemoveEmptyRings(m_pFrame);
    // The sizes kept by the library, then the framework's dock state.
    ApplySizeRecords();
    m_pFrame->SetDockState(*m_pDockState);
    // Must follow ApplySizeRecords, which writes m_ptFloatPos too: for bars saved docked, the
    // position in the bar info is the one that stays.
    TakeFloatPositions();
    // The dock state took bars out of the rings and containers the stage
    // had put them in: those left empty go.
    CUxDockBar::RemoveEmptyRings(m_pFrame);
    // The floating frames the dock state made for floating bars stay
    // reachable.
    for (INT_PTR i = 0; i < m_arrBarSizes.GetSize(); i++)
    {
        CControlBar* pBar = m_arrBarSizes[i].bFloating ? m_pFrame->GetControlBar(m_arrBarSizes[i].nBarID) : NULL;
        CMiniDockFrameWnd* pMini =
            pBar != NULL && pBar->m_pDockBar != NULL && pBar->m_pDockBar->m_bFloating
                ? DYNAMIC_DOWNCAST(CMiniDockFrameWnd, pBar->GetParentFrame()) : NULL;
        if (pMini == NULL)
            continue;
        CRect rc, rcKept;
        pMini->GetWindowRect(&rc);
        rcKept = rc;
        KeepOnWorkArea(rcKept);
        // The size arguments are ignored because of SWP_NOSIZE, so the frame moves but keeps the
        // size the dock state gave it.
        if (rcKept != rc)
            pMini->SetWindowPos(NULL, rcKept.left, rcKept.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Needs both earlier steps: RestoreNode has made the containers, and SetDockState has put
    // their neighbours into the dock bars.
    PlaceContainersInTheirRows();
    for (INT_PTR i = 0; i < m_arrTrees.GetSize(); i++)
        ApplyNodeSizes(m_arrTrees[i]);
    m_pFrame->RecalcLayout();
    // Bars the dock state showed again in a row have shared its length
    // out as bars being shown do: every bar takes its own once more.
    ApplySizeRecords();
    TakeFloatPositions();
    for (INT_PTR i = 0; i < m_arrTrees.GetSize(); i++)
        ApplyNodeSizes(m_arrTrees[i]);
    m_pFrame->RecalcLayout();
    for (INT_PTR i = 0; i < m_arrTrees.GetSize(); i++)
    {
        // A node whose bar could not be restored has a NULL pBar; the downcast passes that on and
        // the node is skipped.
        CUxDynControlBar* pContainer = DYNAMIC_DOWNCAST(CUxDynControlBar, m_arrTrees[i]->pBar);
        if (pContainer != NULL && (m_arrTrees[i]->dwFlags & UXBTN_FLOATING_FRAME) && pContainer->GetSafeHwnd() != NULL)
        {
            pContainer->RepositionSingleChild();
            if (CFrameWnd* pMini = pContainer->GetParentFrame())
                pMini->RecalcLayout();
        }
    }
    // Fixed-mode bars measure themselves again, floating ones with their
    // frames; then every bar brings its commands' states up to date.
    POSITION pos = m_pFrame->m_listControlBars.GetHeadPosition();
    while (pos != NULL)
    {
        CUxControlBar* pBar = DYNAMIC_DOWNCAST(CUxControlBar, (CObject*)m_pFrame->m_listControlBars.GetNext(pos));
        if (pBar == NULL || !pBar->HasFixedLayout() || pBar->GetSafeHwnd() == NULL)
            continue;
        if (CUxToolControlBar* pTool = DYNAMIC_DOWNCAST(CUxToolControlBar, pBar))
            pTool->RecalcButtonPositions();
        pBar->RecalcNcArea();
        if (pBar->IsFloating())
            if (CFrameWnd* pMini = pBar->GetParentFrame())
                pMini->RecalcLayout();
    }
    // The wParam of 1 disables commands that have no handler, as in the framework's idle
    // processing. The first call reaches all descendants, the second only windows with a permanent
    // object.
    m_pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, 1, 0, TRUE, FALSE);
    m_pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, 1, 0, TRUE, TRUE);
    m_pFrame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
}

// Brings the frame to a known start, with no library bar left floating apart from those inside
// containers, so that the trees and the dock state can place bars afresh. It touches only bars
// with a window and passes over the containers themselves.
void CUxBarLayoutState::ClearStage()
{
    // Library bars that float are collected; resizable bars of the inner
    // rings and of containers are hidden; a dockable bar that has no dock
    // bar at all is docked into the frame, hidden.
    CArray<CUxControlBar*, CUxControlBar*> floating;
    // The bars are copied out first because docking them can add or remove entries in
    // m_listControlBars, which would upset a walk by POSITION.
    CArray<CUxControlBar*, CUxControlBar*> all;
    CArray<CUxControlBar*, CUxControlBar*> hidden;
    POSITION pos = m_pFrame->m_listControlBars.GetHeadPosition();
    while (pos != NULL)
    {
        CUxControlBar* pBar = DYNAMIC_DOWNCAST(CUxControlBar, (CObject*)m_pFrame->m_listControlBars.GetNext(pos));
        if (pBar != NULL && pBar->GetSafeHwnd() != NULL && !pBar->IsKindOf(RUNTIME_CLASS(CUxDynControlBar)))
            all.Add(pBar);
    }
    for (INT_PTR i = 0; i < all.GetSize(); i++)
    {
        CUxControlBar* pBar = all[i];
        if (pBar->m_pDockBar != NULL && pBar->m_pDockBar->m_bFloating)
        {
            floating.Add(pBar);
            continue;
        }
        if (pBar->m_pDockBar == NULL)
        {
            // A bar without both a dock site and a dock context cannot be docked, so it is left
            // where it is.
            if (pBar->m_pDockSite != NULL && pBar->m_pDockContext != NULL)
            {
                m_pFrame->DockControlBar(pBar);
                m_pFrame->ShowControlBar(pBar, FALSE, TRUE);
                hidden.Add(pBar);
            }
            continue;
        }
        // Docked fixed-layout bars stay put; the dock state positions them later.
        if (pBar->HasFixedLayout())
            continue;
        CUxDockBar* pDock = DYNAMIC_DOWNCAST(CUxDockBar, (CObject*)pBar->m_pDockBar);
        if (pDock != NULL && (pDock->m_nRing != 0 || pDock->IsKindOf(RUNTIME_CLASS(CUxDockDynBar))))
        {
            m_pFrame->ShowControlBar(pBar, FALSE, TRUE);
            hidden.Add(pBar);
        }
    }
    // The floating ones dock, hidden, at the side their style names: a
    // resizable bar into ring 1 there, a fixed-mode bar as the framework
    // docks it.
    for (INT_PTR i = 0; i < floating.GetSize(); i++)
    {
        CUxControlBar* pBar = floating[i];
        const DWORD dwStyle = pBar->GetBarStyle();
        // The tests run bottom, left, right, and a style with none of these bits means the top.
        const UINT nSide = (dwStyle & CBRS_ALIGN_BOTTOM) ? UX_DOCKBAR_BOTTOM
            : (dwStyle & CBRS_ALIGN_LEFT)                ? UX_DOCKBAR_LEFT
            : (dwStyle & CBRS_ALIGN_RIGHT)               ? UX_DOCKBAR_RIGHT
                                                         : UX_DOCKBAR_TOP;
        CFrameWnd* pOldFrame = pBar->GetParentFrame();
        // The handle is kept rather than the frame pointer, because a floating frame can be
        // destroyed together with its object once its last bar leaves. It is NULL when the bar's
        // parent is the main frame.
        const HWND hOldFrame = pOldFrame != NULL && pOldFrame != m_pFrame ? pOldFrame->m_hWnd : NULL;
        if (pBar->HasFixedLayout())
            m_pFrame->DockControlBar(pBar, nSide);
        else
            pBar->DockAtSide(nSide, 1, m_pFrame, FALSE);
        m_pFrame->ShowControlBar(pBar, FALSE, TRUE);
        hidden.Add(pBar);
        CUxControlBar::RelayoutFrameLeft(hOldFrame);
    }
    CUxDockBar::RemoveEmptyRings(m_pFrame);
    m_pFrame->RecalcLayout();
    // Hidden by the stage, not by the user: the length they had there is
    // not asked back from the row the file puts them in.
    for (INT_PTR i = 0; i < hidden.GetSize(); i++)
        hidden[i]->m_nHiddenLength = 0;
}

int CUxBarLayoutState::RingWithin(const BarTreeNode* pNode)
{
    // A ring that does not exist yet is made just inside the innermost one;
    // a file cannot ask for rings beyond that (each is a set of windows).
    int nInnermost = 0;
    // Follows the rings inward from the outermost bar on the node's side. If that side has no bar,
    // nInnermost stays 0.
    for (CUxDockBar* p = CUxDockBar::FindRingBar(m_pFrame, 0, (UINT)pNode->nDockBarID, FALSE); p != NULL;
         p = p->m_pRingInner)
        nInnermost = p->m_nRing;
    // With rings 0 and 1 present, a saved ring of 7 becomes 2, and a negative one becomes 0.
    return std::max(0, std::min(pNode->nRing, nInnermost + 1));
}

// Writes the stored sizes into the bars without laying anything out, so the caller must follow
// with a layout. Restore runs it before SetDockState and again after the first layout, which
// redistributes row lengths. Identifiers the frame no longer knows are skipped.
void CUxBarLayoutState::ApplySizeRecords()
{
    for (INT_PTR i = 0; i < m_arrBarSizes.GetSize(); i++)
    {
        const BarSizeRecord& r = m_arrBarSizes[i];
        CUxControlBar* pBar = DYNAMIC_DOWNCAST(CUxControlBar, m_pFrame->GetControlBar(r.nBarID));
        if (pBar == NULL)
            continue;
        pBar->m_ptFloatPos = r.ptFloat;
        pBar->m_sizeDockedH = r.sizeDockedH;
        pBar->m_sizeDockedV = r.sizeDockedV;
        pBar->m_sizeFloated = r.sizeFloated;
        if (r.rowPos.nOrder != 0)
            pBar->SetRowPositionRecord(r.rowPos);
    }
}

void CUxBarLayoutState::TakeFloatPositions()
{
    // A library bar with a dock context floats next where its bar info's
    // most-recently-used floating position says.
    for (INT_PTR i = 0; i < m_pDockState->m_arrBarInfo.GetSize(); i++)
    {
        const CControlBarInfo* pInfo = (const CControlBarInfo*)m_pDockState->m_arrBarInfo[i];
        // A bar saved floating keeps the position from its size record, and an info without
        // docking data has no floating position to offer.
        if (pInfo->m_bFloating || !pInfo->m_bDocking)
            continue;
        CUxControlBar* pBar = DYNAMIC_DOWNCAST(CUxControlBar, m_pFrame->GetControlBar(pInfo->m_nBarID));
        if (pBar != NULL && pBar->m_pDockContext != NULL)
            pBar->m_ptFloatPos = pInfo->m_ptMRUFloatPos;
    }
}

void CUxBarLayoutState::PlaceContainersInTheirRows()
{
    // The dock state's entry lists name a container by its identifier,
    // which is a side's: the framework passes over it. The k-th such entry
    // of an outermost dock bar is the k-th container tree of that bar.
    std::map<UINT, int> nSeen;
    for (INT_PTR t = 0; t < m_arrTrees.GetSize(); t++)
    {
        BarTreeNode* pNode = m_arrTrees[t];
        CUxDynControlBar* pContainer = DYNAMIC_DOWNCAST(CUxDynControlBar, pNode->pBar);
        if (pContainer == NULL || pNode->nRing != 0 || !IsSide((UINT)pNode->nDockBarID) ||
            (pNode->dwFlags & UXBTN_FLOATING_FRAME))
            continue;
        const UINT nDockID = (UINT)pNode->nDockBarID;
        // Counted before the checks below, so a container they skip still uses up its number and
        // the next one keeps its own slot.
        const int k = nSeen[nDockID]++;
        CDockBar* pDock = pContainer->m_pDockBar;
        if (pDock == NULL || (UINT)pDock->GetDlgCtrlID() != nDockID)
            continue;
        const CControlBarInfo* pInfo = NULL;
        for (INT_PTR i = 0; i < m_pDockState->m_arrBarInfo.GetSize() && pInfo == NULL; i++)
        {
            const CControlBarInfo* p = (const CControlBarInfo*)m_pDockState->m_arrBarInfo[i];
            // An info with an empty list has no slots to search, so the look goes on to the next.
            if (!p->m_bFloating && p->m_nBarID == nDockID && p->m_arrBarID.GetSize() > 0)
                pInfo = p;
        }
        if (pInfo == NULL)
            continue;
        // Its slot, and the bars named just before and after it in its row.
        const INT_PTR nCount = pInfo->m_arrBarID.GetSize();
        INT_PTR nSlot = -1;
        // n counts only matching identifiers, because the second test runs only when the first
        // holds. With k = 1 and the list 0, L, 5, 0, L, the match at index 1 sees n = 0 and the
        // one at index 4 sees n = 1, so the slot is 4.
        for (INT_PTR i = 0, n = 0; i < nCount && nSlot < 0; i++)
            if ((UINT)(UINT_PTR)pInfo->m_arrBarID[i] == (UINT)pNode->nBarID && n++ == k)
                nSlot = i;
        if (nSlot < 0)
            continue;
        // Gives NULL for a row end, an identifier beyond 16 bits, or a bar that now sits in
        // another dock bar. The searches below then go on to the next neighbour.
        auto barAt = [&](INT_PTR i) -> CControlBar* {
            const UINT nID = (UINT)(UINT_PTR)pInfo->m_arrBarID[i];
            CControlBar* p = nID != 0 && (nID & 0xFFFF0000) == 0 ? m_pFrame->GetControlBar(nID) : NULL;
            return p != NULL && !p->IsDockBar() && p->m_pDockBar == pDock ? p : NULL;
        };
        CControlBar* pBefore = NULL;
        CControlBar* pAfter = NULL;
        // An empty entry ends the row, so neighbours come from the same row only. For 0, 5, L, 7,
        // 0 with the slot at 2, bar 5 comes before and bar 7 after.
        for (INT_PTR i = nSlot - 1; i >= 0 && pInfo->m_arrBarID[i] != NULL && pBefore == NULL; i--)
            pBefore = barAt(i);
        for (INT_PTR i = nSlot + 1; i < nCount && pInfo->m_arrBarID[i] != NULL && pAfter == NULL; i++)
            pAfter = barAt(i);
        if (pBefore == NULL && pAfter == NULL)
            continue;   // alone in its row: its own row is right
        // FindBar gives -1 for a bar that is not there, and slot 0 is the opening NULL, so a
        // usable index is above 0.
        const int nOld = pDock->FindBar(pContainer);
        if (nOld <= 0)
            continue;
        pDock->m_arrBars.RemoveAt(nOld);
        // Removing a bar that was alone in its row leaves two NULLs side by side, an empty row.
        // NULL, A, NULL, X, NULL becomes NULL, A, NULL, NULL, and the last one goes.
        if (nOld < pDock->m_arrBars.GetSize() && pDock->m_arrBars[nOld] == NULL && pDock->m_arrBars[nOld - 1] == NULL)
            pDock->m_arrBars.RemoveAt(nOld);
        // Looked up after the removal, since that shifted the later slots. Inserting at the index
        // of pAfter pushes that bar one slot on.
        const int nAt = pBefore != NULL ? pDock->FindBar(pBefore) + 1 : pDock->FindBar(pAfter);
        if (nAt > 0)
            pDock->m_arrBars.InsertAt(nAt, pContainer);
        else
        {
            // If neither index can be used, the container gets a row of its own at the end, closed
            // by its NULL.
            pDock->m_arrBars.Add(pContainer);
            pDock->m_arrBars.Add(NULL);
        }
    }
}

// Copies a node's geometry into its bar and then does the same for the children. It sets fields
// only, so a layout must follow. A node without a live bar ends the descent, and its children are
// not visited.
void CUxBarLayoutState::ApplyNodeSizes(BarTreeNode* pNode)
{
    CUxControlBar* pBar = pNode->pBar;
    if (pBar == NULL || pBar->GetSafeHwnd() == NULL)
        return;
    pBar->m_ptFloatPos = pNode->ptFloat;
    pBar->m_sizeDockedH = pNode->sizeDockedH;
    pBar->m_sizeDockedV = pNode->sizeDockedV;
    pBar->m_sizeFloated = pNode->sizeFloated;
    pBar->m_nHiddenLength = pNode->nHiddenLength;
    pBar->m_nMRUWidth = pNode->nMRUWidth;
    if (pBar->m_pDockContext != NULL)
    {
        pBar->m_pDockContext->m_rectMRUDockPos = pNode->rcMRUDockPos;
        pBar->m_pDockContext->m_dwMRUFloatStyle = pNode->dwMRUFloatStyle;
        pBar->m_pDockContext->m_ptMRUFloatPos = pNode->ptMRUFloatPos;
    }
    for (INT_PTR i = 0; i < pNode->children.GetSize(); i++)
        ApplyNodeSizes(pNode->children[i]);
}

// Rebuilds one node and returns its bar, or NULL if it was not placed. pInner is the inner dock
// bar of the enclosing container, NULL for the root of a tree. The bar is also left in
// pNode->pBar, through which the later steps of Restore find it.
CUxControlBar* CUxBarLayoutState::RestoreNode(BarTreeNode* pNode, CUxDockDynBar* pInner)
{
    // Cleared first so that after an early return the later steps pass over this node.
    pNode->pBar = NULL;
    const bool bSide = IsSide((UINT)pNode->nDockBarID);
    CUxControlBar* pBar = NULL;
    if (pNode->dwFlags & UXBTN_CONTAINER)
    {
        // A container's identifier is a side's: it is made, never looked up.
        const UINT nID = IsSide((UINT)pNode->nBarID) ? (UINT)pNode->nBarID : UX_DOCKBAR_LEFT;
        CUxDynControlBar* pContainer = new CUxDynControlBar;
        pContainer->m_sizeDockedH = pNode->sizeDockedH;
        pContainer->m_sizeDockedV = pNode->sizeDockedV;
        pContainer->m_sizeFloated = pNode->sizeFloated;
        if (!pContainer->Create(NULL, m_pFrame, nID, 0x40000F10))
            return NULL;   // a failed window deletes its object
        pContainer->EnableDocking(CBRS_ALIGN_ANY);
        pBar = pContainer;
        // Its bars first: a container without a visible bar hides itself
        // at its first layout.
        for (INT_PTR i = 0; i < pNode->children.GetSize(); i++)
            RestoreNode(pNode->children[i], pContainer->m_pInnerDockBar);
        if (pInner == NULL && (pNode->dwFlags & UXBTN_FLOATING_FRAME))
        {
            // The library's floating frame, with the style the saved one had.
            CUxMiniDockFrameWnd* pMini = (CUxMiniDockFrameWnd*)RUNTIME_CLASS(CUxMiniDockFrameWnd)->CreateObject();
            if (pMini == NULL)
                AfxThrowMemoryException();
            if (!pMini->Create(m_pFrame, CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC))
                AfxThrowResourceException();
            pMini->TakeSavedFrameStyle(pNode->dwFrameStyle);
            // A frame that would lie wholly beyond an edge of its monitor's
            // work area comes back onto it.
            CRect rcFrame(pNode->rcFrame);
            // Saved edges in reverse order are swapped, so width and height are not negative. Each
            // is then capped, a width of 10000 becoming 4096, and only then is the frame moved,
            // because the move depends on the final size.
            rcFrame.NormalizeRect();
            rcFrame.right = rcFrame.left + std::min(rcFrame.Width(), 4096);
            rcFrame.bottom = rcFrame.top + std::min(rcFrame.Height(), 4096);
            KeepOnWorkArea(rcFrame);
            pMini->SetWindowPos(NULL, rcFrame.left, rcFrame.top, rcFrame.Width(), rcFrame.Height(),
                SWP_NOZORDER | SWP_NOACTIVATE);
            if (pMini->m_hWndOwner == NULL)
                pMini->m_hWndOwner = m_pFrame->m_hWnd;
            pMini->m_wndDockBar.DockControlBar(pContainer);
        }
        else if (pInner == NULL && bSide)
            pContainer->DockAtSide((UINT)pNode->nDockBarID, RingWithin(pNode), m_pFrame, FALSE);
        // Children whose bars no longer exist return NULL and add nothing, so the container may
        // end up empty. It leaves its dock bar's list before its window is destroyed, and
        // pNode->pBar stays NULL.
        if (pContainer->m_pInnerDockBar == NULL || pContainer->m_pInnerDockBar->GetDockedCount() == 0)
        {
            // None of its bars is left: no container.
            if (pContainer->m_pDockBar != NULL)
                pContainer->m_pDockBar->RemoveControlBar(pContainer);
            pContainer->m_pDockBar = NULL;
            pContainer->DestroyWindow();
            return NULL;
        }
    }
    else if (pNode->dwFlags & UXBTN_PLAIN)
    {
        pBar = DYNAMIC_DOWNCAST(CUxControlBar, m_pFrame->GetControlBar((UINT)pNode->nBarID));
        // Containers carry side identifiers and could be found by number too; a plain node must
        // not take one over.
        if (pBar == NULL || pBar->IsKindOf(RUNTIME_CLASS(CUxDynControlBar)))
            return NULL;
        // Set early because ApplyNodeSizes works through it. A root bar whose dock bar is not a
        // side thus gets its sizes but is not docked here.
        pNode->pBar = pBar;
        ApplyNodeSizes(pNode);
        if (pInner == NULL && bSide)
            pBar->DockAtSide((UINT)pNode->nDockBarID, RingWithin(pNode), m_pFrame, FALSE);
        else if (pInner == NULL)
            return NULL;
    }
    else
        return NULL;

    if (pInner != NULL)
    {
        CUxDockDynBar* pOldInner = DYNAMIC_DOWNCAST(CUxDockDynBar, (CObject*)pBar->m_pDockBar);
        // Moving the bar out can empty and destroy the container it came from, so the handle is
        // kept and tested with IsWindow before the old dock bar is used again.
        const HWND hOldInner = pOldInner != NULL && pOldInner != pInner ? pOldInner->m_hWnd : NULL;
        pBar->m_nTrackFlags |= UXTF_NO_WM_SIZE;
        pInner->DockControlBar(pBar);
        pBar->m_nTrackFlags &= ~UXTF_NO_WM_SIZE;
        // Without a new row mark the bar joins the row before it.
        const int nPos = pInner->FindBar(pBar);
        // Docking gives the bar its own row. For NULL, A, NULL, B, NULL with B unmarked, nPos is 3
        // and the NULL at 2 goes, leaving NULL, A, B, NULL. The test nPos > 1 protects the opening
        // NULL when B is the first bar.
        if (!(pNode->dwFlags & UXBTN_NEW_ROW) && nPos > 1 && pInner->m_arrBars[nPos - 1] == NULL &&
            pInner->m_arrBars[nPos - 2] != NULL)
            pInner->m_arrBars.RemoveAt(nPos - 1);
        if (hOldInner != NULL && ::IsWindow(hOldInner))
            pOldInner->CollapseNestedContainers();
    }
    pNode->pBar = pBar;
    // Written again after docking, which may have changed the bar's sizes and floating position.
    ApplyNodeSizes(pNode);
    // At once: a container answers its layout by its bars' windows.
    m_pFrame->ShowControlBar(pBar, (pNode->dwFlags & UXBTN_VISIBLE) != 0, FALSE);
    if (pInner == NULL && (pNode->dwFlags & UXBTN_FLOATING_FRAME))
        if (CFrameWnd* pMini = pBar->GetParentFrame())
        {
            pMini->RecalcLayout();
            // Shows the floating frame without activating it, so the focus stays where it was.
            if (pNode->dwFlags & UXBTN_VISIBLE)
                pMini->ShowWindow(SW_SHOWNA);
        }
    return pBar;
}

// ---- the entry point --------------------------------------------------------

BOOL SerializeBarState(CArchive& ar, CFrameWnd* pFrame, WINDOWPLACEMENT* pPlacement)
{
    // A local object, so trees already read are freed by its destructor when a bad archive throws.
    CUxBarLayoutState state(pFrame);
    if (ar.IsStoring())
    {
        state.Capture();
        state.Serialize(ar);
        if (pPlacement != NULL)
            *pPlacement = state.m_wp;
        return TRUE;
    }
    if (pFrame != NULL && pFrame->GetSafeHwnd() != NULL)
    {
        WINDOWPLACEMENT wp = {sizeof(wp)};
        pFrame->GetWindowPlacement(&wp);
        wp.ptMinPosition = CPoint(0, 0);
        wp.ptMaxPosition = CPoint(0, 0);
        // A hidden frame stays hidden and a visible one is shown without being activated. This
        // happens before the archive is read, so it takes effect even if reading then throws.
        wp.showCmd = pFrame->IsWindowVisible() ? SW_SHOWNA : SW_HIDE;
        pFrame->SetWindowPlacement(&wp);
    }
    // The whole archive is read before Restore moves a bar, so a rejected one leaves the
    // arrangement untouched.
    state.Serialize(ar);
    if (pPlacement != NULL)
        *pPlacement = state.m_wp;
    // pPlacement is both an output and a switch: when it is NULL, the bars are restored but the
    // frame keeps its own rectangle.
    state.Restore(pPlacement != NULL);
    return TRUE;
}
