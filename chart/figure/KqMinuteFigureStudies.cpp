// The figure pane's line studies: creation from the armed drawing tool,
// selection and hit testing, routing of cursor, move, double-click and key
// events to the current study, duplication and deletion, drawing with the
// anchors re-bound to their bar dates, and the per-security file.
#include "chart/figure/KqMinuteFigure.h"
#include "base/KLineRecord.h"
#include "base/ObjectFile.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "chart/linestudies/DrawLineObj.h"
#include "chart/linestudies/LineStudyTools.h"
#include "chart/viewhost/KqView.h"
#include "datastore/DataPaths.h"
#include "fw/afxwin.h"

namespace {

// The handle inside the study is kept in m_nCurrentHandle, so the view gets this one value
// whichever part was hit, and the later calls swap it for the real handle.
const int HANDLE_STUDY = -32000;
const DWORD TOOL_PLACED = 0x75950000;   // tool 0, state word 30101
const long MAIN_FIGURE_ID = 0x20000;
const int TOOL_RANGE = 3;

// The pane's studies as the one object of their file.
class LineStudyArchive : public CObject
{
public:
    // The figure is borrowed, not owned; the object lives on the stack of SerializeLineStudies for
    // one save or load.
    explicit LineStudyArchive(CKqMinuteFigure* pFigure) : m_pFigure(pFigure) {}
    virtual void Serialize(CArchive& ar) { m_pFigure->SerializeStudies(ar); }

private:
    CKqMinuteFigure* m_pFigure;
};

void Notify(CKqView* pView, CKqMinuteFigure* pFigure)
{
    if (pView != NULL)
        pView->OnObjectChanged(pFigure);
}

// The first bar whose date is the given one; the count when none is.
double IndexOfDate(const KLineRecord* pBars, int nCount, long lDate)
{
    // The first match wins. With three bars, the date of the last gives 2.0 and a date not among
    // them gives 3.0, one past the last bar.
    for (int i = 0; i < nCount; i++)
        if ((long)pBars[i].dwTime == lDate)
            return (double)i;
    return (double)nCount;
}

} // namespace

// With no tool armed, a hover tests only the current study and a click picks among all of them;
// with a tool armed, a click creates a study or starts the range drag. Returns HANDLE_STUDY when a
// study has the mouse, a one-based bar index for a click beside the studies, -1 after a range drag
// and 0 for nothing.
int CKqMinuteFigure::HitTestHandle(int x, int y, CKqView* pView, int nClick, int nExtra)
{
    if (pView == NULL)
        return 0;
    CDrawLineObj* pCurrent = GetCurrentStudy();
    const DWORD dwTool = pView->m_dwToolState;
    if (dwTool == 0)
    {
        if (nClick == 0)
        {
            if (pCurrent != NULL)
            {
                m_nCurrentHandle = pCurrent->HitTestHandle(x, y, pView, 0, nExtra);
                if (m_nCurrentHandle != 0)
                {
                    Notify(pView, this);
                    return HANDLE_STUDY;
                }
            }
            m_nCurrentHandle = 0;
            return 0;
        }
        // A move message must not pick again: the current study keeps the mouse even when the
        // pointer crosses another one.
        if (pView->IsMouseMessage(WM_MOUSEMOVE))
            return pCurrent != NULL ? HANDLE_STUDY : PointToIndex(x, y, 1) + 1;
        // Notified while the old study is still current, and again below once the new one is, so
        // the view hears of both states.
        if (pCurrent != NULL)
            Notify(pView, this);
        // The topmost study (the last in the list) wins.
        CDrawLineObj* pHit = NULL;
        for (POSITION pos = m_lineStudies.GetTailPosition(); pos != NULL;)
        {
            CDrawLineObj* pStudy = (CDrawLineObj*)m_lineStudies.GetPrev(pos);
            const int nHandle = pStudy->HitTestHandle(x, y, pView, 1, 0);
            if (nHandle != 0)
            {
                m_nCurrentHandle = nHandle;
                pHit = pStudy;
                break;
            }
        }
        // A click that hits no study leaves null here, which is how clicking empty space
        // deselects.
        m_pCurrentStudy = pHit;
        if (pHit != NULL)
        {
            Notify(pView, this);
            return HANDLE_STUDY;
        }
        return PointToIndex(x, y, 1) + 1;
    }
    if (nClick == 0)
    {
        m_nCurrentHandle = 0;
        return 0;
    }
    // TrackRange is modal, so this returns only after the drag has ended; no study is created.
    if (dwTool == TOOL_RANGE)
    {
        TrackRange(0, x, y, NULL);
        return -1;
    }
    const LineToolInfo* pTool = FindLineTool((int)dwTool);
    if (pTool == NULL)
    {
        m_nCurrentHandle = 0;
        return 0;
    }
    // The click is the top left corner and the tool gives the size: a click at (100, 50) with a
    // size of 80 by 40 gives {100, 50, 180, 90}.
    const RECT rect = {x, y, x + pTool->cx, y + pTool->cy};
    CDrawLineObj* pStudy = CreateLineStudy(pTool->nKey, rect, this);
    if (pStudy == NULL)
        return 0;
    pStudy->SetView(pView);
    // The tool names the handle to hold, so the moves that follow drag that part of the new study
    // without another hit test.
    m_nCurrentHandle = pTool->nHandle;
    // From here the list owns the study; DeleteLineStudies or the Delete key frees it.
    m_lineStudies.AddTail(pStudy);
    if (pCurrent != NULL)
        Notify(pView, this);
    m_pCurrentStudy = pStudy;
    // One click places one study.
    pView->m_dwToolState = TOOL_PLACED;
    return HANDLE_STUDY;
}

