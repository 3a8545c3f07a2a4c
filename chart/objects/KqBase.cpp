/*
 * Supplies the behaviour chart objects share: ids and starting fields, a fixed archive layout, the
 * way a change reaches the hosting view, and neutral answers that subclasses replace. Both
 * constructors go through InitFields, which draws the next id from one program-wide counter. A
 * change is announced by putting the area into m_rectRepaint and then calling the view's
 * OnObjectChanged, in that order. Requests are matched to an object by a 32-bit field made from
 * its address, which the destructor gives up.
 */
#include "chart/objects/KqBase.h"
#include "base/AddressField.h"
#include "base/GdiHelpers.h"
#include "base/SysPath.h"
#include "chart/objects/KqDrawObj.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/requests/RequestSubmitter.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"
#include "market/PimMain.h"

IMPLEMENT_SERIAL(CKqBase, CObject, 0)

namespace {

// Raised before use, so the first object gets id 1.
DWORD s_dwIdCounter = 0;
COLORREF s_crChartBack = RGB(0, 0, 0);

} // namespace

int GetTickVolumeMode()
{
    return 1;
}

COLORREF GetChartBackColor()
{
    return s_crChartBack;
}

void SetChartBackColor(COLORREF crColor)
{
    s_crChartBack = crColor;
}

DWORD CKqBase::GetIdCounter()
{
    return s_dwIdCounter;
}

void CKqBase::Destroy(CKqBase* pObject)
{
    if (pObject == NULL)
        return;
    // RemoveAll is virtual and has to run before the delete: called from the base destructor it
    // would no longer reach a subclass's version.
    pObject->RemoveAll();
    delete pObject;
}

void CKqBase::InitFields()
{
    m_lId = (long)++s_dwIdCounter;
    // Neither 0 nor 1, so TrackDrag lets the object move along both axes.
    m_cDragMode = 2;
    m_cState = 0;
    m_pParent = NULL;
    m_pView = NULL;
    m_rect.SetRectEmpty();
    m_rectRepaint.SetRectEmpty();
    m_lMinWidth = 0;
    m_lMinHeight = 0;
    m_dwStyle = 0;
    m_cVisible = 1;
    m_cKind = 0;
}

CKqBase::CKqBase()
{
    InitFields();
    // Objects made while a page file is read belong to the view being loaded.
    CPimMain* pMain = GetPimMain();
    m_pView = pMain != NULL ? pMain->GetCurrentViewHost() : NULL;
}

CKqBase::CKqBase(const RECT* pRect)
{
    // Leaves m_pView null until SetView; meanwhile GetView falls back to the current view, while
    // Move does nothing.
    InitFields();
    if (pRect != NULL)
        m_rect = *pRect;
}

CKqBase::~CKqBase()
{
    m_children.RemoveAll();
    // Its last request is forgotten: an object made later in its place
    // asks anew.
    const long lRequester = RequesterFieldOf(this);
    ForgetRequester(lRequester);
    // Nor does a request of it still waiting to leave go out.
    DropWaitingRequestsOf(lRequester);
    // Comes last, after both calls above have used the field.
    ReleaseAddressField32(this);
}

long RequesterFieldOf(const CKqBase* pObject)
{
    return (long)AddressToField32(pObject);
}

void CKqBase::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // The order and widths are the file format: 4 bytes of id, 16 for each of the two
        // rectangles, 8 of minimum size, 4 of style and 1 of visibility, 49 in all. State, kind,
        // drag mode, parent and children are not stored.
        ar << (LONG)m_lId;
        ar << (LONG)m_rect.left << (LONG)m_rect.top << (LONG)m_rect.right << (LONG)m_rect.bottom;
        ar << (LONG)m_rectRepaint.left << (LONG)m_rectRepaint.top << (LONG)m_rectRepaint.right
           << (LONG)m_rectRepaint.bottom;
        ar << (LONG)m_lMinWidth << (LONG)m_lMinHeight;
        ar << (DWORD)m_dwStyle;
        ar << (BYTE)m_cVisible;
        return;
    }
    // Same order as written: a[0] is the id, a[1] to a[4] the rectangle, a[5] to a[8] the repaint
    // rectangle, a[9] and a[10] the minimum size. The id read replaces the one from InitFields,
    // and the counter stays as it is.
    LONG a[11];
    for (LONG& l : a)
        ar >> l;
    DWORD dwStyle = 0;
    BYTE cVisible = 0;
    ar >> dwStyle;
    ar >> cVisible;
    m_lId = a[0];
    m_rect.SetRect(a[1], a[2], a[3], a[4]);
    m_rectRepaint.SetRect(a[5], a[6], a[7], a[8]);
    m_lMinWidth = a[9];
    m_lMinHeight = a[10];
    m_dwStyle = dwStyle;
    m_cVisible = (signed char)cVisible;
}

CKqView* CKqBase::GetView()
{
    if (m_pView != NULL)
        return m_pView;
    CPimMain* pMain = GetPimMain();
    return pMain != NULL ? pMain->GetCurrentViewHost() : NULL;
}

