// CPreviewView.
#include "fw/PreviewView.h"
#include "fw/PrintPreviewState.h"
#include "fw/PrintInfo.h"
#include "fw/PrintDialog.h"
#include "fw/DialogBar.h"
#include "fw/CmdUI.h"
#include "fw/WinApp.h"
#include "fw/ModuleState.h"
#include <vector>

// Shows a print view's pages on screen by letting that view print into metafiles and playing them
// back scaled. SetPrintView must succeed first: it obtains the printer DC, the page size and the
// page range on which layout and drawing depend. OnDraw then places one or two pages with
// GetPageRect and has DrawPage produce each. Commands change the current page, the page count or
// the zoom state and invalidate the window, which prints the visible pages again. OnPreviewClose
// hands control back to the original view.
IMPLEMENT_DYNCREATE(CPreviewView, CScrollView)

BEGIN_MESSAGE_MAP(CPreviewView, CScrollView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_KEYDOWN()
    ON_COMMAND(AFX_ID_PREVIEW_CLOSE, OnPreviewClose)
    ON_COMMAND(AFX_ID_PREVIEW_NUMPAGE, OnNumPageChange)
    ON_COMMAND(AFX_ID_PREVIEW_NEXT, OnNextPage)
    ON_COMMAND(AFX_ID_PREVIEW_PREV, OnPrevPage)
    ON_COMMAND(AFX_ID_PREVIEW_PRINT, OnPreviewPrint)
    ON_COMMAND(AFX_ID_PREVIEW_ZOOMIN, OnZoomIn)
    ON_COMMAND(AFX_ID_PREVIEW_ZOOMOUT, OnZoomOut)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NUMPAGE, OnUpdateNumPageChange)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NEXT, OnUpdateNextPage)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_PREV, OnUpdatePrevPage)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMIN, OnUpdateZoomIn)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMOUT, OnUpdateZoomOut)
END_MESSAGE_MAP()

namespace {

const int cxPageGap = 16;        // around and between the pages
// States 0, 1 and 2, which show a page at 1, 2 and 4 times its fitted size.
const UINT nZoomStates = 3;

// Closing the frame during a preview ends the preview.
void CALLBACK PreviewCloseProc(CFrameWnd* pFrameWnd)
{
    // The preview view is looked up under the main pane's ID; the type check leaves the frame
    // alone when another view sits there.
    CWnd* pView = pFrameWnd->GetDlgItem(AFX_IDW_PANE_FIRST);
    if (pView != NULL && pView->IsKindOf(RUNTIME_CLASS(CPreviewView)))
        ((CPreviewView*)pView)->OnPreviewClose();
}

// The built-in preview bar: a row of buttons, as a dialog template.
class CTemplateWriter
{
public:
    void Word(WORD w) { m_data.push_back(w); }
    // Low word first, the order in which a DWORD lies in memory on Windows.
    void DWord(DWORD dw) { Word(LOWORD(dw)); Word(HIWORD(dw)); }
    // The loop tests after writing, so the terminating zero goes into the template too.
    void Text(const wchar_t* psz) { do { Word((WORD)*psz); } while (*psz++ != 0); }
    // Dialog items have to start on a DWORD boundary, so an odd number of words is padded by one.
    void Align() { if (m_data.size() % 2) Word(0); }
    std::vector<WORD> m_data;
};

struct PREVIEW_BUTTON
{
    UINT nID;
    const wchar_t* pszText;
};

const PREVIEW_BUTTON previewButtons[] = {
    { AFX_ID_PREVIEW_PRINT, L"打印(&P)..." },
    { AFX_ID_PREVIEW_NEXT, L"下一页(&N)" },
    { AFX_ID_PREVIEW_PREV, L"上一页(&V)" },
    { AFX_ID_PREVIEW_NUMPAGE, L"两页(&T)" },
    { AFX_ID_PREVIEW_ZOOMIN, L"放大(&I)" },
    { AFX_ID_PREVIEW_ZOOMOUT, L"缩小(&O)" },
    { AFX_ID_PREVIEW_CLOSE, L"关闭(&C)" },
};

// Writes the template word by word in the order the dialog manager reads it, so no field can be
// moved or left out.
std::vector<WORD> BuiltInPreviewBar()
{
    const int nButtons = (int)(sizeof(previewButtons) / sizeof(previewButtons[0]));
    const int cxButton = 44, cyButton = 14, cxGap = 4;
    CTemplateWriter w;
    w.DWord(WS_CHILD | DS_SETFONT | DS_CONTROL);   // style
    w.DWord(0);                                     // extended style
    w.Word((WORD)nButtons);
    w.Word(0);
    w.Word(0);
    // In dialog units: 7 buttons give 4 + 7 * (44 + 4) = 340.
    w.Word((WORD)(cxGap + nButtons * (cxButton + cxGap)));
    w.Word(cyButton + 6);
    w.Word(0);            // no menu
    w.Word(0);            // the dialog class
    w.Text(L"");          // no title
    // Font size and face name are present because the style has DS_SETFONT; without that flag they
    // would be misread as the first item.
    w.Word(9);            // font size
    w.Text(L"宋体");
    for (int i = 0; i < nButtons; i++)
    {
        w.Align();
        w.DWord(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON);
        w.DWord(0);
        // Button 0 starts at 4, button 2 at 4 + 2 * 48 = 100.
        w.Word((WORD)(cxGap + i * (cxButton + cxGap)));
        w.Word(3);
        w.Word(cxButton);
        w.Word(cyButton);
        w.Word((WORD)previewButtons[i].nID);
        w.Word(0xFFFF);
        w.Word(0x0080);   // button
        w.Text(previewButtons[i].pszText);
        w.Word(0);        // no creation data
    }
    return w.m_data;
}

} // namespace