HCURSOR CKqMinuteFigure::GetHandleCursor(int nHandle)
{
    CDrawLineObj* pCurrent = GetCurrentStudy();
    if (nHandle == HANDLE_STUDY && pCurrent != NULL)
        return pCurrent->GetHandleCursor(m_nCurrentHandle);
    return NULL;
}

int CKqMinuteFigure::MoveHandle(int nHandle, int x, int y, CKqView* pView)
{
    CDrawLineObj* pCurrent = GetCurrentStudy();
    if (nHandle != HANDLE_STUDY || pCurrent == NULL)
        return 0;
    CKqView* pHost = GetView();
    // The cursor is confined only while the host window holds the capture, that is during a drag.
    if (pHost != NULL && pHost->GetHwnd() != NULL && ::GetCapture() == pHost->GetHwnd())
    {
        // The limit is in client coordinates but ClipCursor takes screen ones, so both corners are
        // converted: with the client origin at (200, 100), a left edge of 10 becomes 210.
        RECT limit;
        GetTrackLimitRect(&limit, x, y);
        POINT a = {limit.left, limit.top}, b = {limit.right, limit.bottom};
        ::ClientToScreen(pHost->GetHwnd(), &a);
        ::ClientToScreen(pHost->GetHwnd(), &b);
        const RECT screen = {a.x, a.y, b.x, b.y};
        ::ClipCursor(&screen);
    }
    return pCurrent->MoveHandle(m_nCurrentHandle, x, y, pView);
}

void CKqMinuteFigure::OnHandleDoubleClick(int nHandle, CKqView* pView)
{
    CDrawLineObj* pCurrent = GetCurrentStudy();
    if (nHandle != HANDLE_STUDY || pCurrent == NULL)
        return;
    m_rectRepaint = m_rect;
    pCurrent->OnHandleDoubleClick(m_nCurrentHandle, pView);
}

int CKqMinuteFigure::OnKeyDown(UINT nKey, UINT, UINT, CKqView* pView)
{
    CDrawLineObj* pCurrent = GetCurrentStudy();
    if (pCurrent == NULL || pView == NULL)
        return 0;
    // Delete applies only to a study found in the list; otherwise the key goes on to the study
    // like the others.
    POSITION pos = m_lineStudies.Find(pCurrent);
    if (nKey == VK_DELETE && pos != NULL)
    {
        // Unlinked before the notification so that a redraw walking the list no longer meets it,
        // and deleted only afterwards because it is still the current study during that call.
        m_lineStudies.RemoveAt(pos);
        m_rectRepaint = m_rect;
        Notify(pView, this);
        delete pCurrent;
        m_pCurrentStudy = NULL;
        m_nCurrentHandle = 0;
        if (StockEntry* pStock = pView->GetCurrentStock())
            SerializeLineStudies(pStock, 1);
        return 1;
    }
    return pCurrent->OnKey(nKey, pView);
}

