// CRichEditView.
#include "fw/RichEditView.h"
#include "fw/PrintInfo.h"
#include "fw/DC.h"

// Makes a view out of a rich edit window, answers the control's OLE callback and prints the text.
// Creation loads the control's library, makes the window and then installs the callback, which
// passes the questions on pasted data and the context menu to virtual functions of the view.
// Printing discovers its pages as it goes: OnBeginPrinting records the start of page 1, OnPrint
// formats a page and appends the start of the next to m_aPageStart, and OnPrepareDC ends the job
// when no start is known for a page. Page starts and text length must therefore be in the same
// unit, the control's characters.
IMPLEMENT_DYNCREATE(CRichEditView, CCtrlView)

BEGIN_MESSAGE_MAP(CRichEditView, CCtrlView)
    ON_WM_CREATE()
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
    ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
    ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
    ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
    ON_COMMAND(ID_EDIT_FIND, OnEditFind)
    ON_COMMAND(ID_EDIT_REPEAT, OnEditRepeat)
    ON_UPDATE_COMMAND_UI(ID_EDIT_FIND, OnUpdateNeedText)
    ON_UPDATE_COMMAND_UI(ID_EDIT_REPEAT, OnUpdateNeedFind)
    ON_REGISTERED_MESSAGE(CRichEditView::s_nFindReplaceMsg, OnFindReplaceCmd)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CRichEditView::CRichEditView()
    : CCtrlView(RICHEDIT_CLASSA, AFX_WS_DEFAULT_VIEW | WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL |
                                     ES_AUTOVSCROLL | ES_MULTILINE | ES_NOHIDESEL),
      m_rectMargin(1800, 1440, 1800, 1440),   // 1.25 and 1 inch
      m_sizePaper(12240, 15840),              // 8.5 x 11 inches
      m_pFindDialog(NULL),
      m_bCase(FALSE),
      m_bWord(FALSE),
      m_bNext(TRUE)
{
    // Must be set before OnCreate gives the callback to the control, since its answers go through
    // this pointer.
    m_xRichEditOleCallback.m_pView = this;
}

CRichEditView::~CRichEditView()
{
}

BOOL CRichEditView::PreCreateWindow(CREATESTRUCT& cs)
{
    // The window class named in the constructor exists only once the library is loaded, so this
    // comes before the window is created.
    AfxInitRichEdit2();
    return CCtrlView::PreCreateWindow(cs);
}

int CRichEditView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CCtrlView::OnCreate(lpcs) == -1)
        return -1;
    // The control's default limit is far lower and would stop the user's typing in a long text.
    GetRichEditCtrl().LimitText(0x7FFFFFFF);
    // Without these bits the control would not notify its parent of selection changes, edits and
    // scrolling.
    GetRichEditCtrl().SetEventMask(ENM_SELCHANGE | ENM_CHANGE | ENM_SCROLL);
    SendMessage(EM_SETOLECALLBACK, 0, (LPARAM)(IRichEditOleCallback*)&m_xRichEditOleCallback);
    return 0;
}

HRESULT CRichEditView::QueryAcceptData(LPDATAOBJECT, CLIPFORMAT*, DWORD, BOOL, HGLOBAL)
{
    return S_OK;
}

HMENU CRichEditView::GetContextMenu(WORD, LPOLEOBJECT, CHARRANGE*)
{
    return NULL;
}

// ---- the control's OLE callback ----------------------------------------------
//
// Embedded objects are not supported: the control gets no storage for them.
// The object is part of the view and is never freed through Release.