int CKqBase::QueryLinkA(int, CommEventRecord* pEvent, CKqView* pHost, int)
{
    // QueryLinkA and QueryLinkB both forward here, so a subclass that overrides only OnQuoteData
    // receives events from either.
    OnQuoteData(pEvent, pHost);
    return -1;
}

int CKqBase::QueryLinkB(int, CommEventRecord* pEvent, CKqView* pHost, int)
{
    OnQuoteData(pEvent, pHost);
    return -1;
}

void CKqBase::OnQuoteData(CommEventRecord*, CKqView*)
{
}

void CKqBase::OnLinkNotify(WPARAM, LPARAM)
{
}

BOOL CKqBase::IsOwnClass() const
{
    // IsKindOf accepts derived classes too, so a subclass that keeps this version also answers
    // TRUE.
    return IsKindOf(RUNTIME_CLASS(CKqBase));
}

int CKqBase::TestState(WORD wMask) const
{
    // The answer is the masked bits, not 0 or 1: state 9 with mask 8 gives 8.
    return m_cState & wMask;
}

void CKqBase::AddState(BYTE cMask)
{
    m_cState |= cMask;
}

void CKqBase::SetView(CKqView* pView)
{
    m_pView = pView;
}

void CKqBase::SetParent(CKqBase* pParent)
{
    m_pParent = pParent;
}

void CKqBase::RemoveAll()
{
}

void CKqBase::Move(const RECT* pRect)
{
    if (m_pView != NULL)
        SetRect(pRect, m_pView);
}

RECT* CKqBase::GetBoundRect(RECT* pOut)
{
    GetRect(pOut);
    return pOut;
}

int CKqBase::SetRect(const RECT*, CKqView*)
{
    return 0;
}

int CKqBase::Show(int nVisible, CKqView* pNotifyTarget)
{
    // Compares the stored flag, not IsVisible, so KQSTYLE_HIDDEN plays no part; an unchanged flag
    // causes no repaint.
    if (m_cVisible == nVisible)
        return nVisible;
    if (pNotifyTarget == NULL)
        pNotifyTarget = m_pView;
    m_cVisible = (signed char)nVisible;
    if (pNotifyTarget != NULL && IsKindOf(RUNTIME_CLASS(CKqDrawObj)))
    {
        // The whole rectangle is named for repainting, because hiding must uncover what lies
        // behind the object just as showing must draw it.
        m_rectRepaint = m_rect;
        pNotifyTarget->OnObjectChanged(this);
    }
    return nVisible;
}

int CKqBase::IsVisible() const
{
    if (m_dwStyle & KQSTYLE_HIDDEN)
        return 0;
    return m_cVisible;
}

void CKqBase::GetRect(RECT* pOut) const
{
    if (pOut != NULL)
        *pOut = m_rect;
}

void CKqBase::GetDrawRect(RECT* pOut) const
{
    if (pOut != NULL)
        *pOut = m_rect;
}

void CKqBase::GetRepaintRect(RECT* pOut) const
{
    if (pOut != NULL)
        *pOut = m_rectRepaint;
}

DWORD CKqBase::GetStyle() const
{
    return m_dwStyle;
}

void CKqBase::SetMinSize(int nWidth, int nHeight)
{
    m_lMinWidth = nWidth;
    m_lMinHeight = nHeight;
}

int CKqBase::GetTrackLimitRect(RECT* pOut, int, int)
{
    CKqView* pView = GetView();
    HWND hWnd = pView != NULL ? pView->GetHwnd() : NULL;
    // The limits are in screen coordinates, as ClipCursor in TrackDrag expects. Negative inflation
    // shrinks them: a window from (0, 0) to (800, 600) gives (10, 15) to (790, 585). The answer 0
    // keeps the drag from starting.
    if (pOut == NULL || hWnd == NULL)
        return 0;
    ::GetWindowRect(hWnd, pOut);
    ::InflateRect(pOut, -10, -15);
    return 1;
}

void CKqBase::OnActivate()
{
}

void CKqBase::AttachToView(CKqView*, int, int)
{
}

int CKqBase::IsActive() const
{
    // An object that is not visible counts as inactive even while its state bit is set.
    return IsVisible() && TestState(KQSTATE_ACTIVE) ? 1 : 0;
}

void CKqBase::NotifyViewWithRect(const RECT* pRect)
{
    if (m_pView == NULL || pRect == NULL)
        return;
    // The view sees the given area only during the call; the object's own repaint rectangle is put
    // back afterwards.
    CRect rectKept = m_rectRepaint;
    m_rectRepaint = *pRect;
    m_pView->OnObjectChanged(this);
    m_rectRepaint = rectKept;
}

void CKqBase::NotifyChanged(CKqView* pTarget)
{
    if (pTarget == NULL)
        pTarget = m_pView;
    if (pTarget != NULL)
        pTarget->OnObjectChanged(this);
}