int CKqMinuteFigure::LineStudyCommand(CKqView* pView, int nCommand, int)
{
    if (pView == NULL)
        return 0;
    CDrawLineObj* pCurrent = GetCurrentStudy();
    switch (nCommand)
    {
    case 0:
        if (pCurrent == NULL)
            return 0;
        m_rectRepaint = m_rect;
        pCurrent->OnHandleDoubleClick(m_nCurrentHandle, pView);
        return 1;
    case 1:
        return DuplicateLineStudy(pCurrent, pView);
    case 2:
        // Shares the key's path, including the save; the result is 1 even when no study was
        // current.
        OnKeyDown(VK_DELETE, 0, 0, pView);
        return 1;
    case 3:
        if (m_lineStudies.IsEmpty())
            return 0;
        DeleteLineStudies();
        Notify(pView, this);
        if (StockEntry* pStock = pView->GetCurrentStock())
            SerializeLineStudies(pStock, 1);
        return 1;
    case 4:
        if (m_lineStudies.IsEmpty())
            return 0;
        pView->OnPageCommand(30101, (LPARAM)this);
        return 1;
    case 5:
        return 1;
    case 6:
        return (int)m_lineStudies.GetCount();
    default:
        return 0;
    }
}

int CKqMinuteFigure::SelectLineStudy(CDrawLineObj* pStudy, CKqView* pView, int nCommand, int nArg)
{
    if (pStudy == NULL)
        return 0;
    // Notifies before and after the change, as a click does; the command then runs on the newly
    // selected study.
    if (m_pCurrentStudy != NULL && pView != NULL)
        Notify(pView, this);
    m_pCurrentStudy = pStudy;
    Notify(pView, this);
    return LineStudyCommand(pView, nCommand, nArg);
}

int CKqMinuteFigure::DuplicateLineStudy(CDrawLineObj* pStudy, CKqView* pView)
{
    if (pStudy == NULL)
        return 0;
    const RECT empty = {0, 0, 0, 0};
    // The empty rectangle is a placeholder; the source's rectangle is copied in below.
    CDrawLineObj* pCopy = CreateLineStudy(pStudy->GetTypeKey(), empty, this);
    if (pCopy == NULL)
        return 0;
    // The copy takes the source's state through its own record.
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        pStudy->Serialize(ar);
        // Closing flushes the archive's buffer into the memory file. It has to come before the
        // rewind, or the load would read an incomplete record.
        ar.Close();
    }
    memory.SeekToBegin();
    {
        CArchive ar(&memory, CArchive::load);
        pCopy->Serialize(ar);
        ar.Close();
    }
    pCopy->SetFigure(this);
    pCopy->SetView(pView);
    // Anchors and rectangle are taken directly from the source, so the SetRect call below starts
    // from the source's exact position.
    pCopy->m_anchors = pStudy->m_anchors;
    pCopy->m_rect = pStudy->m_rect;
    pCopy->m_nRelease = 0;
    m_lineStudies.AddTail(pCopy);
    m_pCurrentStudy = pCopy;
    Notify(pView, this);
    CRect moved = pStudy->m_rect;
    // Shifts the copy so that it does not cover its source: {100, 50, 180, 90} becomes {110, 60,
    // 190, 100}.
    moved.OffsetRect(10, 10);
    pCopy->SetRect(&moved, pView);
    return 1;
}

void CKqMinuteFigure::DrawLineStudies(CDC* pDC, int nArg)
{
    int nCount = 0, nPeriod = 0;
    const KLineRecord* pBars = GetStudyBars(&nCount, &nPeriod);
    for (POSITION pos = m_lineStudies.GetHeadPosition(); pos != NULL;)
    {
        CDrawLineObj* pStudy = (CDrawLineObj*)m_lineStudies.GetNext(pos);
        if (pBars != NULL)
        {
            LineAnchorRecord& a = pStudy->m_anchors;
            // A period code of 0 or less binds the study to no period, so it is drawn at every
            // one.
            if (a.lPeriodCode > 0 && a.lPeriodCode != nPeriod)
                continue;
            // Bar positions shift when the bars change, but dates do not: if ten older bars are
            // put in front, an anchor at 40 moves to 50. The result is stored in the study. An
            // anchor without a date, or at position 0 or below, keeps its value.
            if (a.x1 > 0.0 && a.lDate1 != 0)
                a.x1 = IndexOfDate(pBars, nCount, a.lDate1);
            if (a.x2 > 0.0 && a.lDate2 != 0)
                a.x2 = IndexOfDate(pBars, nCount, a.lDate2);
        }
        pStudy->Draw(pDC, nArg, 0);
    }
}

