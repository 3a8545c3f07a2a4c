// The base page view.
#include "chart/pageview/KqBaseView.h"
#include "chart/linestudies/DrawText.h"
#include "base/GdiHelpers.h"
#include "base/RegisteredMessages.h"
#include "chart/objects/CutBase.h"
#include "chart/objects/KqDrawObj.h"
#include "chart/pageview/KqPreviewFrame.h"
#include "fw/PrintDialog.h"
#include "pages/KeyboardWizard.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "fw/PreviewView.h"
#include "controls/PimNewsPreView.h"
#include "fw/PrintInfo.h"
#include <winspool.h>

namespace {

void ShowViewMessageBox(LPCSTR lpszText)
{
    AfxMessageBox(lpszText);
}

} // namespace

// Prompts go through this pointer, so another function can stand in for the message box.
// ShowViewPrompt tests it for null, so a null pointer mutes the prompts and nothing else changes.
ViewPromptFn g_pfnViewPrompt = &ShowViewMessageBox;

IMPLEMENT_DYNCREATE(CKqBaseView, CView)

BEGIN_MESSAGE_MAP(CKqBaseView, CView)
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_SYSKEYDOWN()
    ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, CKqBaseView::OnFilePrintPreview)
    ON_REGISTERED_MESSAGE(g_nMsgPrintOnPrint, CKqBaseView::OnPrintOnPrint)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// The control key (Tab, Enter, Esc, Backspace) whose key-down a view's
// figures took last, and the view: the character the key then makes is
// theirs already and does not go to them a second time.
HWND s_hFigureKeyView = NULL;
// Counts only together with the window above. HandleFigureKey sets the pair, and OnChar clears it
// as soon as it has compared one character against it.
UINT s_nFigureKeyDown = 0;

// Asks for the list with an empty buffer. The call then reports the bytes it would need, and any
// non-zero size means at least one local or connected printer. Its own return value is of no use,
// because the call fails whenever there is something to list.
BOOL AnyPrinter()
{
    DWORD cbNeeded = 0, nReturned = 0;
    ::EnumPrinters(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, NULL, 2, NULL, 0, &cbNeeded, &nReturned);
    return cbNeeded > 0;
}

void ShowViewPrompt(LPCSTR lpszText)
{
    if (g_pfnViewPrompt != NULL)
        g_pfnViewPrompt(lpszText);
}

} // namespace

CKqBaseView::CKqBaseView()
    : m_pPreviewFrame(NULL), m_nObjectInteraction(0), m_nDragState(0), m_nDragHandle(0), m_nPressFlags(0), m_nClickFlag(1),
      m_nLastCursorId(0), m_pStudyPane(NULL)
{
    memset(m_anPrintMetrics, 0, sizeof(m_anPrintMetrics));
    memset(&m_rectBand, 0, sizeof(m_rectBand));
    m_ptLastLogical.x = m_ptLastLogical.y = 0;
    // A position no client-area move normally has, so that OnMouseMove, which drops a repeated
    // position, still handles a first move to (0, 0).
    m_ptLastMouse.x = m_ptLastMouse.y = -1;
}

CKqBaseView::~CKqBaseView()
{
    if (m_pPreviewFrame != NULL)
    {
        // The frame is a window of its own and may outlast the view, so its pointers back are cut
        // here. After OnDestroy m_pPreviewFrame is already null and this step is skipped.
        m_pPreviewFrame->m_pOwnerView = NULL;
        m_pPreviewFrame->m_pNotifyWnd = NULL;
    }
}

HWND CKqBaseView::GetHwnd()
{
    return m_hWnd;
}

CWnd* CKqBaseView::GetHostWnd()
{
    return this;
}