// Defined in this source because the default close procedure is local to it.
CPrintPreviewState::CPrintPreviewState()
    : nIDMainPane(AFX_IDW_PANE_FIRST), hMenu(NULL), dwStates(0x0000FFFF), pViewActiveOld(NULL),
      lpfnCloseProc(PreviewCloseProc), hAccelTable(NULL)
{
}

CPreviewView::CPreviewView()
    : m_pOrigView(NULL), m_pPrintView(NULL), m_pToolBar(NULL), m_pPreviewState(NULL),
      m_pPreviewInfo(NULL), m_bPrintingBegun(FALSE), m_nCurrentPage(1), m_nPages(1),
      m_nZoomState(0), m_sizePrinterPage(0, 0)
{
}

CPreviewView::~CPreviewView()
{
    // The printer DC belongs to m_pPreviewInfo.
    m_dcPrint.Detach();
    // Deleted only after the Detach above, so that the DC is not released twice.
    delete m_pPreviewInfo;
    delete m_pPreviewState;
}

BOOL CPreviewView::CreatePreviewBar(CDialogBar* pBar, CFrameWnd* pParent, UINT nIDResource)
{
    // A dialog resource with this ID takes precedence; the built-in template is the fallback.
    HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(nIDResource), RT_DIALOG);
    if (::FindResource(hInst, MAKEINTRESOURCE(nIDResource), RT_DIALOG) != NULL)
        return pBar->Create(pParent, nIDResource, CBRS_TOP, AFX_IDW_PREVIEW_BAR);
    // The vector has to stay alive until CreateIndirect has read the template from it.
    std::vector<WORD> data = BuiltInPreviewBar();
    return pBar->CreateIndirect(pParent, (LPCDLGTEMPLATE)&data[0], CBRS_TOP, AFX_IDW_PREVIEW_BAR);
}

int CPreviewView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CScrollView::OnCreate(lpCreateStruct) == -1)
        return -1;
    CCreateContext* pContext = (CCreateContext*)lpCreateStruct->lpCreateParams;
    if (pContext != NULL)
        m_pOrigView = pContext->m_pLastView;
    // An extent of one pixel means no scroll bars while whole pages fit the window.
    SetScrollSizes(MM_TEXT, CSize(1, 1));
    return 0;
}

// The order matters: the view prepares the job and supplies the printer DC, then the page is
// measured, then OnBeginPrinting runs, and only then is a page chosen. On FALSE, what was
// allocated stays in the members for the destructor to delete.
BOOL CPreviewView::SetPrintView(CView* pPrintView)
{
    m_pPrintView = pPrintView;
    m_pPreviewInfo = new CPrintInfo;
    m_pPreviewInfo->m_pPD->m_pd.Flags |= PD_PRINTSETUP;
    m_pPreviewInfo->m_pPD->m_pd.Flags &= ~PD_RETURNDC;
    m_pPreviewInfo->m_bPreview = TRUE;

    if (m_pPrintView == NULL || !m_pPrintView->OnPreparePrinting(m_pPreviewInfo))
        return FALSE;
    if (m_pPreviewInfo->m_pPD->m_pd.hDC == NULL)
        return FALSE;

    m_dcPrint.Attach(m_pPreviewInfo->m_pPD->m_pd.hDC);
    m_dcPrint.m_bPrinting = TRUE;
    m_sizePrinterPage = CSize(m_dcPrint.GetDeviceCaps(HORZRES), m_dcPrint.GetDeviceCaps(VERTRES));
    // Layout divides by both sizes, so an empty page is refused here.
    if (m_sizePrinterPage.cx <= 0 || m_sizePrinterPage.cy <= 0)
        return FALSE;

    m_pPrintView->OnBeginPrinting(&m_dcPrint, m_pPreviewInfo);
    m_bPrintingBegun = TRUE;

    // Limits the count to 1 or 2: 0 becomes 1 and 5 becomes 2.
    m_nPages = m_pPreviewInfo->m_nNumPreviewPages;
    if (m_nPages == 0)
        m_nPages = 1;
    else if (m_nPages > 2)
        m_nPages = 2;
    // Comes after OnPreparePrinting and OnBeginPrinting, as both receive the print info and may
    // set the page range used for clamping.
    SetCurrentPage(m_pPreviewInfo->m_nCurPage);
    UpdateScrollSizes();
    return TRUE;
}