bool CKqMinuteFigure::IsPointOnCurrentStudy(int x, int y)
{
    CDrawLineObj* pCurrent = GetCurrentStudy();
    if (pCurrent == NULL)
        return false;
    CRect box = pCurrent->m_rect;
    // A study dragged leftwards or upwards can have its edges swapped, and PtInRect would then
    // never match. The copy is normalized, the study is not.
    box.NormalizeRect();
    return box.PtInRect(CPoint(x, y)) != FALSE;
}

void CKqMinuteFigure::DeselectStudyOutside(int x, int y)
{
    if (m_pCurrentStudy != NULL && !IsPointOnCurrentStudy(x, y))
        m_pCurrentStudy = NULL;
}

void CKqMinuteFigure::DeleteLineStudies()
{
    for (POSITION pos = m_lineStudies.GetHeadPosition(); pos != NULL;)
        delete (CDrawLineObj*)m_lineStudies.GetNext(pos);
    m_lineStudies.RemoveAll();
    m_pCurrentStudy = NULL;
    m_nCurrentHandle = 0;
}

// The layout is a count, then for each study its type key followed by its own record. Reading must
// follow the same order, since nothing marks where a record ends.
void CKqMinuteFigure::SerializeStudies(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << (LONG)m_lineStudies.GetCount();
        for (POSITION pos = m_lineStudies.GetHeadPosition(); pos != NULL;)
        {
            CDrawLineObj* pStudy = (CDrawLineObj*)m_lineStudies.GetNext(pos);
            ar << (LONG)pStudy->GetTypeKey();
            pStudy->Serialize(ar);
        }
        return;
    }
    LONG lCount = 0;
    ar >> lCount;
    CKqView* pView = GetView();
    for (LONG i = 0; i < lCount; i++)
    {
        LONG lKey = 0;
        ar >> lKey;
        const RECT empty = {0, 0, 0, 0};
        CDrawLineObj* pStudy = NULL;
        {
            CDrawLineObj::ReadingRecords reading;
            pStudy = CreateLineStudy((int)lKey, empty, this);
        }
        // A record's size follows from its key alone: an unknown key ends
        // the file as a damaged one.
        if (pStudy == NULL)
            AfxThrowArchiveException(CArchiveException::badClass);
        // The study is not in the list yet, so nothing else would free it if its record fails to
        // read. Studies read earlier stay in the list.
        try
        {
            pStudy->Serialize(ar);
        }
        catch (CException*)
        {
            delete pStudy;
            throw;
        }
        pStudy->SetView(pView);
        pStudy->SetTypeKey((int)lKey);
        pStudy->SetFigure(this);
        m_lineStudies.AddTail(pStudy);
        Notify(pView, this);
        RECT rect;
        pStudy->GetRect(&rect);
        pStudy->SetRect(&rect, pView);
    }
}

CString CKqMinuteFigure::LineStudyFilePath(const StockEntry* pStock)
{
    if (pStock == NULL)
        return CString();
    const CString strCode = StockCodeFileName(pStock->m_key, DATA_PATH_ORDINARY);
    // These characters are not allowed in Windows file names, and a slash or backslash would also
    // lead into another folder.
    if (strCode.IsEmpty() || strCode.FindOneOf("\\/:*?\"<>|") >= 0)
        return CString();
    return GetSysPath(SYSPATH_SAVEDRAWINFO) + strCode + ".dawline";
}

// Saving writes the whole list; loading replaces it. Returns 0 without touching the list for other
// figures or when no path can be formed.
int CKqMinuteFigure::SerializeLineStudies(StockEntry* pStock, int bSave)
{
    if (m_lId != MAIN_FIGURE_ID)
        return 0;
    const CString strPath = LineStudyFilePath(pStock);
    if (strPath.IsEmpty())
        return 0;
    // Another security's studies go before this one's are read.
    if (!bSave)
        DeleteLineStudies();
    LineStudyArchive object(this);
    return SaveOrLoadObjectFile(&object, strPath, bSave ? FALSE : TRUE, "该证券的画线只保留已读出的部分");
}