// The scale of all four conversions below, taken from the horizontal resolution and used for both
// axes. At 96 pixels per inch, 100 units are 96 pixels and 50 units are 48.
int CKqBaseView::PixelsPerHundredUnits()
{
    // The screen's pixels per inch are fixed for the life of the process:
    // asked once (every rectangle a page hands its view is converted, and a
    // screen DC per conversion is a round trip to the display).
    static const int s_nPixels = [] {
        HDC hdc = ::GetDC(NULL);
        const int n = ::GetDeviceCaps(hdc, LOGPIXELSX);
        ::ReleaseDC(NULL, hdc);
        // The value is the divisor in DeviceToLogicalPoint, where a zero would make MulDiv answer
        // -1 for each coordinate.
        return n > 0 ? n : 96;
    }();
    return s_nPixels;
}

// MulDiv rounds to the nearest pixel, so the conversion cannot always be undone. At 96 pixels per
// inch, 12 units (11.52) and 13 units (12.48) both land on pixel 12.
void CKqBaseView::LogicalToDevicePoint(POINT* pPoint)
{
    if (pPoint == NULL)
        return;
    int n = PixelsPerHundredUnits();
    pPoint->x = MulDiv(pPoint->x, n, 100);
    pPoint->y = MulDiv(pPoint->y, n, 100);
}

void CKqBaseView::DeviceToLogicalPoint(POINT* pPoint)
{
    if (pPoint == NULL)
        return;
    int n = PixelsPerHundredUnits();
    pPoint->x = MulDiv(pPoint->x, 100, n);
    pPoint->y = MulDiv(pPoint->y, 100, n);
}

void CKqBaseView::LogicalToDeviceRect(RECT* pRect)
{
    if (pRect == NULL)
        return;
    // A RECT is four LONGs in the order left, top, right, bottom, so the address of left serves as
    // one POINT and the address of right as the other.
    LogicalToDevicePoint((POINT*)&pRect->left);
    LogicalToDevicePoint((POINT*)&pRect->right);
    ((CRect*)pRect)->NormalizeRect();
}

// Unlike LogicalToDeviceRect this does not normalise: a rectangle with swapped corners comes out
// swapped.
void CKqBaseView::DeviceToLogicalRect(RECT* pRect)
{
    if (pRect == NULL)
        return;
    DeviceToLogicalPoint((POINT*)&pRect->left);
    DeviceToLogicalPoint((POINT*)&pRect->right);
}

// TRUE tells Windows that the background is done, which avoids the flicker of an erase before each
// paint. The drawing itself therefore has to cover the whole client area.
BOOL CKqBaseView::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

CString CKqBaseView::GetEmptyText()
{
    return CString();
}

void CKqBaseView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    CView::OnPrepareDC(pDC, pInfo);
    if (pDC == NULL)
        return;
    // The mode has to come first, since Windows ignores both extent calls in a fixed mapping mode.
    // With the extents below, 100 units are 96 pixels on a 96 dpi screen and 600 dots on a 600 dpi
    // printer, one inch on either.
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(100, 100);
    pDC->SetViewportExt(pDC->GetDeviceCaps(LOGPIXELSX), pDC->GetDeviceCaps(LOGPIXELSY));
}

// The stop flag and the cursor are independent. Tools 1, 2 and 4 stop the move handling but have
// no cursor, while 3 and 30082 to 30098 have a cursor and let the move go on. Command 30081 can be
// chosen as a tool but has neither.
int CKqBaseView::GetToolCursorId(int nTool, BOOL* pbStops)
{
    if (pbStops != NULL)
        *pbStops = nTool == 1 || nTool == 2 || nTool == 4;
    if (nTool >= 30082 && nTool <= 30097)
        return CURSOR_LINE_TOOL;
    if (nTool == 30098)
        return CURSOR_TEXT_TOOL;
    if (nTool == 3)
        return CURSOR_TOOL_3;
    return 0;
}

int CKqBaseView::UpdateCursor(UINT, int, int)
{
    BOOL bStops = FALSE;
    const int nTool = GetCurrentTool();
    const int nCursor = GetToolCursorId(nTool, &bStops);
    if (nCursor != 0)
    {
        // Noted before the resource is loaded, so the id is kept even when LoadCursor fails. A
        // tool without a cursor leaves the earlier id in place.
        m_nLastCursorId = nCursor;
        HCURSOR hCursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(nCursor));
        if (hCursor != NULL)
            ::SetCursor(hCursor);
    }
    if (nTool == 3)
        m_nClickFlag = 0;
    return bStops ? 1 : 0;
}