namespace {

// {00000000-0000-0000-C000-000000000046} and {00020403-0000-0000-C000-000000000046}.
const GUID s_iidUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const GUID s_iidCallback = {0x00020403, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

} // namespace

STDMETHODIMP CRichEditView::XRichEditOleCallback::QueryInterface(REFIID riid, LPVOID* ppv)
{
    if (ppv == NULL)
        return E_POINTER;
    if (IsEqualGUID(riid, s_iidUnknown) || IsEqualGUID(riid, s_iidCallback))
    {
        *ppv = (IRichEditOleCallback*)this;
        // No reference is counted: the object is a member of the view, and AddRef and Release
        // return a constant.
        return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CRichEditView::XRichEditOleCallback::AddRef()
{
    return 1;
}

STDMETHODIMP_(ULONG) CRichEditView::XRichEditOleCallback::Release()
{
    return 1;
}

STDMETHODIMP CRichEditView::XRichEditOleCallback::GetNewStorage(LPSTORAGE* ppStorage)
{
    // The out pointer is cleared even though the call fails, so that the control is not left with
    // an undefined value.
    if (ppStorage != NULL)
        *ppStorage = NULL;
    return E_NOTIMPL;
}

STDMETHODIMP CRichEditView::XRichEditOleCallback::GetInPlaceContext(LPOLEINPLACEFRAME*, LPOLEINPLACEUIWINDOW*,
                                                                    LPOLEINPLACEFRAMEINFO)
{
    return E_NOTIMPL;
}

STDMETHODIMP CRichEditView::XRichEditOleCallback::ShowContainerUI(BOOL)
{
    return E_NOTIMPL;
}

STDMETHODIMP CRichEditView::XRichEditOleCallback::QueryInsertObject(LPCLSID, LPSTORAGE, LONG)
{
    return E_NOTIMPL;
}

STDMETHODIMP CRichEditView::XRichEditOleCallback::DeleteObject(LPOLEOBJECT)
{
    return S_OK;
}

STDMETHODIMP CRichEditView::XRichEditOleCallback::QueryAcceptData(LPDATAOBJECT pData, CLIPFORMAT* pFormat,
                                                                  DWORD dwReco, BOOL bReally, HGLOBAL hMetaPict)
{
    // Goes to the view's virtual function, so a derived view can refuse data or choose the format
    // without touching the callback.
    return m_pView->QueryAcceptData(pData, pFormat, dwReco, bReally, hMetaPict);
}

STDMETHODIMP CRichEditView::XRichEditOleCallback::ContextSensitiveHelp(BOOL)
{
    return E_NOTIMPL;
}

STDMETHODIMP CRichEditView::XRichEditOleCallback::GetClipboardData(CHARRANGE*, DWORD, LPDATAOBJECT* ppData)
{
    if (ppData != NULL)
        *ppData = NULL;
    // On this answer the control makes its own clipboard data, so copying text still works.
    return E_NOTIMPL;
}

STDMETHODIMP CRichEditView::XRichEditOleCallback::GetDragDropEffect(BOOL, DWORD, LPDWORD)
{
    return E_NOTIMPL;
}

STDMETHODIMP CRichEditView::XRichEditOleCallback::GetContextMenu(WORD nSelType, LPOLEOBJECT pObject,
                                                                 CHARRANGE* pRange, HMENU* phMenu)
{
    if (phMenu == NULL)
        return E_INVALIDARG;
    *phMenu = m_pView->GetContextMenu(nSelType, pObject, pRange);
    // Succeeds even when the view gives no menu; the null handle tells the control to show none.
    return S_OK;
}

void CRichEditView::OnInitialUpdate()
{
    CCtrlView::OnInitialUpdate();
}

BOOL CRichEditView::OnPreparePrinting(CPrintInfo* pInfo)
{
    // FALSE, for instance when the user cancels the print dialog, ends the job before any page is
    // made.
    return DoPreparePrinting(pInfo);
}

void CRichEditView::OnBeginPrinting(CDC*, CPrintInfo*)
{
    // Starts from an earlier job are dropped, as the text or the printer may have changed. Only
    // page 1 is known in advance: it starts at character 0.
    m_aPageStart.RemoveAll();
    m_aPageStart.Add(0);
}

long CRichEditView::PrintPage(CDC* pDC, long nIndexStart, long nIndexStop)
{
    // The page in twips, less the margins.
    int nHorzRes = pDC->GetDeviceCaps(HORZRES), nVertRes = pDC->GetDeviceCaps(VERTRES);
    // At least 1, because these are the divisors of the conversions to twips below.
    int nLogX = std::max(1, pDC->GetDeviceCaps(LOGPIXELSX));
    int nLogY = std::max(1, pDC->GetDeviceCaps(LOGPIXELSY));

    FORMATRANGE fr;
    memset(&fr, 0, sizeof(fr));
    fr.hdc = pDC->m_hDC;
    // Lines are measured for the attribute DC and drawn on the output DC; the two can differ, and
    // the breaks should follow the former.
    fr.hdcTarget = pDC->m_hAttribDC != NULL ? pDC->m_hAttribDC : pDC->m_hDC;
    // Pixels to twips, 1440 to the inch: 5100 pixels at 600 per inch give 5100 * 1440 / 600 =
    // 12240, or 8.5 inches.
    fr.rcPage.right = ::MulDiv(nHorzRes, 1440, nLogX);
    fr.rcPage.bottom = ::MulDiv(nVertRes, 1440, nLogY);
    // Each margin is held to a quarter of the page, so at least half remains for text. On a page
    // 12240 wide the limit is 3060 and a margin of 1800 stands; on one 4000 wide it becomes 1000.
    fr.rc.left = std::min(m_rectMargin.left, fr.rcPage.right / 4);
    fr.rc.top = std::min(m_rectMargin.top, fr.rcPage.bottom / 4);
    fr.rc.right = fr.rcPage.right - std::min(m_rectMargin.right, fr.rcPage.right / 4);
    fr.rc.bottom = fr.rcPage.bottom - std::min(m_rectMargin.bottom, fr.rcPage.bottom / 4);
    fr.chrg.cpMin = nIndexStart;
    fr.chrg.cpMax = nIndexStop;

    // The mapping mode is changed for the control, which converts from twips itself; the caller's
    // DC state is put back afterwards.
    int nSaved = pDC->SaveDC();
    ::SetMapMode(pDC->m_hDC, MM_TEXT);
    long lNext = GetRichEditCtrl().FormatRange(&fr, TRUE);
    pDC->RestoreDC(nSaved);
    return lNext;
}

void CRichEditView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    CCtrlView::OnPrepareDC(pDC, pInfo);
    // Drawing on the screen needs no page check. When printing, a page without a recorded start
    // ends the job. While the maximum page is still 0xFFFF, so does a page starting at or after
    // the end of the text, except page 1, so that an empty text still prints one page.
    if (pInfo == NULL || !pDC->IsPrinting())
        return;
    // Pages past the end of the text are not printed.
    if ((int)pInfo->m_nCurPage > (int)m_aPageStart.GetSize())
        pInfo->m_bContinuePrinting = FALSE;
    else if (pInfo->GetMaxPage() == 0xFFFF && (long)m_aPageStart[pInfo->m_nCurPage - 1] >=
             TextLength() && pInfo->m_nCurPage > 1)
        pInfo->m_bContinuePrinting = FALSE;
}

long CRichEditView::TextLength() const
{
    // In the control's characters (a paragraph end is one).
    GETTEXTLENGTHEX textLenEx;
    // No GTL_USECRLF here, unlike the control's byte count: "ab", a paragraph end and "c" make 4,
    // which matches the indexes that FormatRange returns.
    textLenEx.flags = GTL_NUMCHARS | GTL_PRECISE;
    textLenEx.codepage = 1200;   // UTF-16: characters as the control counts them
    return (long)::SendMessage(m_hWnd, EM_GETTEXTLENGTHEX, (WPARAM)&textLenEx, 0);
}

void CRichEditView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if ((int)pInfo->m_nCurPage > (int)m_aPageStart.GetSize())
        return;
    // Pages count from 1, the array from 0.
    long nIndexStart = (long)m_aPageStart[pInfo->m_nCurPage - 1];
    long nIndexStop = TextLength();
    // -1 lets the page run on to the end of the text; the height of the page decides where it
    // stops.
    long nNext = PrintPage(pDC, nIndexStart, -1);
    // Only the last known page may extend the table; printing an earlier page again just draws it.
    if ((int)pInfo->m_nCurPage == (int)m_aPageStart.GetSize())
    {
        // The next start must lie beyond this one, or a page that took no text would repeat for
        // ever. With 5000 characters, a page from 0 that returns 2100 adds 2100 as the start of
        // page 2; one from 4200 that returns 5000 adds nothing and becomes the last page.
        if (nNext > nIndexStart && nNext < nIndexStop)
            m_aPageStart.Add((DWORD)nNext);
        else
            pInfo->SetMaxPage(pInfo->m_nCurPage);   // the last page
    }
}

void CRichEditView::OnEndPrinting(CDC*, CPrintInfo*)
{
    // The control lets go of the printer DC.
    GetRichEditCtrl().FormatRange(NULL, FALSE);
}

void CRichEditView::OnEditCopy() { GetRichEditCtrl().Copy(); }
void CRichEditView::OnEditCut() { GetRichEditCtrl().Cut(); }
void CRichEditView::OnEditPaste() { GetRichEditCtrl().Paste(); }
void CRichEditView::OnEditUndo() { GetRichEditCtrl().Undo(); }
void CRichEditView::OnEditClear() { GetRichEditCtrl().Clear(); }
void CRichEditView::OnEditSelectAll() { GetRichEditCtrl().SetSel(0, -1); }