void CPreviewView::OnPreviewClose()
{
    if (m_pToolBar != NULL)
    {
        m_pToolBar->DestroyWindow();
        // Cleared so that a second close does not destroy the bar again.
        m_pToolBar = NULL;
    }
    // Tells the original view which page was on show when the preview ended.
    if (m_pPreviewInfo != NULL)
        m_pPreviewInfo->m_nCurPage = m_nCurrentPage;
    // Without an original view the printing view gets the call; with neither, the window just
    // destroys itself.
    CView* pOrigView = m_pOrigView != NULL ? m_pOrigView : m_pPrintView;
    if (pOrigView != NULL)
        pOrigView->OnEndPrintPreview(&m_dcPrint, m_pPreviewInfo, CPoint(0, 0), this);
    else
        DestroyWindow();
}

void CPreviewView::SetCurrentPage(UINT nPage)
{
    if (m_pPreviewInfo == NULL)
        return;
    UINT nMin = m_pPreviewInfo->GetMinPage(), nMax = m_pPreviewInfo->GetMaxPage();
    // Clamps to the minimum first and the maximum last, so the maximum wins if the range is
    // inverted. Callers may therefore pass a page one past the end.
    if (nPage < nMin)
        nPage = nMin;
    if (nPage > nMax)
        nPage = nMax;
    m_nCurrentPage = nPage;
    if (m_hWnd != NULL)
        Invalidate(TRUE);
}

// --- Layout and drawing -----------------------------------------------------

CRect CPreviewView::GetPageRect(UINT nPage) const
{
    CRect rectClient;
    GetClientRect(&rectClient);
    if (m_sizePrinterPage.cx <= 0 || m_sizePrinterPage.cy <= 0)
        return CRect(0, 0, 0, 0);

    // Whole pages fit the window; each zoom step doubles them.
    int nPages = (m_nZoomState == 0) ? (int)m_nPages : 1;
    // nPage here is a slot in the window, counted from 0, not a page number. With a 1048 x 632
    // client area, two slots and a 2000 x 3000 printer page, each slot has (1048 - 48) / 2 = 500
    // by 600; height 600 gives width 400, which fits, so slot 1 is (432, 16, 832, 616).
    int cxAvail = std::max(1, (int)((rectClient.Width() - cxPageGap * (nPages + 1)) / nPages));
    int cyAvail = std::max(1, (int)(rectClient.Height() - cxPageGap * 2));
    int cy = cyAvail;
    int cx = ::MulDiv(cy, m_sizePrinterPage.cx, m_sizePrinterPage.cy);
    // Too wide when fitted by height, so fit by width and derive the height, keeping the page's
    // proportions.
    if (cx > cxAvail)
    {
        cx = cxAvail;
        cy = ::MulDiv(cx, m_sizePrinterPage.cy, m_sizePrinterPage.cx);
    }
    cx <<= m_nZoomState;
    cy <<= m_nZoomState;
    int x = cxPageGap + (int)nPage * (cx + cxPageGap);
    return CRect(x, cxPageGap, x + cx, cxPageGap + cy);
}

void CPreviewView::UpdateScrollSizes()
{
    if (m_hWnd == NULL)
        return;
    if (m_nZoomState == 0)
        SetScrollSizes(MM_TEXT, CSize(1, 1));
    else
    {
        // The right and bottom edges already include the leading gap; adding one more leaves the
        // same margin on the far sides.
        CRect rect = GetPageRect(0);
        SetScrollSizes(MM_TEXT, CSize(rect.right + cxPageGap, rect.bottom + cxPageGap));
    }
}