// The command id itself becomes the tool number. All ids accepted here fit in 16 bits, so
// GetCurrentTool reads them back unchanged from the low word, and the high word becomes 0. A
// refused command leaves m_dwToolState as it was.
int CKqBaseView::ChooseDrawingTool(UINT nCommand)
{
    if (nCommand < 30081 || nCommand > 30100)
        return 0;
    if (m_pCurrentPage != NULL && m_pCurrentPage->IsStyle(CHART_STYLE_PAN))
    {
        ShowViewPrompt("在平移状态下不能画线!");
        return 0;
    }
    // The whole state: a state word left by a placed study goes too.
    m_dwToolState = nCommand;
    return 1;
}

// Paints the client area into a memory bitmap, turns that into a DIB and writes the DIB to the
// path. The content is drawn anew and not copied from the screen, so windows lying over the view
// do not show up in the file.
int CKqBaseView::SaveAsBitmap(LPCSTR lpszPath, CWnd*)
{
    if (m_hWnd == NULL || lpszPath == NULL)
        return 0;
    CRect rc;
    GetClientRect(&rc);
    if (rc.IsRectEmpty())
        return 0;
    CClientDC dc(this);
    CDC memDC;
    CBitmap bitmap;
    // The bitmap is made from the window's DC, because a new memory DC holds a monochrome bitmap
    // and one compatible with it would have no colours.
    if (!memDC.CreateCompatibleDC(&dc) || !bitmap.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height()))
        return 0;
    CBitmap* pOld = memDC.SelectObject(&bitmap);
    const BOOL bPainted = PaintPicture(&memDC, &dc, rc);
    // Must come before the conversion and before any return: GDI cannot read the bits of a bitmap
    // reliably while it is selected into a DC, nor delete it.
    memDC.SelectObject(pOld);
    if (!bPainted)
        return 0;
    HGLOBAL hDIB = CreateDIBFromBitmap(&bitmap, BI_RGB, NULL);
    if (hDIB == NULL)
        return 0;
    // The DIB memory belongs to this method and is freed below whether or not the file could be
    // written.
    BOOL bSaved = SaveDIBToFile(lpszPath, hDIB);
    ::GlobalFree(hDIB);
    return bSaved ? 1 : 0;
}

BOOL CKqBaseView::PaintPicture(CDC* pDC, CDC*, const CRect&)
{
    OnDraw(pDC);
    return TRUE;
}

void CKqBaseView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    // The mouse handlers below return early while this is 0. Deactivation changes only this flag;
    // the selection and a drag state stay as they are.
    if (m_hWnd != NULL)
        m_nObjectInteraction = bActivate ? 1 : 0;
}

POINT CKqBaseView::ToLogical(POINT pt)
{
    DeviceToLogicalPoint(&pt);
    return pt;
}

// Searches m_figures, the hosted objects, from the head, so where two objects overlap the one
// earlier in the list wins. m_figures2 holds the selection.
CKqDrawObj* CKqBaseView::HitObject(POINT ptLogical)
{
    // One unit wide and high, because a rectangle with equal edges would be empty and could not
    // stand for the point.
    CRect rcPoint(ptLogical.x, ptLogical.y, ptLogical.x + 1, ptLogical.y + 1);
    for (POSITION pos = m_figures.GetHeadPosition(); pos != NULL;)
    {
        CKqBase* pObject = (CKqBase*)m_figures.GetNext(pos);
        if (pObject == NULL || !pObject->IsKindOf(RUNTIME_CLASS(CKqDrawObj)) || !pObject->IsVisible())
            continue;
        // A page holds the objects under the point; it is never picked or
        // moved itself (the view passes the press on to it).
        if (pObject->IsKindOf(RUNTIME_CLASS(CCutBase)))
            continue;
        if (((CKqDrawObj*)pObject)->HitTest(&rcPoint))
            return (CKqDrawObj*)pObject;
    }
    return NULL;
}