int CKqBase::ExportToFile(LPCSTR lpszPath, int nMode, CWnd* pWnd)
{
    // Only mode 2 writes a file, a bitmap of the window. Other modes just show the message and
    // also answer 0; -1 is kept for a failed save.
    if (nMode == 2)
    {
        HWND hWnd = pWnd != NULL ? pWnd->GetSafeHwnd() : NULL;
        if (hWnd == NULL || lpszPath == NULL || !SaveWindowAsBitmap(lpszPath, hWnd))
        {
            AfxMessageBox("保存失败");
            return -1;
        }
        return 0;
    }
    AfxMessageBox("对不起，此页面仅支持图形方式的导出！");
    return 0;
}

int CKqBase::GetTitleText(int, int)
{
    return 0;
}

void CKqBase::OnChildChanged(CKqBase*)
{
}

int CKqBase::OnMouseButton(int, int, int, int)
{
    return 0;
}

int CKqBase::CanTrack(int, int, int, int)
{
    return IsVisible() ? 1 : 0;
}

int CKqBase::OnMouseMove(int, int, int, int)
{
    IsVisible();
    return 0;
}

int CKqBase::OnRightButtonDown(UINT, int, int, CKqView*, int)
{
    return 0;
}

int CKqBase::OnContextMenu(UINT, int, int, CKqView*, int)
{
    return 0;
}

int CKqBase::OnSetCursor(int, POINT)
{
    return 0;
}

int CKqBase::OnKey(int, int, UINT)
{
    return 1;
}

StockEntry* CKqBase::GetStock()
{
    return NULL;
}

int CKqBase::RegisterWithView(CKqView*, int)
{
    return 0;
}

void CKqBase::RequestData()
{
}

int CKqBase::MakeRequest(int, int, short* pnOutLength, int, int, int, int)
{
    if (pnOutLength != NULL)
        *pnOutLength = 0;
    return 0;
}

int CKqBase::IsMyRequest(const void* pPacket)
{
    if (pPacket == NULL)
        return 0;
    // Copied bytewise because the packet need not be aligned. At least 8 bytes must be readable,
    // and a zero field matches no object.
    long lRequester = 0;
    memcpy(&lRequester, (const BYTE*)pPacket + 4, sizeof(lRequester));
    return lRequester == RequesterFieldOf(this) && lRequester != 0 ? 1 : 0;
}

int CKqBase::DropIndicator(int, void*)
{
    return 0;
}

long CKqBase::GetPaneAtCursor(int, const long*)
{
    return 0;
}

int CKqBase::LineStudyCommand(CKqView*, int, int)
{
    return 0;
}

int CKqBase::ShowTipWindow(int, int, int, int, int)
{
    return 0;
}

int CKqBase::GetDataWindowText(CStringArray*, int, int)
{
    return 0;
}

int CKqBase::TakePendingAction()
{
    return 0;
}

void CKqBase::SetActive(BOOL bActive)
{
    // Changes the style bit only; IsActive tests KQSTATE_ACTIVE in the state and does not follow
    // it.
    if (bActive)
        m_dwStyle &= ~KQSTYLE_INACTIVE;
    else
        m_dwStyle |= KQSTYLE_INACTIVE;
}

void CKqBase::PlaceSideTable(int, const RECT*)
{
}

CString& CKqBase::GetDrawInfoFolder(CString& strOut)
{
    strOut = GetSysPath(1);
    return strOut;
}

int CKqBase::OnCommand(UINT, int)
{
    return 0;
}

int CKqBase::GetContextMenuId(UINT, POINT)
{
    return -1;
}

double CKqBase::GetZoomUpperLimit()
{
    return 50.0;
}

double CKqBase::GetZoomLowerLimit()
{
    return -50.0;
}

CString& CKqBase::FormatTimeLabel(CString& strOut, int, CString&, int)
{
    strOut.Empty();
    return strOut;
}

int CKqBase::UpdateStock(const StockEntry*)
{
    return 0;
}

CKqBase* CKqBase::FindChildById(int nId, int* pnIndex) const
{
    short nCount = (short)m_children.GetSize();
    for (short i = 0; i < nCount; i++)
    {
        CKqBase* pChild = static_cast<CKqBase*>(m_children.GetAt(i));
        if (pChild != NULL && pChild->m_lId == nId)
        {
            if (pnIndex != NULL)
                *pnIndex = i;
            return pChild;
        }
    }
    // When nothing matches, the index is the child count, the slot the next AddChild would fill.
    if (pnIndex != NULL)
        *pnIndex = nCount;
    return NULL;
}

CKqBase* CKqBase::GetChildAt(int nIndex) const
{
    // Narrowed before the range check: 65535 becomes -1 and gives NULL.
    short n = (short)nIndex;
    if (n < 0 || n >= m_children.GetSize())
        return NULL;
    return static_cast<CKqBase*>(m_children.GetAt(n));
}

int CKqBase::SetIdAndKind(DWORD dwId, int nDragMode)
{
    // Ids up to the counter may already be in use. With the counter at 500, KQID_MAIN_PANE (65536)
    // is taken but 500 is refused, and a refusal leaves the drag mode unchanged too.
    if (dwId <= s_dwIdCounter)
        return 0;
    m_lId = (long)dwId;
    m_cDragMode = (signed char)nDragMode;
    return 1;
}