BOOL CPreviewView::DrawPage(CDC* pDC, UINT nPageNum, const CRect& rect)
{
    if (m_pPrintView == NULL || m_pPreviewInfo == NULL || m_dcPrint.m_hDC == NULL)
        return FALSE;

    // The page is printed into a metafile of the printer whose frame is the
    // whole page (in 0.01 mm), so that playing it back keeps the page's
    // margins: a frame taken from what was drawn would stretch the content
    // over the page ...
    const int nDpiX = m_dcPrint.GetDeviceCaps(LOGPIXELSX), nDpiY = m_dcPrint.GetDeviceCaps(LOGPIXELSY);
    // 2540 hundredths of a millimetre make an inch: 4800 pixels at 600 dpi are 8 inches, or 20320.
    // An unknown resolution gives 0, and the metafile is then created without a frame.
    RECT rectFrame = { 0, 0, nDpiX > 0 ? ::MulDiv(m_sizePrinterPage.cx, 2540, nDpiX) : 0,
                       nDpiY > 0 ? ::MulDiv(m_sizePrinterPage.cy, 2540, nDpiY) : 0 };
    HDC hMeta = ::CreateEnhMetaFile(m_dcPrint.m_hDC, NULL,
                                    rectFrame.right > 0 && rectFrame.bottom > 0 ? &rectFrame : NULL, NULL);
    if (hMeta == NULL)
        return FALSE;
    CDC dcMeta;
    dcMeta.Attach(hMeta);
    dcMeta.m_bPrinting = TRUE;

    m_pPreviewInfo->m_nCurPage = nPageNum;
    // Set again for each page, because OnPrepareDC may have cleared it for an earlier one. If it
    // is cleared now, the page does not exist and nothing is printed or played.
    m_pPreviewInfo->m_bContinuePrinting = TRUE;
    m_pPrintView->OnPrepareDC(&dcMeta, m_pPreviewInfo);
    BOOL bPage = m_pPreviewInfo->m_bContinuePrinting;
    if (bPage)
    {
        m_pPreviewInfo->m_rectDraw.SetRect(0, 0, m_sizePrinterPage.cx, m_sizePrinterPage.cy);
        // Must follow OnPrepareDC, whose mapping mode decides the logical units of the drawing
        // rectangle.
        dcMeta.DPtoLP(&m_pPreviewInfo->m_rectDraw);
        m_pPrintView->OnPrint(&dcMeta, m_pPreviewInfo);
    }
    // Detached first, since closing the metafile ends the DC and dcMeta must not hold a dead
    // handle. This runs even without a page, so that the metafile can be deleted.
    HENHMETAFILE hEmf = ::CloseEnhMetaFile(dcMeta.Detach());

    // ... and played back into the page's rectangle.
    if (hEmf != NULL)
    {
        if (bPage)
        {
            ENHMETAHEADER header;
            ::GetEnhMetaFileHeader(hEmf, sizeof(header), &header);
            // The frame of the metafile is the whole printer page.
            CRect rectPlay = rect;
            int nSaved = pDC->SaveDC();
            // Keeps output beyond the page from spilling over the gap or a neighbouring page;
            // RestoreDC lifts the clip again.
            pDC->IntersectClipRect(rect);
            ::PlayEnhMetaFile(pDC->m_hDC, hEmf, rectPlay);
            pDC->RestoreDC(nSaved);
        }
        ::DeleteEnhMetaFile(hEmf);
    }
    // Drawing the second page changed this, so the shared print info is set back to the page the
    // view stands on.
    m_pPreviewInfo->m_nCurPage = m_nCurrentPage;
    return bPage;
}

void CPreviewView::OnDraw(CDC* pDC)
{
    CRect rectClient;
    GetClientRect(&rectClient);
    CPoint ptScroll = GetDeviceScrollPosition();
    // Moves the fill to the part scrolled into view, because the DC's origin follows the scroll
    // position.
    rectClient.OffsetRect(ptScroll);
    pDC->FillSolidRect(rectClient, ::GetSysColor(COLOR_APPWORKSPACE));

    UINT nPages = (m_nZoomState == 0) ? m_nPages : 1;
    for (UINT i = 0; i < nPages; i++)
    {
        UINT nPageNum = m_nCurrentPage + i;
        // With two slots and the last page current, the second slot stays empty.
        if (m_pPreviewInfo == NULL || nPageNum > m_pPreviewInfo->GetMaxPage())
            break;
        CRect rect = GetPageRect(i);
        // A page with a shadow.
        pDC->FillSolidRect(rect.left + 3, rect.top + 3, rect.Width(), rect.Height(),
                           ::GetSysColor(COLOR_BTNSHADOW));
        // Paper first, content next, border last, so that the content cannot cover the border. If
        // DrawPage fails, a blank sheet remains.
        pDC->FillSolidRect(rect, RGB(255, 255, 255));
        DrawPage(pDC, nPageNum, rect);
        pDC->Draw3dRect(rect, RGB(0, 0, 0), RGB(0, 0, 0));
    }
}