BOOL CKqBaseView::IsSelected(CKqBase* pObject)
{
    return pObject != NULL && m_figures2.Find(pObject) != NULL;
}

// Keeps each object in the selection once. OnMouseMove moves every entry of the list, so an object
// listed twice would travel twice as far, and GetSingleSelection would no longer see it as the
// only one.
void CKqBaseView::Select(CKqBase* pObject)
{
    if (pObject != NULL && !IsSelected(pObject))
        m_figures2.AddTail(pObject);
}

// The count covers every entry, so a lone entry that is null or not a drawn object also gives
// null.
CKqDrawObj* CKqBaseView::GetSingleSelection()
{
    if (m_figures2.GetCount() != 1)
        return NULL;
    CKqBase* pObject = (CKqBase*)m_figures2.GetHead();
    return pObject != NULL && pObject->IsKindOf(RUNTIME_CLASS(CKqDrawObj)) ? (CKqDrawObj*)pObject : NULL;
}

// Decides what the press starts and leaves it in m_nDragState for OnMouseMove and OnLButtonUp. The
// order of the tests is the priority: a line study, a handle of the only selected object, the
// object under the point, then empty ground.
void CKqBaseView::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_nMouseMessage = WM_LBUTTONDOWN;
    if (!m_nObjectInteraction)
        return;
    const POINT ptLogical = ToLogical(point);
    const BOOL bPan = m_pCurrentPage != NULL && m_pCurrentPage->IsStyle(CHART_STYLE_PAN);
    // The capture keeps moves and the release coming when the mouse leaves the view. In pan mode
    // it is not taken, and OnMouseMove then stops before its drag branches.
    if (!bPan)
        SetCapture();
    m_nPressFlags = nFlags;
    m_rectBand.left = m_rectBand.right = point.x;
    m_rectBand.top = m_rectBand.bottom = point.y;
    m_ptLastLogical = ptLogical;
    m_nDragState = 0;
    if (PressLineStudy(ptLogical))
        return;
    CKqDrawObj* pHit = HitObject(ptLogical);
    // The only selected object: a press on one of its handles drags it.
    CKqDrawObj* pSingle = GetSingleSelection();
    // A handle may be hit where the body is not, so a press that finds no object still tries the
    // handles. A press on a different object skips them and goes to that object.
    if (pSingle != NULL && (pSingle == pHit || pHit == NULL))
    {
        const int nHandle = pSingle->HitTestHandle(ptLogical.x, ptLogical.y, this, 1, 0);
        if (nHandle != 0)
        {
            m_nDragHandle = nHandle;
            m_nDragState = 3;
            if (nHandle == DRAG_HANDLE_STUDY)
                m_dwOptions ^= HOST_FLAG_HANDLE_STATE;
            return;
        }
    }
    if (pHit != NULL)
    {
        if (!IsSelected(pHit))
        {
            // Reached only for an object not yet selected. Pressing one that already is keeps the
            // whole selection, so that several objects can be dragged together.
            if (!(nFlags & MK_SHIFT))
                m_figures2.RemoveAll();
            Select(pHit);
        }
        // Moving is the default. If the press is also on a handle of the object, the state becomes
        // 3 and the handle is dragged instead.
        m_nDragState = 2;
        const int nHandle = pHit->HitTestHandle(ptLogical.x, ptLogical.y, this, 1, 0);
        if (nHandle != 0)
        {
            m_nDragHandle = nHandle;
            m_nDragState = 3;
        }
    }
    else if (GetCurrentTool() == 0)
    {
        // Empty ground starts a rubber band and, without Shift, a new selection.
        if (!(nFlags & MK_SHIFT))
            m_figures2.RemoveAll();
        // Reached only with no tool armed. With a tool and no object under the point, the state
        // stays 0 and the selection is left alone.
        m_nDragState = 1;
    }
    CWnd::Invalidate(FALSE);
}

void CKqBaseView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // The next mouse move is processed whatever its position.
    m_ptLastMouse.x = m_ptLastMouse.y = -1;
    if (!m_nObjectInteraction)
        return;
    CKqDrawObj* pSingle = GetSingleSelection();
    if (pSingle == NULL)
    {
        CView::OnLButtonDblClk(nFlags, point);
        return;
    }
    const POINT ptLogical = ToLogical(point);
    // May be 0 when no handle is under the point; the object gets the double click all the same.
    m_nDragHandle = pSingle->HitTestHandle(ptLogical.x, ptLogical.y, this, 1, 0);
    pSingle->OnHandleDoubleClick(m_nDragHandle, this);
}

// Runs in three stages: hover selection while nothing is selected or captured, then a running
// line-study drag, then the drag that OnLButtonDown set up. The drag branches need the capture, so
// a state 3 prepared by hovering moves nothing before a press.
void CKqBaseView::OnMouseMove(UINT nFlags, CPoint point)
{
    // Windows also sends this message when the mouse has not moved, for instance when a window
    // above it goes away.
    if (point.x == m_ptLastMouse.x && point.y == m_ptLastMouse.y)
        return;
    m_ptLastMouse = point;
    m_nMouseMessage = WM_MOUSEMOVE;
    if (!m_nObjectInteraction)
    {
        ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
        return;
    }
    const POINT ptLogical = ToLogical(point);
    // Hover: with nothing selected the object under the mouse is selected,
    // and a handle under the mouse is ready to be dragged.
    if (m_figures2.IsEmpty() && GetCapture() != this)
    {
        CKqDrawObj* pHit = HitObject(ptLogical);
        if (pHit != NULL)
        {
            Select(pHit);
            m_nDragHandle = pHit->HitTestHandle(ptLogical.x, ptLogical.y, this, 0, 0);
            if (m_nDragHandle != 0)
                m_nDragState = 3;
            CWnd::Invalidate(FALSE);
        }
        // m_ptLastLogical is not updated on this path; the next press sets it afresh.
        return;
    }
    if (DragLineStudy(ptLogical))
        return;
    // UpdateCursor stands first so that the tool's cursor is also set when the view has no
    // capture.
    if (UpdateCursor(nFlags, point.x, point.y) != 0 || GetCapture() != this)
        return;
    if (m_nDragState == 2)
    {
        // The distance since the last move handled, not since the press: from (100, 100) to (104,
        // 97) the offset is (4, -3). This relies on m_ptLastLogical being updated at the end of
        // the method, else each move would add the earlier distance again.
        POINT offset = { ptLogical.x - m_ptLastLogical.x, ptLogical.y - m_ptLastLogical.y };
        for (POSITION pos = m_figures2.GetHeadPosition(); pos != NULL;)
        {
            // A figure of a page is placed by its page: a click on a
            // panel's table or ladder picks in it, never moves it.
            CKqBase* pObject = (CKqBase*)m_figures2.GetNext(pos);
            if (pObject != NULL && pObject->IsKindOf(RUNTIME_CLASS(CKqDrawObj)) &&
                (pObject->GetParent() == NULL || !pObject->GetParent()->IsKindOf(RUNTIME_CLASS(CCutBase))))
                ((CKqDrawObj*)pObject)->MoveBy(offset, this);
        }
        CWnd::Invalidate(FALSE);
    }
    else if (m_nDragState == 3 && m_nDragHandle != 0 && m_nDragHandle != DRAG_HANDLE_STUDY)
    {
        // MoveHandle takes the absolute position, not an offset, and it goes to every selected
        // drawn object with the same handle number. The handle's cursor is shown only for a single
        // selection.
        for (POSITION pos = m_figures2.GetHeadPosition(); pos != NULL;)
        {
            CKqBase* pObject = (CKqBase*)m_figures2.GetNext(pos);
            if (pObject != NULL && pObject->IsKindOf(RUNTIME_CLASS(CKqDrawObj)))
                ((CKqDrawObj*)pObject)->MoveHandle(m_nDragHandle, ptLogical.x, ptLogical.y, this);
        }
        CKqDrawObj* pFirst = GetSingleSelection();
        HCURSOR hCursor = pFirst != NULL ? pFirst->GetHandleCursor(m_nDragHandle) : NULL;
        if (hCursor != NULL)
            ::SetCursor(hCursor);
        CWnd::Invalidate(FALSE);
    }
    m_ptLastLogical = ptLogical;
    m_rectBand.right = point.x;
    m_rectBand.bottom = point.y;
}