BOOL CPreviewView::OnEraseBkgnd(CDC*)
{
    return TRUE;   // OnDraw paints everything
}

void CPreviewView::OnSize(UINT nType, int cx, int cy)
{
    CScrollView::OnSize(nType, cx, cy);
    // Page sizes derive from the client area, so a resize changes both the scroll range and every
    // page rectangle.
    UpdateScrollSizes();
    Invalidate(TRUE);
}

void CPreviewView::OnActivateView(BOOL bActivate, CView*, CView*)
{
    if (bActivate)
    {
        // The focus goes to the preview bar's buttons' owner: the view.
        HWND hWndTop = ::GetAncestor(m_hWnd, GA_ROOT);
        // Takes the focus only when its own top-level window is active, so it does not pull it
        // away from another window.
        if (hWndTop != NULL && hWndTop == ::GetActiveWindow())
            SetFocus();
    }
}

// --- Commands ---------------------------------------------------------------

void CPreviewView::OnNextPage()
{
    SetCurrentPage(m_nCurrentPage + 1);
}

void CPreviewView::OnPrevPage()
{
    // Page numbers are unsigned; the test keeps the subtraction from going below 1.
    if (m_nCurrentPage > 1)
        SetCurrentPage(m_nCurrentPage - 1);
}

void CPreviewView::OnNumPageChange()
{
    m_nPages = (m_nPages == 1) ? 2 : 1;
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL)
        pApp->m_nNumPreviewPages = m_nPages;
    Invalidate(TRUE);
}

void CPreviewView::OnZoomIn()
{
    if (m_nZoomState + 1 < nZoomStates)
    {
        m_nZoomState++;
        UpdateScrollSizes();
        Invalidate(TRUE);
    }
}

void CPreviewView::OnZoomOut()
{
    if (m_nZoomState > 0)
    {
        m_nZoomState--;
        UpdateScrollSizes();
        Invalidate(TRUE);
    }
}

void CPreviewView::OnPreviewPrint()
{
    // The preview ends; the original view prints.
    CView* pOrigView = m_pOrigView;
    // m_pOrigView was copied beforehand because closing can destroy this view; from here on only
    // locals are used.
    OnPreviewClose();
    CWnd* pMainWnd = AfxGetMainWnd();
    if (pOrigView != NULL && pMainWnd != NULL)
        pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT);
}

void CPreviewView::OnUpdateNextPage(CCmdUI* pCmdUI)
{
    UINT nShown = (m_nZoomState == 0) ? m_nPages : 1;
    // Compares the last page on show with the end: at page 4 of 5 with two shown, 4 + 2 - 1 is not
    // below 5, so the button is disabled.
    pCmdUI->Enable(m_pPreviewInfo != NULL && m_nCurrentPage + nShown - 1 < m_pPreviewInfo->GetMaxPage());
}

void CPreviewView::OnUpdatePrevPage(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pPreviewInfo != NULL && m_nCurrentPage > m_pPreviewInfo->GetMinPage());
}

void CPreviewView::OnUpdateNumPageChange(CCmdUI* pCmdUI)
{
    // The button names what it switches to.
    pCmdUI->SetText(AfxPrintingString(m_nPages == 1 ? AFX_IDS_TWOPAGE : AFX_IDS_ONEPAGE));
    // A zoomed preview shows one page whatever m_nPages says, so switching would have no visible
    // effect.
    pCmdUI->Enable(m_nZoomState == 0);
}

void CPreviewView::OnUpdateZoomIn(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nZoomState + 1 < nZoomStates);
}

void CPreviewView::OnUpdateZoomOut(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nZoomState > 0);
}

void CPreviewView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Keys call the handlers directly, past the enabling done for the buttons, so the handlers'
    // own range checks have to hold.
    switch (nChar)
    {
    case VK_ESCAPE:
        OnPreviewClose();
        // No member may be touched after closing, hence the immediate return.
        return;
    case VK_NEXT:
        OnNextPage();
        return;
    case VK_PRIOR:
        OnPrevPage();
        return;
    default:
        CScrollView::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}