void CKqBaseView::OnLButtonUp(UINT, CPoint point)
{
    m_nMouseMessage = WM_LBUTTONUP;
    if (!m_nObjectInteraction)
        return;
    // A study drag ends here, before the rubber band and the resets below.
    if (ReleaseLineStudy())
        return;
    if (GetCapture() == this && GetCurrentTool() == 0 && m_nDragState == 1)
    {
        m_rectBand.right = point.x;
        m_rectBand.bottom = point.y;
        POINT ptA = { m_rectBand.left, m_rectBand.top }, ptB = { m_rectBand.right, m_rectBand.bottom };
        // The band is kept in device pixels and turned logical only now. At 96 pixels per inch, a
        // drag from (192, 96) to (96, 192) gives (200, 100) and (100, 200), which NormalizeRect
        // makes the rectangle 100, 100, 200, 200.
        ptA = ToLogical(ptA);
        ptB = ToLogical(ptB);
        CRect rcBand(ptA.x, ptA.y, ptB.x, ptB.y);
        rcBand.NormalizeRect();
        for (POSITION pos = m_figures.GetHeadPosition(); pos != NULL;)
        {
            CKqBase* pObject = (CKqBase*)m_figures.GetNext(pos);
            // Objects the band touches are added to the selection. What Shift kept at the press
            // stays in it, and Select drops duplicates.
            if (pObject != NULL && pObject->IsKindOf(RUNTIME_CLASS(CKqDrawObj)) && pObject->IsVisible() &&
                ((CKqDrawObj*)pObject)->HitTest(&rcBand))
                Select(pObject);
        }
        CWnd::Invalidate(FALSE);
    }
    // An armed tool serves one press. Only the low word is cleared; the high word of m_dwToolState
    // stays.
    SetCurrentTool(0);
    m_nDragState = 0;
    m_nDragHandle = 0;
    if (GetCapture() == this)
        ReleaseCapture();
}

BOOL CKqBaseView::OnPreparePrinting(CPrintInfo* pInfo)
{
    if (pInfo == NULL)
        return FALSE;
    pInfo->SetMaxPage(1);
    // Print information that already carries a printer DC needs no look at the installed printers.
    const BOOL bHasDC = pInfo->m_pPD != NULL && pInfo->m_pPD->m_pd.hDC != NULL;
    if (!bHasDC && !AnyPrinter())
    {
        ShowViewPrompt("指定的打印机不能打开，请检查打印机安装是否正确！");
        return FALSE;
    }
    return DoPreparePrinting(pInfo);
}

// --- print preview -----------------------------------------------------------------

namespace {

// Reads m_hWnd, so the pointer must be null or point to an object that still exists; IsWindow
// vouches for the handle only.
BOOL IsLiveWindow(CWnd* pWnd)
{
    return pWnd != NULL && pWnd->m_hWnd != NULL && ::IsWindow(pWnd->m_hWnd);
}

} // namespace

// Keeps one preview frame per view. While its window exists the command only brings it forward,
// restoring it if minimised. Otherwise a new frame is laid over the active page frame, or over the
// view's parent frame, or at 800 x 600 when neither has a window.
void CKqBaseView::OnFilePrintPreview()
{
    if (IsLiveWindow(m_pPreviewFrame))
    {
        m_pPreviewFrame->ShowWindow(m_pPreviewFrame->IsIconic() ? SW_RESTORE : SW_SHOW);
        m_pPreviewFrame->BringWindowToTop();
        return;
    }
    // Over the active page frame, else over this view's own frame.
    CRect rect(0, 0, 800, 600);
    CWnd* pOver = GetActiveChildFrame();
    if (!IsLiveWindow(pOver))
        pOver = GetParentFrame();
    if (IsLiveWindow(pOver))
        pOver->GetWindowRect(&rect);
    CString strTitle;
    if (!strTitle.LoadString(AFX_IDS_APP_TITLE))
        strTitle.Empty();

    CKqPreviewFrame* pFrame = new CKqPreviewFrame(this, AfxGetMainWnd());
    if (!pFrame->CreateOver(rect, strTitle, AfxGetMainWnd()))
    {
        // A failed creation has deleted the frame.
        ShowViewPrompt(CommandFailedText());
        return;
    }
    m_pPreviewFrame = pFrame;
    pFrame->ShowWindow(SW_SHOW);
    if (!pFrame->StartPreview())
    {
        if (IsLiveWindow(pFrame))
            pFrame->DestroyWindow();
        ShowViewPrompt(CommandFailedText());
    }
}

int CKqBaseView::OnPrintMessage(CDC* pDC, CPrintInfo* pInfo)
{
    if (pDC != NULL || pInfo != NULL)
        OnPrint(pDC, pInfo);
    return 0;
}

// The parameters are raw pointers, so the sender must keep both objects alive until the call
// returns.
LRESULT CKqBaseView::OnPrintOnPrint(WPARAM wParam, LPARAM lParam)
{
    return OnPrintMessage((CDC*)wParam, (CPrintInfo*)lParam);
}

CString CKqBaseView::CommandFailedText()
{
    CString strText;
    if (!strText.LoadString(AFX_IDP_COMMAND_FAILURE))
        strText = "命令失败。";
    return strText;
}

void CKqBaseView::OnDestroy()
{
    // The preview shows this view's pages: it ends with the view.
    CKqPreviewFrame* pFrame = m_pPreviewFrame;
    if (IsLiveWindow(pFrame))
    {
        // Naming the class binds the call to CPreviewView's own OnPreviewClose, even if the
        // preview view's class overrides it.
        if (CPreviewView* pPreview = pFrame->GetPreviewView())
            pPreview->CPreviewView::OnPreviewClose();
        if (IsLiveWindow(pFrame))
            pFrame->DestroyWindow();
    }
    if (m_pPreviewFrame != NULL)
        m_pPreviewFrame->m_pOwnerView = NULL;
    m_pPreviewFrame = NULL;
    // Comes last, so the preview is closed while this view still has its window.
    CView::OnDestroy();
}

// --- keys ---------------------------------------------------------------------------

int CKqBaseView::HandleFigureKey(UINT nKey, UINT nRepeat, UINT nFlags)
{
    // The selection is asked before all hosted objects. A selected object that declines is asked
    // again in the second pass if it is hosted too.
    CPtrList* apLists[] = { &m_figures2, &m_figures };
    for (CPtrList* pList : apLists)
        for (POSITION pos = pList->GetHeadPosition(); pos != NULL;)
        {
            CKqBase* pObject = (CKqBase*)pList->GetNext(pos);
            if (pObject == NULL || !pObject->IsKindOf(RUNTIME_CLASS(CKqDrawObj)) || !pObject->IsVisible())
                continue;
            const int nResult = ((CKqDrawObj*)pObject)->OnKeyDown(nKey, nRepeat, nFlags, this);
            if (nResult != 0)
            {
                const MSG* pMsg = GetCurrentMessage();
                // Only a real key-down is noted, since OnChar calls this method as well, with
                // WM_CHAR as the current message. For these keys the virtual key code equals the
                // character code (Tab is 9 in both), which lets OnChar compare the two directly.
                if (nKey < 0x20 && pMsg != NULL && pMsg->message == WM_KEYDOWN)
                {
                    s_hFigureKeyView = m_hWnd;
                    s_nFigureKeyDown = nKey;
                }
                return nResult;
            }
        }
    return 0;
}

int CKqBaseView::ProcessKey(UINT nKey, UINT nRepeat, UINT nFlags)
{
    // The line study is asked first, and the figures do not see a key it takes. The result 0
    // stands for a key taken here as well as for a missing page frame.
    if (LineStudyKey(nKey, nRepeat, nFlags) != 0 || HandleFigureKey(nKey, nRepeat, nFlags) != 0)
        return 0;
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return 0;
    // The frame's remembered pane goes before its active view; a pane that is not a CKqBaseView
    // gives null below and gets no key.
    CView* pPage = pFrame->m_pRememberedPane != NULL ? pFrame->m_pRememberedPane : pFrame->CFrameWnd::GetActiveView();
    CKqBaseView* pView = DYNAMIC_DOWNCAST(CKqBaseView, pPage);
    if (pView != NULL && pView != this && pView->m_hWnd != NULL && ::IsWindow(pView->m_hWnd))
    {
        pFrame->SetActiveView(pView, FALSE);
        pView->SetFocus();
        const MSG* pMsg = GetCurrentMessage();
        // The message is passed on as it came, with its repeat count and flags, and only if it was
        // addressed to this view's window. The test above that the target is not this view keeps
        // the key from coming back here.
        if (pMsg != NULL && pMsg->hwnd == m_hWnd)
            pView->SendMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
    }
    return 1;
}

void CKqBaseView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (ProcessKey(nChar, nRepCnt, nFlags) != 0 || GetFocus() == this)
        return;
    // A key nothing took opens the keyboard wizard at the active page frame,
    // as a character: the wizard's key filter leaves out the keys that stand
    // for no character (F1-F24, arrows, paging keys, Esc ...).
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return;
    MSG msg;
    memset(&msg, 0, sizeof(msg));
    msg.hwnd = pFrame->m_hWnd;
    msg.message = WM_CHAR;
    msg.wParam = nChar;
    // The layout of a real key message: repeat count in the low word, flags in the high word.
    // Repeat 1 with flags 0x001E gives 0x001E0001.
    msg.lParam = MAKELPARAM(nRepCnt, nFlags);
    OpenKeyboardWizardForKey(pFrame, &msg);
}

void CKqBaseView::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == '+' || TakeDiscardedChar())
        return;
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    // A control character (Tab, Enter, Esc, Backspace) whose key-down the
    // figures took is not handed to them again: it would act twice (Tab would
    // switch the trend page's ticks on and off again). One whose key-down they
    // never saw (Enter on a K-line page) is theirs as its character.
    const bool bTakenAsKey = nChar < 0x20 && s_hFigureKeyView == m_hWnd && s_nFigureKeyDown == nChar;
    // The note is good for one character. After a Tab key-down the figures took, the Tab character
    // skips them and clears the note, so a later Tab character without such a key-down is offered
    // to them again.
    s_hFigureKeyView = NULL;
    s_nFigureKeyDown = 0;
    // Characters 96 to 135, the lower-case letters among them, pass the figures by: 'a' (97) goes
    // straight to the page frame, while 'A' (65) is offered to the figures first.
    if ((nChar < 96 || nChar > 135) && !bTakenAsKey)
    {
        if (HandleFigureKey(nChar, nRepCnt, nFlags) != 0)
            return;
    }
    if (pFrame != NULL && pFrame->m_hWnd != NULL)
        pFrame->SendMessage(WM_CHAR, nChar, MAKELPARAM(nRepCnt, nFlags));
}

// Windows reports F10 as a system key, and its default handling would activate the menu bar. F10
// therefore never reaches the base class here, not even when no figure takes it.
void CKqBaseView::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar != VK_F10)
    {
        CView::OnSysKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    if (HandleFigureKey(nChar, nRepCnt, nFlags) != 0)
        return;
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    // Sent as an ordinary WM_KEYDOWN, so the page frame can treat F10 like the other function
    // keys.
    if (pFrame != NULL && pFrame->m_hWnd != NULL)
        pFrame->SendMessage(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
}
