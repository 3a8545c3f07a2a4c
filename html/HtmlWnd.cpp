// The window that shows pages.
#include "html/HtmlWnd.h"

#include <algorithm>
#include <set>
#include "html/HtmlDocument.h"
#include "html/HtmlLayout.h"
#include "html/HtmlLoader.h"
#include "html/HtmlNode.h"
#include "html/HtmlTextField.h"
#include "html/HtmlUrl.h"

// Shows web pages in a child window: it loads a page, lays it out, paints it, and turns mouse and
// keyboard input into scrolling, links, form editing and text selection. An address goes from
// Navigate through StartLoad to the loader and comes back as a message to OnLoaded, which swaps in
// the new document and calls Relayout. m_nCookie numbers the loads, so a late result can be told
// from the current one. m_pFocus, m_pHover and m_pDropSelect point into m_pDocument and must be
// cleared when it is replaced. Frames are child windows of the same class, kept in step with the
// layout by SyncFrames.
IMPLEMENT_DYNAMIC(CHtmlWnd, CWnd)

BEGIN_MESSAGE_MAP(CHtmlWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_CONTEXTMENU()
    ON_WM_SETCURSOR()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_GETDLGCODE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_HTML_LOADED, OnLoaded)
    ON_MESSAGE(WM_HTML_DROPCHOSEN, OnDropChosen)
END_MESSAGE_MAP()

namespace {

// The set is built on first use, so even a window object constructed before main can register
// itself. It has no lock: windows have to be constructed and destroyed on one thread.
std::set<CHtmlWnd*>& LiveWindows()
{
    static std::set<CHtmlWnd*> windows;
    return windows;
}

std::wstring LowerW(std::wstring s)
{
    for (wchar_t& c : s)
        c = (wchar_t)towlower(c);
    return s;
}

// An input answers with its type attribute in lower case, "text" when it has none. Other elements
// answer with their tag, so callers can compare "select" or "textarea" in the same chain of tests.
std::wstring FieldType(const CHtmlNode* p)
{
    return p->Is(L"input") ? LowerW(p->Attr(L"type", L"text")) : p->m_strTag;
}

// Callers pass m_pFocus without a null check and use the node after a true answer, so TakesText
// has to answer false for null.
bool IsTextField(const CHtmlNode* p)
{
    return CHtmlTextField::TakesText(p);
}

// m_nSelected is an index into this list. The drop list, the arrow keys and FormData all take
// their options from here, so that the same number means the same option everywhere.
std::vector<CHtmlNode*> Options(CHtmlNode* pSelect)
{
    std::vector<CHtmlNode*> options;
    pSelect->ForEach([&](CHtmlNode* q) {
        if (q->Is(L"option"))
            options.push_back(q);
    });
    return options;
}

// a and b close in from both ends: for two blanks, "ab" and one blank they stop at 2 and 4, giving
// substr(2, 2). Text of blanks alone ends with a equal to b and gives an empty string.
std::wstring TrimW(const std::wstring& s)
{
    size_t a = 0, b = s.size();
    while (a < b && iswspace(s[a]))
        ++a;
    while (b > a && iswspace(s[b - 1]))
        --b;
    return s.substr(a, b - a);
}

} // namespace

// An empty document and layout exist from the start, so the other methods use both pointers
// without a null check. The layout sizes of -1 match no real size, which makes the first OnSize
// lay the page out; m_nHistory of -1 means no page has been loaded.
CHtmlWnd::CHtmlWnd()
    : m_pEvents(nullptr), m_pDocument(new CHtmlDocument), m_pLayout(new CHtmlLayout), m_nHistory(-1),
      m_nPendingHistory(-1), m_nCookie(0), m_strUrl("about:blank"), m_pFocus(nullptr), m_pHover(nullptr),
      m_nScrollY(0), m_nTextSize(DEFAULT_TEXT_SIZE), m_nLayoutWidth(-1), m_nLayoutHeight(-1), m_bOffline(false),
      m_bBusy(false), m_bBarShown(false), m_bInLayout(false), m_bFramesPage(false), m_bScrollBar(true),
      m_nLeadByte(0), m_nCaret(0), m_nAnchor(0), m_nFieldScroll(0), m_bCaret(false), m_drag(DRAG_NONE),
      m_pDropSelect(nullptr), m_pOuter(nullptr), m_nDepth(0)
{
    LiveWindows().insert(this);
}

// Sets the stop signal for a load that may still be running, then takes the window out of the live
// set, so that FromApplication no longer accepts its address.
CHtmlWnd::~CHtmlWnd()
{
    if (m_pStop)
        m_pStop->Set();
    LiveWindows().erase(this);
}

// The pointer is looked up by address and not followed, so a null, a foreign object or a window
// already destroyed gives nullptr instead of a crash.
CHtmlWnd* CHtmlWnd::FromApplication(LPDISPATCH pDisp)
{
    CHtmlWnd* p = (CHtmlWnd*)pDisp;
    return LiveWindows().count(p) != 0 ? p : nullptr;
}

// CS_DBLCLKS is what makes Windows send the double clicks handled in OnLButtonDblClk, and
// WS_CLIPCHILDREN keeps the page's painting off the frame windows. m_bScrollBar is read here, so
// it has to be set before the call.
BOOL CHtmlWnd::Create(CWnd* pParent, const RECT& rect, UINT nID, DWORD dwStyle)
{
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), NULL, NULL);
    return CWnd::Create(lpszClass, "", dwStyle | (m_bScrollBar ? WS_VSCROLL : 0) | WS_CLIPCHILDREN, rect, pParent, nID);
}

bool CHtmlWnd::IsTextFieldFocused() const
{
    return IsTextField(m_pFocus);
}

CString CHtmlWnd::GetLocationName() const
{
    return m_strTitle.IsEmpty() ? m_strUrl : m_strTitle;
}

// Climbs to the outermost window. The host's events object, the offline flag and the status text
// are taken from there on behalf of frames.
CHtmlWnd* CHtmlWnd::Top()
{
    CHtmlWnd* p = this;
    while (p->m_pOuter != nullptr)
        p = p->m_pOuter;
    return p;
}

// Searches depth first through the frames below this window, without regard to case. The window
// itself is not compared, which is why Navigate tests the top window's own name separately.
CHtmlWnd* CHtmlWnd::FindFrame(const CString& strName)
{
    for (Frame& frame : m_frames)
    {
        if (frame.pWnd->m_strFrameName.CompareNoCase(strName) == 0)
            return frame.pWnd.get();
        if (CHtmlWnd* p = frame.pWnd->FindFrame(strName))
            return p;
    }
    return nullptr;
}

// Settles which window is to show the address, asks the host, and passes an Entry to StartLoad.
// The target is settled first, so that a navigation meant for another frame is announced once, by
// the window that will load it.
void CHtmlWnd::Navigate(LPCTSTR lpszURL, DWORD dwFlags, LPCTSTR lpszTargetFrameName, LPCTSTR lpszHeaders,
                        LPVOID lpvPostData, DWORD dwPostDataLen)
{
    CString strUrl = lpszURL != NULL ? lpszURL : "";
    strUrl.Trim();
    // An address without a scheme is taken relative to the page now shown. An empty one stays
    // empty and is turned away further down, after the host has heard of it.
    if (CHtmlUrl::SchemeOf((LPCTSTR)strUrl) == CHtmlUrl::NONE && !strUrl.IsEmpty())
        strUrl = CHtmlUrl::Resolve((LPCTSTR)m_strUrl, (LPCTSTR)strUrl).c_str();
    CString strTarget = lpszTargetFrameName != NULL ? lpszTargetFrameName : "";
    CString strHeaders = lpszHeaders != NULL ? lpszHeaders : "";
    // A target naming a frame of the page (or the page around a frame)
    // opens the address there.
    CString strLowerTarget = strTarget;
    strLowerTarget.MakeLower();
    CHtmlWnd* pThere = nullptr;
    // In the outermost window "_top" and "_parent" leave pThere null, and the test for new windows
    // below treats them as this window.
    if (strLowerTarget == "_top" && m_pOuter != nullptr)
        pThere = Top();
    else if (strLowerTarget == "_parent" && m_pOuter != nullptr)
        pThere = m_pOuter;
    else if (!strTarget.IsEmpty() && strTarget[0] != '_')
    {
        // The search starts at the top, so a link in one frame can name a frame beside it or
        // anywhere else on the page.
        pThere = Top()->FindFrame(strTarget);
        if (pThere == nullptr && Top()->m_strFrameName.CompareNoCase(strTarget) == 0)
            pThere = Top();
    }
    if (pThere != nullptr && pThere != this)
    {
        // The address is already resolved against this window's page; the other frame would
        // resolve a relative one against its own. No target goes along, so the receiver loads it
        // itself.
        pThere->Navigate(strUrl, dwFlags, NULL, lpszHeaders, lpvPostData, dwPostDataLen);
        return;
    }
    // The target is this very window. Left in place, its name would be taken for a new window
    // below.
    if (pThere == this)
        strTarget.Empty();
    CByteArray post;
    if (lpvPostData != NULL && dwPostDataLen > 0)
    {
        post.SetSize(dwPostDataLen);
        memcpy(post.GetData(), lpvPostData, dwPostDataLen);
    }
    // The host hears a frame's navigation too, with the frame's name.
    CHtmlEvents* pHost = Top()->m_pEvents;
    BOOL bCancel = FALSE;
    // A frame navigating itself reports its own name as the target, so the host can tell it from a
    // navigation of the whole page.
    if (pHost != nullptr)
        pHost->OnBeforeNavigate2(strUrl, dwFlags, m_pOuter != nullptr && strTarget.IsEmpty() ? m_strFrameName : strTarget,
                                 post, strHeaders, &bCancel);
    if (bCancel)
        return;
    // This test comes after the host's event, so a host still hears of the addresses that load
    // nothing here.
    CHtmlUrl::Scheme scheme = CHtmlUrl::SchemeOf((LPCTSTR)strUrl);
    if (scheme == CHtmlUrl::OTHER || strUrl.IsEmpty())
        return;   // "javascript:", "mailto:" and the like go nowhere
    strLowerTarget = strTarget;
    strLowerTarget.MakeLower();
    if (!strTarget.IsEmpty() && strLowerTarget != "_self" && strLowerTarget != "_top" && strLowerTarget != "_parent")
    {
        // What gets here is a name that matched no frame, or a reserved one such as "_blank". The
        // host may supply a window through pDisp; if it gives none, or one that is not a live
        // CHtmlWnd, the page opens in this window.
        LPDISPATCH pDisp = NULL;
        BOOL bNewCancel = FALSE;
        if (pHost != nullptr)
            pHost->OnNewWindow2(&pDisp, &bNewCancel);
        if (bNewCancel)
            return;
        CHtmlWnd* pOther = FromApplication(pDisp);
        if (pOther != nullptr && pOther != this)
        {
            pOther->Navigate(strUrl, dwFlags, NULL, strHeaders, post.GetSize() ? post.GetData() : NULL,
                             (DWORD)post.GetSize());
            return;
        }
    }
    Entry entry;
    entry.strUrl = strUrl;
    entry.strVerb = post.GetSize() > 0 ? "POST" : "GET";
    entry.post.assign(post.GetData(), post.GetData() + post.GetSize());
    entry.strHeaders = strHeaders;
    // With -1 the page becomes a new history entry once it has arrived.
    StartLoad(entry, -1);
}

// Begins a load and makes it the current one. nHistoryTarget is the index of the history entry
// being revisited, or -1 for a new entry; OnLoaded acts on it when the result is in.
void CHtmlWnd::StartLoad(const Entry& entry, int nHistoryTarget)
{
    // The running load is told to end, and the new number makes OnLoaded drop its result even if
    // that is already on its way. Each load gets a fresh signal, since the old one stays set.
    if (m_pStop)
        m_pStop->Set();
    m_pStop = std::make_shared<CHtmlLoader::StopSignal>();
    ++m_nCookie;
    m_pending = entry;
    m_nPendingHistory = nHistoryTarget;
    // A load that replaces another does not announce a second beginning: the host hears one
    // OnDownloadBegin and, when the last load ends, one OnDownloadComplete.
    bool bWasBusy = m_bBusy;
    m_bBusy = true;
    if (m_pEvents != nullptr && !bWasBusy)
        m_pEvents->OnDownloadBegin();
    CHtmlLoader::Request request;
    request.strUrl = (LPCTSTR)entry.strUrl;
    request.strVerb = (LPCTSTR)entry.strVerb;
    request.post = entry.post;
    request.strHeaders = (LPCTSTR)entry.strHeaders;
    // A frame follows the offline setting of the outermost window, not its own.
    request.bOffline = Top()->m_bOffline;
    request.pStop = m_pStop;
    if (m_hWnd == NULL)
    {
        // Without a window the load runs here.
        CHtmlLoader::Result* pResult = new CHtmlLoader::Result;
        CHtmlLoader::Load(request, *pResult);
        // OnLoaded takes over the result and frees it. On this path the page is already in place
        // when StartLoad returns.
        OnLoaded(m_nCookie, (LPARAM)pResult);
        return;
    }
    CHtmlLoader::Start(m_hWnd, WM_HTML_LOADED, m_nCookie, request);
}

// Receives a finished load, with its number in wParam and the result in lParam. The result belongs
// to this method from the first line on, so every early return frees it too.
LRESULT CHtmlWnd::OnLoaded(WPARAM wParam, LPARAM lParam)
{
    std::unique_ptr<CHtmlLoader::Result> pResult((CHtmlLoader::Result*)lParam);
    // The number no longer fits after a newer load, Stop, LoadFromText or OnDestroy.
    if (wParam != m_nCookie || !m_bBusy)
        return 0;   // a load that was stopped or replaced
    m_bBusy = false;
    if (m_pEvents != nullptr)
        m_pEvents->OnDownloadComplete();
    CString strUrl = pResult->strUrl.c_str();
    // An error that came with a body shows that body like any other page. Only an empty body is
    // replaced by the page built here, and a host that sets bCancel keeps the old page on screen.
    if (pResult->nError != 0)
    {
        BOOL bCancel = FALSE;
        if (m_pEvents != nullptr)
            m_pEvents->OnNavigateError(strUrl, m_strFrameName, (DWORD)pResult->nError, &bCancel);
        if (bCancel)
            return 0;
        if (pResult->body.empty())
        {
            // The error page.
            CString strCode;
            // Codes below 1000 are shown as an HTTP status, so 404 gives "HTTP 404". Larger ones
            // are shown in hexadecimal: 12007 gives "0x00002EE7".
            strCode.Format(pResult->nError < 1000 ? "HTTP %ld" : "0x%08lX", pResult->nError);
            std::wstring page = L"<html><head><title>无法显示网页</title></head><body><h3>无法显示网页</h3><p>" +
                                CHtmlDocument::Widen((LPCTSTR)strUrl) + L"</p><p>" +
                                CHtmlDocument::Widen((LPCTSTR)strCode) + L"</p></body></html>";
            pResult->pDocument.reset(new CHtmlDocument);
            pResult->pDocument->ParseText(page);
            pResult->pDocument->m_strUrl = (LPCTSTR)strUrl;
        }
    }
    // The list, m_pDropSelect and the frames all refer to nodes of the old tree, so they go before
    // the tree is retired. SyncFrames finds frames by node pointer, and one left over could be
    // matched with a node of the new page.
    m_dropList.Close();
    m_pDropSelect = nullptr;
    DestroyFrames();
    // The old tree goes with its layout: nothing may point into it.
    Retire(std::move(m_pLayout), std::move(m_pDocument));
    // Retire has taken the old layout and m_pLayout is null now. It needs a new object at once,
    // because the other handlers use it unchecked.
    m_pLayout.reset(new CHtmlLayout);
    m_pDocument = std::move(pResult->pDocument);
    // The bytes as received are kept for SaveAs. A page set through LoadFromText has none.
    m_source.swap(pResult->body);
    m_pFocus = nullptr;
    m_pHover = nullptr;
    m_selAnchor = m_selFocus = CHtmlLayout::TextPos();
    m_drag = DRAG_NONE;
    m_nScrollY = 0;
    m_strUrl = strUrl;
    Entry entry = m_pending;
    // The history keeps the address the result came back with, together with the verb, post data
    // and headers of the request, so that Refresh and GoBack can repeat it.
    entry.strUrl = strUrl;
    // Going back, going forward or refreshing only moves the index. A new page first cuts off
    // everything after the current entry: with five entries and index 2, the list shrinks to
    // three, gains one, and the index becomes 3.
    if (m_nPendingHistory >= 0 && m_nPendingHistory < (int)m_history.size())
        m_nHistory = m_nPendingHistory;
    else
    {
        m_history.resize(m_nHistory + 1);
        m_history.push_back(entry);
        // The list holds at most 100 entries. The 101st pushes out the oldest, and the index
        // computed below is then 99.
        if (m_history.size() > 100)
            m_history.erase(m_history.begin());
        m_nHistory = (int)m_history.size() - 1;
    }
    // Marks the layout as out of date. Without a window Relayout returns at once, and the -1 makes
    // the first OnSize do the work.
    m_nLayoutWidth = -1;
    Relayout();
    if (m_hWnd != NULL)
    {
        Invalidate(FALSE);
        UpdateCaret();
    }
    // By now the new document is in place and laid out, so the host may look at it from this
    // event. OnDocumentComplete comes last, after the title and the states of the back and forward
    // commands.
    if (m_pEvents != nullptr)
        m_pEvents->OnNavigateComplete2(strUrl);
    CString strTitle = CHtmlDocument::Narrow(m_pDocument->Title()).c_str();
    if (strTitle.IsEmpty())
        strTitle = strUrl;
    if (strTitle != m_strTitle)
    {
        m_strTitle = strTitle;
        if (m_pEvents != nullptr)
            m_pEvents->OnTitleChange(m_strTitle);
    }
    if (m_pEvents != nullptr)
    {
        // Command 2 stands for going back and 1 for going forward.
        m_pEvents->OnCommandStateChange(2, CanGoBack());
        m_pEvents->OnCommandStateChange(1, CanGoForward());
        m_pEvents->OnDocumentComplete(strUrl);
    }
    return 0;
}

// Builds a result by hand and sends it through OnLoaded, so a page from text goes the same way as
// one from the loader. It is in place on return, and the host gets no OnBeforeNavigate2 for it.
void CHtmlWnd::LoadFromText(const std::wstring& strHtml, LPCTSTR lpszURL, const PictureSource& pictures)
{
    CHtmlLoader::Result* pResult = new CHtmlLoader::Result;
    pResult->strUrl = lpszURL != NULL ? lpszURL : "about:blank";
    pResult->pDocument.reset(new CHtmlDocument);
    pResult->pDocument->ParseText(strHtml);
    pResult->pDocument->m_strUrl = pResult->strUrl;
    if (pictures)
    {
        CHtmlDocument& doc = *pResult->pDocument;
        doc.Body()->ForEach([&](CHtmlNode* p) {
            // The limit counts different addresses, since m_images is keyed by the resolved
            // address. A picture used several times is asked for once.
            if (p->Is(L"img") && p->HasAttr(L"src") && doc.m_images.size() < CHtmlLoader::MAX_IMAGES)
            {
                const std::string strAddress = doc.Resolve(p->Attr(L"src"));
                if (doc.m_images.find(strAddress) == doc.m_images.end())
                    doc.m_images[strAddress] = pictures(strAddress);
            }
        });
    }
    if (m_pStop)
        m_pStop->Set();
    // OnLoaded accepts a result only with the current number and while m_bBusy is set, so both are
    // prepared as StartLoad would do.
    ++m_nCookie;
    m_pending = Entry();
    m_pending.strUrl = pResult->strUrl.c_str();
    m_pending.strVerb = "GET";
    m_nPendingHistory = -1;
    m_bBusy = true;
    OnLoaded(m_nCookie, (LPARAM)pResult);
}

// m_nHistory does not move here but in OnLoaded, when the page has arrived. A load that is
// stopped, or that the host cancels, leaves the place in the history as it was.
void CHtmlWnd::GoBack()
{
    if (!CanGoBack())
        return;
    BOOL bCancel = FALSE;
    CByteArray post;
    const Entry& entry = m_history[m_nHistory - 1];
    if (m_pEvents != nullptr)
        m_pEvents->OnBeforeNavigate2(entry.strUrl, 0, "", post, entry.strHeaders, &bCancel);
    if (!bCancel)
        StartLoad(entry, m_nHistory - 1);
}

// The counterpart of GoBack. There is an entry ahead only after going back, and the next new page
// removes it in OnLoaded.
void CHtmlWnd::GoForward()
{
    if (!CanGoForward())
        return;
    BOOL bCancel = FALSE;
    CByteArray post;
    const Entry& entry = m_history[m_nHistory + 1];
    if (m_pEvents != nullptr)
        m_pEvents->OnBeforeNavigate2(entry.strUrl, 0, "", post, entry.strHeaders, &bCancel);
    if (!bCancel)
        StartLoad(entry, m_nHistory + 1);
}

void CHtmlWnd::StopFrames()
{
    for (Frame& frame : m_frames)
        frame.pWnd->Stop();
}

void CHtmlWnd::Stop()
{
    // Frames load on their own after the page around them is complete, so they are stopped even
    // when this window is idle.
    StopFrames();
    if (!m_bBusy)
        return;
    // The worker's waits end now; its result, if it still posts one, is
    // dropped by its number.
    if (m_pStop)
        m_pStop->Set();
    ++m_nCookie;
    m_bBusy = false;
    if (m_pEvents != nullptr)
        m_pEvents->OnDownloadComplete();
}

// Loads the current entry again under its own index, so the history does not grow. The entry
// includes the post data, which means a page reached by a posted form is posted again. Before the
// first page nothing happens.
void CHtmlWnd::Refresh()
{
    if (m_nHistory >= 0 && m_nHistory < (int)m_history.size())
        StartLoad(m_history[m_nHistory], m_nHistory);
}

void CHtmlWnd::SetTextSize(int nSize)
{
    // Sizes outside 0 to 4 are pulled to the nearest end, so 7 becomes 4.
    m_nTextSize = std::max(0, std::min(4, nSize));
    for (Frame& frame : m_frames)
        frame.pWnd->SetTextSize(nSize);
    m_nLayoutWidth = -1;
    Relayout();
    if (m_hWnd != NULL)
        Invalidate(FALSE);
}

// Builds a new layout for the current document and window size, then brings the scroll bar, the
// frames and the focused field into line with it. Without a window it does nothing.
void CHtmlWnd::Relayout()
{
    if (m_hWnd == NULL || m_bInLayout)
        return;
    // Showing the scroll bar below can make Windows send a size message straight away. The flag
    // makes OnSize ignore it and keeps Relayout from entering itself.
    m_bInLayout = true;
    // The vertical scroll bar always keeps its place (greyed while the page
    // fits), so the page never lies under it.
    if (!m_bBarShown && m_bScrollBar)
    {
        m_bBarShown = true;
        ShowScrollBar(SB_VERT, TRUE);
    }
    CRect rc;
    GetClientRect(&rc);
    HDC hDC = ::GetDC(m_hWnd);
    // Text places point into the items: a new layout drops the selection.
    m_selAnchor = m_selFocus = CHtmlLayout::TextPos();
    Retire(std::move(m_pLayout), nullptr);
    m_pLayout.reset(new CHtmlLayout);
    m_pLayout->SetViewHeight(rc.Height());
    // The layout gets a width of at least 1, even in a window squeezed to nothing.
    m_pLayout->Layout(*m_pDocument, hDC, std::max(1, rc.Width()), m_nTextSize);
    ::ReleaseDC(m_hWnd, hDC);
    // The true width is stored, not the one raised to 1, because OnSize compares it with the width
    // Windows reports.
    m_nLayoutWidth = rc.Width();
    m_nLayoutHeight = rc.Height();
    m_bFramesPage = false;
    // Pages made of frames depend on the window's height as well as its width. OnSize uses this
    // flag to lay them out again when only the height changes.
    for (const CHtmlLayout::Item& item : m_pLayout->Items())
        m_bFramesPage = m_bFramesPage || (item.kind == CHtmlLayout::Item::WINDOW && item.pNode->Is(L"frame"));
    m_bInLayout = false;
    // The order matters: UpdateScrollBar pulls m_nScrollY into the new range, and SyncFrames and
    // the caret are then placed by that value.
    UpdateScrollBar();
    SyncFrames();
    ShowField(true);
}

// Matches the layout's window items with the existing frames by node. A frame already there is
// only moved, so it keeps its page and its history through a new layout; a new item gets a new
// window.
void CHtmlWnd::SyncFrames()
{
    if (m_hWnd == NULL)
        return;
    UINT nId = 1000;
    for (const CHtmlLayout::Item& item : m_pLayout->Items())
    {
        // The depth limit ends the nesting of a page that contains itself as a frame.
        if (item.kind != CHtmlLayout::Item::WINDOW || m_nDepth >= MAX_FRAME_DEPTH)
            continue;
        RECT rc = item.rc;
        // Items are in page coordinates and windows in client ones: an item at 500 with the page
        // scrolled by 120 is placed at 380.
        OffsetRect(&rc, 0, -m_nScrollY);
        auto it = std::find_if(m_frames.begin(), m_frames.end(), [&](const Frame& f) { return f.pNode == item.pNode; });
        if (it != m_frames.end())
        {
            CRect rcNow;
            it->pWnd->GetWindowRect(&rcNow);
            ScreenToClient(&rcNow);
            // After a scroll ScrollWindowEx has usually moved the frames already, and then there
            // is nothing left to do here.
            if (rcNow != CRect(rc))
                it->pWnd->MoveWindow(&rc);
            ++nId;
            continue;
        }
        Frame frame;
        frame.pNode = item.pNode;
        frame.pWnd.reset(new CHtmlWnd);
        CHtmlWnd* pFrame = frame.pWnd.get();
        // m_pEvents stays null in the new frame. Its OnBeforeNavigate2, OnNewWindow2 and status
        // text reach the host through Top(), while its download, title and completion events are
        // not passed on.
        pFrame->m_pOuter = this;
        pFrame->m_nDepth = m_nDepth + 1;
        pFrame->m_nTextSize = m_nTextSize;
        pFrame->m_strFrameName = CHtmlDocument::Narrow(item.pNode->Attr(L"name", item.pNode->Attr(L"id").c_str())).c_str();
        std::wstring scrolling = item.pNode->Attr(L"scrolling");
        // This has to be set before Create, which turns it into the window style. Any value other
        // than "no", in upper or lower case, keeps the bar.
        pFrame->m_bScrollBar = _wcsicmp(scrolling.c_str(), L"no") != 0;
        if (!pFrame->Create(this, rc, nId++, WS_CHILD | WS_VISIBLE | (item.nWidth > 0 ? WS_BORDER : 0)))
            continue;
        std::wstring src = TrimW(item.pNode->Attr(L"src"));
        std::string url = src.empty() ? std::string("about:blank") : m_pDocument->Resolve(src);
        // The move passes on the ownership only; the window object stays where it is, so pFrame
        // remains valid.
        m_frames.push_back(std::move(frame));
        // The first page of a frame goes straight to LoadFromText or StartLoad, without Navigate,
        // so the host is not asked about it.
        if (url == "about:blank")
            pFrame->LoadFromText(L"");
        else
            pFrame->StartLoad(Entry{url.c_str(), "GET", {}, ""}, -1);
    }
}

// The windows are destroyed while their objects still exist, so that each frame's OnDestroy can
// stop its load and free what was posted to it. The objects go afterwards.
void CHtmlWnd::DestroyFrames()
{
    for (Frame& frame : m_frames)
        if (frame.pWnd->m_hWnd != NULL)
            frame.pWnd->DestroyWindow();
    m_frames.clear();
}

void CHtmlWnd::UpdateScrollBar()
{
    if (m_hWnd == NULL)
        return;
    CRect rc;
    GetClientRect(&rc);
    int nMax = std::max(0, m_pLayout->Height() - rc.Height());
    // The position is limited before the test for a scroll bar, since a frame without one can
    // still be scrolled by wheel and keys.
    m_nScrollY = std::max(0, std::min(m_nScrollY, nMax));
    if (!m_bScrollBar)
        return;
    SCROLLINFO si = {sizeof(si)};
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    // The highest position of a Windows scroll bar is nMax - nPage + 1. A page of 1000 in a window
    // of 300 gives 999 - 300 + 1 = 700, the same as the limit used for m_nScrollY.
    si.nMax = std::max(0, m_pLayout->Height() - 1);
    si.nPage = (UINT)std::max(0, rc.Height());
    si.nPos = m_nScrollY;
    ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
}

// Callers may pass a position outside the page, such as a negative one or the full height; it is
// limited here.
void CHtmlWnd::ScrollTo(int y)
{
    if (m_hWnd == NULL)
        return;
    CRect rc;
    GetClientRect(&rc);
    int nMax = std::max(0, m_pLayout->Height() - rc.Height());
    y = std::max(0, std::min(y, nMax));
    if (y == m_nScrollY)
        return;
    // A positive dy moves the picture down: from position 200 to 140 it is 60, and the top 60 rows
    // are uncovered.
    int dy = m_nScrollY - y;
    m_nScrollY = y;
    // The picture moves (iframes with it); only the strip uncovered is painted.
    ::ScrollWindowEx(m_hWnd, 0, dy, NULL, NULL, NULL, NULL, SW_INVALIDATE | (m_frames.empty() ? 0 : SW_SCROLLCHILDREN));
    if (m_bScrollBar)
        ::SetScrollPos(m_hWnd, SB_VERT, m_nScrollY, TRUE);
    if (!m_frames.empty())
        SyncFrames();
    UpdateCaret();
}

// Collects what the layout has to draw on top of the page: the focus, the selection in a field and
// the one over the page's text.
CHtmlLayout::Marks CHtmlWnd::MarksNow() const
{
    CHtmlLayout::Marks marks;
    // The focused node is marked only while this window has the keyboard.
    const bool bFocused = m_hWnd != NULL && ::GetFocus() == m_hWnd;
    marks.pFocus = bFocused ? m_pFocus : nullptr;
    marks.bCaretField = bFocused && IsTextField(m_pFocus);
    marks.nFieldSelStart = GetFieldSelStart();
    marks.nFieldSelEnd = GetFieldSelEnd();
    marks.nFieldScroll = m_nFieldScroll;
    // The focus end lies before the anchor after a drag upwards, so the two are put in order for
    // painting.
    marks.selFrom = std::min(m_selAnchor, m_selFocus);
    marks.selTo = std::max(m_selAnchor, m_selFocus);
    return marks;
}

void CHtmlWnd::OnPaint()
{
    {
        // The inner block ends the paint, through the destructor of dc, before FreeRetired runs.
        CPaintDC dc(this);
        CRect rcClient;
        GetClientRect(&rcClient);
        CRect rc = dc.m_ps.rcPaint;
        rc.IntersectRect(rc, rcClient);
        if (!rc.IsRectEmpty())
        {
            // The part to be painted is drawn into a bitmap and copied over in one go, so no
            // half-drawn state is seen.
            HDC hMem = ::CreateCompatibleDC(dc.m_hDC);
            HBITMAP hBitmap = ::CreateCompatibleBitmap(dc.m_hDC, rc.Width(), rc.Height());
            HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
            RECT rcLocal = {0, 0, rc.Width(), rc.Height()};
            // The corner of the painted part in page coordinates: row 50 of the window with the
            // page scrolled by 200 is row 250 of the page.
            POINT ptOrigin = {rc.left, rc.top + m_nScrollY};
            m_pLayout->Paint(hMem, rcLocal, ptOrigin, MarksNow());
            ::BitBlt(dc.m_hDC, rc.left, rc.top, rc.Width(), rc.Height(), hMem, 0, 0, SRCCOPY);
            ::SelectObject(hMem, hOld);
            ::DeleteObject(hBitmap);
            ::DeleteDC(hMem);
        }
    }
    // The page is on the screen: what it replaced goes now.
    FreeRetired();
}

// Holds on to a replaced layout or document until the next paint has put its successor on the
// screen. Either pointer may be null, as when Relayout replaces the layout alone.
void CHtmlWnd::Retire(std::unique_ptr<CHtmlLayout> pLayout, std::unique_ptr<CHtmlDocument> pDocument)
{
    if (pLayout)
        m_oldLayouts.push_back(std::move(pLayout));
    if (pDocument)
        m_oldDocuments.push_back(std::move(pDocument));
    // A window that shows nothing paints nothing: it frees at once, and
    // one that is not painted for a while keeps a few at most.
    if (m_hWnd == NULL || !IsWindowVisible() || m_oldDocuments.size() > 2 || m_oldLayouts.size() > 4)
        FreeRetired();
}

void CHtmlWnd::FreeRetired()
{
    // Layout items hold pointers to nodes, so the layouts go before the documents that own the
    // nodes.
    m_oldLayouts.clear();
    m_oldDocuments.clear();
}

// OnPaint covers the whole area itself; erasing it first would only make it flicker.
BOOL CHtmlWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CHtmlWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (m_bInLayout)
        return;
    m_dropList.Close();
    // Text flows by the width, so a change of height alone needs no more than a new scroll range,
    // except on a page of frames.
    if (cx != m_nLayoutWidth || (m_bFramesPage && cy != m_nLayoutHeight))
        Relayout();
    else
        UpdateScrollBar();
    Invalidate(FALSE);
}

void CHtmlWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    CRect rc;
    GetClientRect(&rc);
    int y = m_nScrollY;
    switch (nSBCode)
    {
    case SB_LINEUP: y -= LINE_STEP; break;
    case SB_LINEDOWN: y += LINE_STEP; break;
    // A page step leaves one LINE_STEP of the old view visible. The lower limit keeps the step
    // from turning negative in a window lower than that.
    case SB_PAGEUP: y -= std::max<int>(LINE_STEP, rc.Height() - LINE_STEP); break;
    case SB_PAGEDOWN: y += std::max<int>(LINE_STEP, rc.Height() - LINE_STEP); break;
    case SB_TOP: y = 0; break;
    // This is past the last valid position on purpose; ScrollTo limits it.
    case SB_BOTTOM: y = m_pLayout->Height(); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
    {
        // The position that comes with the message has 16 bits, too few for a long page, so the
        // full one is read from the bar.
        SCROLLINFO si = {sizeof(si), SIF_TRACKPOS};
        ::GetScrollInfo(m_hWnd, SB_VERT, &si);
        y = si.nTrackPos;
        break;
    }
    default: return;
    }
    (void)nPos;
    m_dropList.Close();
    ScrollTo(y);
}

BOOL CHtmlWnd::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // An open list takes the wheel, and the page stays still beneath it.
    if (m_dropList.IsOpen())
    {
        m_dropList.Wheel(zDelta);
        return TRUE;
    }
    // One notch is a delta of 120 and moves three lines: 120 scrolls three lines up, -240 six
    // lines down.
    ScrollTo(m_nScrollY - zDelta / WHEEL_DELTA * 3 * LINE_STEP);
    return TRUE;
}

// Frames hand their text to the outermost window. That one remembers the last text and tells the
// host only about a change.
void CHtmlWnd::SetStatusText(const CString& strText)
{
    if (m_pOuter != nullptr)
    {
        Top()->SetStatusText(strText);
        return;
    }
    if (strText == m_strStatus)
        return;
    m_strStatus = strText;
    if (m_pEvents != nullptr)
        m_pEvents->OnStatusTextChange(m_strStatus);
}

CHtmlLayout::TextPos CHtmlWnd::PagePoint(CPoint point, POINT* pPage) const
{
    POINT pt = {point.x, point.y + m_nScrollY};
    if (pPage != nullptr)
        *pPage = pt;
    return m_pLayout->TextPosAt(pt);
}

// A running drag comes first, in a field or over the page's text. Only without one does the move
// look for the link under the mouse.
void CHtmlWnd::OnMouseMove(UINT, CPoint point)
{
    POINT pt = {point.x, point.y + m_nScrollY};
    if (m_drag == DRAG_FIELD && IsTextField(m_pFocus))
    {
        CClientDC dc(this);
        CHtmlTextField field = m_pLayout->FieldText(dc.m_hDC, m_pFocus, m_nFieldScroll);
        // Extending leaves the anchor where the button went down, so the text between there and
        // the mouse is selected.
        SetCaret(field.IndexAt(pt), true);
        return;
    }
    if (m_drag == DRAG_TEXT)
    {
        // Past the window's top or bottom the page follows the mouse.
        CRect rc;
        GetClientRect(&rc);
        // The further out the mouse is, the bigger the step: at y = -15 each move scrolls up by
        // 15. The text position is taken afterwards, because PagePoint uses the new m_nScrollY.
        if (point.y < 0)
            ScrollTo(m_nScrollY + point.y);
        else if (point.y > rc.bottom)
            ScrollTo(m_nScrollY + point.y - rc.bottom);
        CHtmlLayout::TextPos pos = PagePoint(point);
        if (pos != m_selFocus)
        {
            m_selFocus = pos;
            Invalidate(FALSE);
        }
        return;
    }
    CHtmlNode* pLink = m_pLayout->HitAt(pt).pLink;
    // The host hears a status text when the link under the mouse changes, not on every move;
    // leaving a link sends an empty one.
    if (pLink != m_pHover)
    {
        m_pHover = pLink;
        SetStatusText(pLink != nullptr ? CString(m_pDocument->Resolve(pLink->Attr(L"href")).c_str()) : CString());
    }
}

BOOL CHtmlWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (nHitTest == HTCLIENT && m_pHover != nullptr)
    {
        ::SetCursor(::LoadCursor(NULL, IDC_HAND));
        return TRUE;
    }
    if (nHitTest == HTCLIENT)
    {
        // Over text and text fields the cursor is the text cursor.
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        POINT pt = {point.x, point.y + m_nScrollY};
        CHtmlLayout::Hit hit = m_pLayout->HitAt(pt);
        bool bText = IsTextField(hit.pControl);
        // The text items are searched only when no field or link lies under the mouse.
        if (hit.pItem == nullptr)
            for (const CHtmlLayout::Item& item : m_pLayout->Items())
                if (item.kind == CHtmlLayout::Item::TEXT && PtInRect(&item.rc, pt))
                {
                    bText = true;
                    break;
                }
        if (bText)
        {
            ::SetCursor(::LoadCursor(NULL, IDC_IBEAM));
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

// Gives the focus to a field or link, or to nothing for null. The node has to belong to the
// current document, since the layout is asked for its place.
void CHtmlWnd::SetFocusNode(CHtmlNode* pNode)
{
    bool bChanged = pNode != m_pFocus;
    m_pFocus = pNode;
    // Half of a two-byte character typed into the old field must not join the first byte typed
    // into the new one.
    m_nLeadByte = 0;
    if (bChanged)
    {
        // A field taken by Tab or by the program has its whole text selected.
        m_nAnchor = 0;
        m_nCaret = IsTextField(pNode) ? pNode->m_strValue.size() : 0;
        m_nFieldScroll = 0;
    }
    if (m_hWnd == NULL || pNode == nullptr)
    {
        if (m_hWnd != NULL)
        {
            Invalidate(FALSE);
            UpdateCaret();
        }
        return;
    }
    // The field or link comes into view.
    RECT rc = m_pLayout->BoundsOf(pNode);
    CRect rcClient;
    GetClientRect(&rcClient);
    // The page scrolls no further than needed. For a node taller than the window that starts above
    // the view, its top edge decides.
    if (rc.top < m_nScrollY)
        ScrollTo(rc.top);
    else if (rc.bottom > m_nScrollY + rcClient.Height())
        ScrollTo(rc.bottom - rcClient.Height());
    ShowField(true);
    Invalidate(FALSE);
}

void CHtmlWnd::FollowLink(CHtmlNode* pLink)
{
    if (pLink == nullptr)
        return;
    std::string url = m_pDocument->Resolve(pLink->Attr(L"href"));
    CString strTarget = CHtmlDocument::Narrow(pLink->Attr(L"target")).c_str();
    Navigate(url.c_str(), 0, strTarget);
}

// Does what a click or the Enter key does to a node. Whatever is not one of the four form elements
// is followed as a link.
void CHtmlWnd::Activate(CHtmlNode* pNode)
{
    if (pNode == nullptr)
        return;
    if (!pNode->Is(L"input") && !pNode->Is(L"button") && !pNode->Is(L"select") && !pNode->Is(L"textarea"))
    {
        FollowLink(pNode);
        return;
    }
    std::wstring type = FieldType(pNode);
    if (type == L"checkbox")
        pNode->m_bChecked = !pNode->m_bChecked;
    else if (type == L"radio")
    {
        CHtmlNode* pForm = pNode->Closest(L"form");
        std::wstring name = pNode->Attr(L"name");
        // Radio buttons of one name exclude each other within their form, or within the whole page
        // when they stand outside a form.
        CHtmlNode* pScope = pForm != nullptr ? pForm : m_pDocument->Body();
        pScope->ForEach([&](CHtmlNode* q) {
            if (q->Is(L"input") && FieldType(q) == L"radio" && q->Attr(L"name") == name)
                q->m_bChecked = false;
        });
        // The walk above has cleared this button too, so it is set afterwards.
        pNode->m_bChecked = true;
    }
    else if (type == L"submit" || type == L"image" || (pNode->Is(L"button") && LowerW(pNode->Attr(L"type", L"submit")) == L"submit"))
    {
        // Submitting can replace the document, and in a window not yet created it does so before
        // returning. pNode may be gone by then and is not used again.
        Submit(pNode->Closest(L"form"), pNode);
        return;
    }
    else if (type == L"reset")
    {
        CHtmlNode* pForm = pNode->Closest(L"form");
        if (pForm != nullptr)
            pForm->ForEach([](CHtmlNode* q) {
                if (q->Is(L"input"))
                    q->m_strValue = q->Attr(L"value"), q->m_bChecked = q->HasAttr(L"checked");
            });
    }
    else if (type == L"select")
    {
        OpenDropList(pNode);
        return;
    }
    if (m_hWnd != NULL)
        Invalidate(FALSE);
}

void CHtmlWnd::OpenDropList(CHtmlNode* pSelect)
{
    const CHtmlLayout::Item* pItem = m_pLayout->ItemOf(pSelect);
    if (m_hWnd == NULL || pItem == nullptr)
        return;
    // A second click on the same field closes its list.
    if (m_dropList.IsOpen() && m_pDropSelect == pSelect)
    {
        m_dropList.Close();
        return;
    }
    std::vector<std::wstring> texts;
    for (CHtmlNode* pOption : Options(pSelect))
        texts.push_back(TrimW(pOption->InnerText()));
    CRect rc(pItem->rc);
    // The item's place goes from page to client to screen coordinates, which the list needs to
    // open under the field.
    rc.OffsetRect(0, -m_nScrollY);
    ClientToScreen(&rc);
    m_pDropSelect = pSelect;
    m_dropList.Open(this, rc, texts, pSelect->m_nSelected, m_pLayout->Font(pItem->nFont), WM_HTML_DROPCHOSEN);
}

LRESULT CHtmlWnd::OnDropChosen(WPARAM wParam, LPARAM)
{
    // Only a field still on the page takes the choice.
    if (m_pDropSelect == nullptr || m_pLayout->ItemOf(m_pDropSelect) == nullptr)
        return 0;
    int nOptions = (int)Options(m_pDropSelect).size();
    if ((int)wParam < nOptions)
        m_pDropSelect->m_nSelected = (int)wParam;
    Invalidate(FALSE);
    return 0;
}

void CHtmlWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    // The point is kept in page coordinates, so it still names the same place if SetFocusNode
    // scrolls the page.
    POINT pt = {point.x, point.y + m_nScrollY};
    CHtmlLayout::Hit hit = m_pLayout->HitAt(pt);
    const bool bShift = (nFlags & MK_SHIFT) != 0;
    if (hit.pItem == nullptr)
    {
        // On the page: a drag over its text selects it.
        SetFocusNode(nullptr);
        CHtmlLayout::TextPos pos = PagePoint(point);
        // With Shift the old anchor stays and the selection grows from it. An nItem below 0 means
        // there was none, and then this click sets it.
        if (!bShift || m_selAnchor.nItem < 0)
            m_selAnchor = pos;
        m_selFocus = pos;
        m_drag = DRAG_TEXT;
        // With the capture, moves and the release of the button arrive here even when the mouse is
        // outside the window.
        SetCapture();
        Invalidate(FALSE);
        return;
    }
    m_selAnchor = m_selFocus = CHtmlLayout::TextPos();
    CHtmlNode* pNode = hit.pControl != nullptr ? hit.pControl : hit.pLink;
    // This has to be known before SetFocusNode overwrites m_pFocus.
    bool bWasFocus = pNode == m_pFocus;
    SetFocusNode(pNode);
    if (IsTextField(pNode))
    {
        CClientDC dc(this);
        CHtmlTextField field = m_pLayout->FieldText(dc.m_hDC, pNode, bWasFocus ? m_nFieldScroll : 0);
        // For a newly taken field SetFocusNode has put the caret at the end and may have scrolled
        // the text to it. The scroll goes back to 0, the value the click was measured with.
        m_nFieldScroll = bWasFocus ? m_nFieldScroll : 0;
        SetCaret(field.IndexAt(pt), bShift && bWasFocus);
        m_drag = DRAG_FIELD;
        SetCapture();
        return;
    }
    Activate(pNode);
}

void CHtmlWnd::OnLButtonUp(UINT, CPoint)
{
    if (m_drag != DRAG_NONE)
    {
        m_drag = DRAG_NONE;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
    }
}

void CHtmlWnd::OnContextMenu(CWnd*, CPoint point)
{
    // From the keyboard (-1, -1): at the window's top left corner.
    if (point.x == -1 && point.y == -1)
    {
        point = CPoint(0, 0);
        ClientToScreen(&point);
    }
    ShowContextMenu(point);
}

void CHtmlWnd::ShowContextMenu(CPoint ptScreen)
{
    CPoint ptClient = ptScreen;
    ScreenToClient(&ptClient);
    POINT pt = {ptClient.x, ptClient.y + m_nScrollY};
    CHtmlNode* pLink = m_pLayout->HitAt(pt).pLink;
    if (m_pEvents != nullptr)
    {
        // The host is asked first, and S_OK from it means that this window shows no menu of its
        // own.
        POINT ptAsked = {ptScreen.x, ptScreen.y};
        if (m_pEvents->OnShowContextMenu(pLink != nullptr ? CONTEXT_ANCHOR : CONTEXT_PAGE, &ptAsked, NULL, NULL) ==
            S_OK)
            return;
    }
    HMENU hMenu = ::CreatePopupMenu();
    if (hMenu == NULL)
        return;
    ::AppendMenuA(hMenu, MF_STRING | (CanGoBack() ? 0 : MF_GRAYED), MENU_BACK, "后退(&B)");
    ::AppendMenuA(hMenu, MF_STRING | (CanGoForward() ? 0 : MF_GRAYED), MENU_FORWARD, "前进(&O)");
    ::AppendMenuA(hMenu, MF_SEPARATOR, 0, NULL);
    if (pLink != nullptr)
        ::AppendMenuA(hMenu, MF_STRING, MENU_OPEN_LINK, "打开链接(&L)");
    ::AppendMenuA(hMenu, MF_STRING, MENU_SELECT_ALL, "全选(&A)");
    ::AppendMenuA(hMenu, MF_STRING | (CanCopy() ? 0 : MF_GRAYED), MENU_COPY, "复制(&C)");
    ::AppendMenuA(hMenu, MF_SEPARATOR, 0, NULL);
    ::AppendMenuA(hMenu, MF_STRING, MENU_REFRESH, "刷新(&R)");
    // Messages are still handled while the menu is open, so OnLoaded may swap the page. The load
    // number is kept besides the pointer, because a new document could be given the address of a
    // freed one.
    const CHtmlDocument* pShown = m_pDocument.get();
    const WPARAM nLoads = m_nCookie;
    // TPM_RETURNCMD hands back the chosen command instead of posting it. Closing the menu without
    // a choice gives 0.
    const UINT nChoice = (UINT)::TrackPopupMenu(hMenu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN, ptScreen.x,
                                                ptScreen.y, 0, m_hWnd, NULL);
    ::DestroyMenu(hMenu);
    switch (nChoice)
    {
    case MENU_BACK:
        GoBack();
        break;
    case MENU_FORWARD:
        GoForward();
        break;
    case MENU_OPEN_LINK:
        // The page may have changed while the menu was open: only a link
        // still on it is followed.
        if (m_pDocument.get() == pShown && m_nCookie == nLoads)
            FollowLink(pLink);
        break;
    case MENU_SELECT_ALL:
        SelectAll();
        break;
    case MENU_COPY:
        Copy();
        break;
    case MENU_REFRESH:
        Refresh();
        break;
    }
}

void CHtmlWnd::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // A second click soon after the first is a click all the same.
    OnLButtonDown(nFlags, point);
}

void CHtmlWnd::MoveFocus(bool bForward)
{
    std::vector<CHtmlNode*> order = m_pLayout->FocusOrder();
    if (order.empty())
        return;
    auto it = std::find(order.begin(), order.end(), m_pFocus);
    // The order wraps around: with five nodes, forward from index 4 gives (4 + 1) % 5 = 0, and
    // back from 0 gives (0 + 4) % 5 = 4. Without a focused node it begins at the first or the
    // last.
    int n = (int)order.size(), i;
    if (it == order.end())
        i = bForward ? 0 : n - 1;
    else
        i = ((int)(it - order.begin()) + (bForward ? 1 : n - 1)) % n;
    SetFocusNode(order[i]);
}

// Text fields ---------------------------------------------------------------

void CHtmlWnd::UpdateCaret()
{
    if (m_hWnd == NULL)
        return;
    // There is a caret only while this window has the keyboard and the focused text field has a
    // place in the layout. In all other cases it is destroyed, as Windows has one caret for the
    // whole thread.
    const CHtmlLayout::Item* pItem = IsTextField(m_pFocus) ? m_pLayout->ItemOf(m_pFocus) : nullptr;
    if (::GetFocus() != m_hWnd || pItem == nullptr)
    {
        if (m_bCaret)
        {
            ::DestroyCaret();
            m_bCaret = false;
        }
        return;
    }
    CClientDC dc(this);
    CHtmlTextField field = m_pLayout->FieldText(dc.m_hDC, m_pFocus, m_nFieldScroll);
    if (!m_bCaret)
    {
        ::CreateCaret(m_hWnd, NULL, 1, field.LineHeight());
        m_bCaret = true;
    }
    POINT pt = field.CaretPoint(m_nCaret);
    // Outside the field's text box the caret hides.
    const RECT& rcText = field.TextRect();
    bool bInside = pt.x >= rcText.left && pt.x <= rcText.right && pt.y + field.LineHeight() > rcText.top &&
                   pt.y < rcText.bottom;
    ::SetCaretPos(pt.x, pt.y - m_nScrollY);
    if (bInside)
        ::ShowCaret(m_hWnd);
    else
        ::HideCaret(m_hWnd);
}

void CHtmlWnd::ShowField(bool bScrollToCaret)
{
    if (m_hWnd == NULL)
        return;
    if (bScrollToCaret && IsTextField(m_pFocus) && m_pLayout->ItemOf(m_pFocus) != nullptr)
    {
        // The text can change behind the caret's back, for instance when a form is reset, so both
        // ends of the selection are limited before they are used.
        m_nCaret = std::min(m_nCaret, m_pFocus->m_strValue.size());
        m_nAnchor = std::min(m_nAnchor, m_pFocus->m_strValue.size());
        CClientDC dc(this);
        m_nFieldScroll = m_pLayout->FieldText(dc.m_hDC, m_pFocus, m_nFieldScroll).ScrollFor(m_nCaret);
    }
    UpdateCaret();
}

// Moves the caret of the focused field. With bExtend the anchor stays, and the text between anchor
// and caret is the selection; without it the two fall together.
void CHtmlWnd::SetCaret(size_t nIndex, bool bExtend)
{
    if (!IsTextField(m_pFocus))
        return;
    m_nCaret = std::min(nIndex, m_pFocus->m_strValue.size());
    if (!bExtend)
        m_nAnchor = m_nCaret;
    ShowField(true);
    Invalidate(FALSE);
}

// Typing, deleting, cutting and pasting all change a field through this method, so the read-only
// test, the filter and the length limits are kept here. An empty text simply deletes the
// selection.
void CHtmlWnd::ReplaceSelection(const std::wstring& textIn)
{
    if (!IsTextField(m_pFocus) || m_pFocus->HasAttr(L"readonly") || m_pFocus->HasAttr(L"disabled"))
        return;
    std::wstring& value = m_pFocus->m_strValue;
    size_t a = std::min(GetFieldSelStart(), value.size()), b = std::min(GetFieldSelEnd(), value.size());
    std::wstring text;
    // A box keeps one line; a text area keeps its lines with line feeds.
    for (wchar_t c : CHtmlTextField::WithLineFeeds(textIn))
    {
        if (c == L'\n' && !CHtmlTextField::IsMultiLine(m_pFocus))
            continue;
        if (c < 0x20 && c != L'\n' && c != L'\t')
            continue;
        text += c;
    }
    // The room is counted as if the selection were already gone. With a maxlength of 10, eight
    // characters in the field and three of them selected, 10 - 5 = 5 new ones fit; the rest is cut
    // off.
    size_t nRoom = 65536 - std::min<size_t>(65536, value.size() - (b - a));
    int nMax = m_pFocus->IntAttr(L"maxlength", -1);
    if (nMax >= 0)
        nRoom = std::min(nRoom, (size_t)std::max(0, nMax - (int)(value.size() - (b - a))));
    if (text.size() > nRoom)
        text.resize(nRoom);
    if (a == b && text.empty())
        return;
    value.replace(a, b - a, text);
    m_nCaret = m_nAnchor = a + text.size();
    ShowField(true);
    Invalidate(FALSE);
}

// Returns true when the key was used up by the field. On false OnKeyDown goes on and treats it as
// a key for the page.
bool CHtmlWnd::FieldKey(UINT nChar)
{
    if (!IsTextField(m_pFocus) || m_pLayout->ItemOf(m_pFocus) == nullptr)
        return false;
    const bool bShift = ::GetKeyState(VK_SHIFT) < 0, bCtrl = ::GetKeyState(VK_CONTROL) < 0;
    const bool bPassword = m_pFocus->Is(L"input") && FieldType(m_pFocus) == L"password";
    CClientDC dc(this);
    CHtmlTextField field = m_pLayout->FieldText(dc.m_hDC, m_pFocus, m_nFieldScroll);
    const size_t n = m_pFocus->m_strValue.size();
    const size_t a = GetFieldSelStart(), b = GetFieldSelEnd();
    switch (nChar)
    {
    case VK_LEFT:
        // Without Shift a selection collapses to its near end, start for Left and end for Right,
        // and the caret goes no further.
        SetCaret(!bShift && a != b ? a : m_nCaret > 0 ? m_nCaret - 1 : 0, bShift);
        return true;
    case VK_RIGHT:
        SetCaret(!bShift && a != b ? b : std::min(n, m_nCaret + 1), bShift);
        return true;
    case VK_UP:
    case VK_DOWN:
        if (!CHtmlTextField::IsMultiLine(m_pFocus))
            return false;
        SetCaret(field.IndexOnLine(m_nCaret, nChar == VK_DOWN ? 1 : -1), bShift);
        return true;
    case VK_HOME:
        SetCaret(bCtrl ? 0 : field.LineStart(m_nCaret), bShift);
        return true;
    case VK_END:
        SetCaret(bCtrl ? n : field.LineEnd(m_nCaret), bShift);
        return true;
    case VK_DELETE:
        // With nothing selected the next character is selected first, so that ReplaceSelection can
        // remove it. Backspace does the same with the character before the caret.
        if (a == b && a < n)
            m_nAnchor = a, m_nCaret = a + 1;
        ReplaceSelection(std::wstring());
        return true;
    case VK_BACK:
        if (a == b && a > 0)
            m_nAnchor = a - 1, m_nCaret = a;
        ReplaceSelection(std::wstring());
        return true;
    case 'A':
        if (!bCtrl)
            return false;
        m_nAnchor = 0;
        SetCaret(n, true);
        return true;
    case 'C':
    case 'X':
        if (!bCtrl)
            return false;
        // A password is not copied.
        if (a != b && !bPassword && PutOnClipboard(m_pFocus->m_strValue.substr(a, b - a)) && nChar == 'X')
            ReplaceSelection(std::wstring());
        return true;
    case 'V':
        if (!bCtrl)
            return false;
        ReplaceSelection(ClipboardText());
        return true;
    case VK_INSERT:
        if (bShift)
            ReplaceSelection(ClipboardText());
        else if (bCtrl && a != b && !bPassword)
            PutOnClipboard(m_pFocus->m_strValue.substr(a, b - a));
        return true;
    }
    return false;
}

// A key is offered to the open list first, then to the focused text field, and last to the page
// with its links and controls.
void CHtmlWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_dropList.IsOpen())
    {
        if (m_dropList.Key(nChar))
            return;
    }
    CRect rc;
    GetClientRect(&rc);
    bool bText = IsTextField(m_pFocus);
    if (bText && FieldKey(nChar))
        return;
    switch (nChar)
    {
    case VK_TAB:
        MoveFocus(::GetKeyState(VK_SHIFT) >= 0);
        return;
    case VK_RETURN:
        // Enter breaks the line in a text area but sends the form from a one-line field. No button
        // was pressed then, so none is passed to Submit.
        if (m_pFocus != nullptr && m_pFocus->Is(L"textarea"))
            TypeChar(L'\n');
        else if (bText)
            Submit(m_pFocus->Closest(L"form"), nullptr);
        else if (m_pFocus != nullptr && m_pFocus->Is(L"select"))
            OpenDropList(m_pFocus);
        else
            Activate(m_pFocus);
        return;
    case VK_SPACE:
        // In a text field the space is left alone here, because it arrives again in OnChar as a
        // character.
        if (!bText && m_pFocus != nullptr && m_pFocus->Is(L"input"))
        {
            Activate(m_pFocus);
            return;
        }
        break;
    case VK_F4:
        if (m_pFocus != nullptr && m_pFocus->Is(L"select"))
        {
            OpenDropList(m_pFocus);
            return;
        }
        break;
    case VK_UP:
    case VK_DOWN:
        if (m_pFocus != nullptr && m_pFocus->Is(L"select"))
        {
            if (::GetKeyState(VK_MENU) < 0)
            {
                OpenDropList(m_pFocus);
                return;
            }
            // The arrows change the choice without opening the list and stop at its first and last
            // option.
            int nOptions = (int)Options(m_pFocus).size();
            int n = m_pFocus->m_nSelected + (nChar == VK_DOWN ? 1 : -1);
            if (n >= 0 && n < nOptions)
                m_pFocus->m_nSelected = n;
            Invalidate(FALSE);
            return;
        }
        // In a one-line field FieldKey has turned these keys down; the page is not scrolled from
        // there either.
        if (!bText)
            ScrollTo(m_nScrollY + (nChar == VK_DOWN ? LINE_STEP : -LINE_STEP));
        return;
    case VK_PRIOR:
        ScrollTo(m_nScrollY - std::max<int>(LINE_STEP, rc.Height() - LINE_STEP));
        return;
    case VK_NEXT:
        ScrollTo(m_nScrollY + std::max<int>(LINE_STEP, rc.Height() - LINE_STEP));
        return;
    case VK_HOME:
        if (!bText)
            ScrollTo(0);
        return;
    case VK_END:
        if (!bText)
            ScrollTo(m_pLayout->Height());
        return;
    case 'A':
        if (::GetKeyState(VK_CONTROL) < 0)
        {
            SelectAll();
            return;
        }
        break;
    case 'C':
    case VK_INSERT:
        if (::GetKeyState(VK_CONTROL) < 0)
        {
            Copy();
            return;
        }
        break;
    }
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CHtmlWnd::TypeChar(wchar_t ch)
{
    ReplaceSelection(std::wstring(1, ch));
}

void CHtmlWnd::OnChar(UINT nChar, UINT, UINT)
{
    if (!IsTextField(m_pFocus))
        return;
    if (nChar < 0x20)
        return;   // Tab, Enter and Backspace are keys of their own (OnKeyDown)
    if (::IsWindowUnicode(m_hWnd))
    {
        TypeChar((wchar_t)nChar);
        return;
    }
    // A window of the program's code page gets a two-byte character byte by byte.
    BYTE b = (BYTE)nChar;
    // The second half of a pair: the bytes 0xD6 and 0xD0 together become the one character U+4E2D.
    // A pair that cannot be converted is dropped.
    if (m_nLeadByte != 0)
    {
        char bytes[2] = {(char)m_nLeadByte, (char)b};
        m_nLeadByte = 0;
        wchar_t ch = 0;
        if (::MultiByteToWideChar(936, 0, bytes, 2, &ch, 1) == 1)
            TypeChar(ch);
        return;
    }
    if (::IsDBCSLeadByteEx(936, b))
    {
        m_nLeadByte = b;
        return;
    }
    wchar_t ch = 0;
    char c = (char)b;
    if (::MultiByteToWideChar(936, 0, &c, 1, &ch, 1) == 1)
        TypeChar(ch);
}

UINT CHtmlWnd::OnGetDlgCode()
{
    // Without this a dialog around the window would keep Tab, Enter and the arrow keys for itself.
    return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
}

void CHtmlWnd::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    // The focus mark and the field's selection are drawn only while the window has the keyboard,
    // so gaining or losing it needs a repaint.
    Invalidate(FALSE);
    UpdateCaret();
}

void CHtmlWnd::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    m_dropList.Close();
    Invalidate(FALSE);
    UpdateCaret();
}

// Stops the load first, then takes down the list, the frames and the caret, and finally empties
// the queue. This must happen while m_hWnd is still valid, because the posted results are looked
// up by it.
void CHtmlWnd::OnDestroy()
{
    if (m_pStop)
        m_pStop->Set();
    ++m_nCookie;
    m_dropList.Close();
    if (m_dropList.m_hWnd != NULL)
        m_dropList.DestroyWindow();
    DestroyFrames();
    FreeRetired();
    if (m_bCaret)
    {
        ::DestroyCaret();
        m_bCaret = false;
    }
    // Results already posted are freed here, not lost with the queue.
    MSG msg;
    while (::PeekMessageA(&msg, m_hWnd, WM_HTML_LOADED, WM_HTML_LOADED, PM_REMOVE))
        delete (CHtmlLoader::Result*)msg.lParam;
    CWnd::OnDestroy();
}

// Collects the form's fields in document order as encoded pairs, such as "a=1&b=2". Fields without
// a name and disabled ones are left out.
std::string CHtmlWnd::FormData(CHtmlNode* pForm, CHtmlNode* pSubmitter) const
{
    std::string data;
    if (pForm == nullptr)
        return data;
    auto Add = [&](const std::wstring& name, const std::wstring& value) {
        if (name.empty())
            return;
        if (!data.empty())
            data += '&';
        data += CHtmlUrl::FormEncode(CHtmlDocument::Narrow(name)) + "=" +
                CHtmlUrl::FormEncode(CHtmlDocument::Narrow(value));
    };
    pForm->ForEach([&](CHtmlNode* p) {
        if (p->HasAttr(L"disabled"))
            return;
        std::wstring name = p->Attr(L"name");
        if (p->Is(L"input"))
        {
            std::wstring type = FieldType(p);
            if (type == L"submit" || type == L"image" || type == L"button" || type == L"reset")
            {
                // Of the buttons only the submit button that was pressed sends its name, so the
                // server can tell which one it was.
                if (p == pSubmitter && type == L"submit")
                    Add(name, p->Attr(L"value"));
                return;
            }
            if ((type == L"checkbox" || type == L"radio") && !p->m_bChecked)
                return;
            // A checked box or radio button without a value sends "on"; an unchecked one was left
            // out above.
            Add(name, type == L"checkbox" || type == L"radio" ? p->Attr(L"value", L"on") : p->m_strValue);
        }
        else if (p->Is(L"textarea"))
        {
            // Lines go as CR LF.
            std::wstring value;
            for (wchar_t c : p->m_strValue)
                value += c == L'\n' ? std::wstring(L"\r\n") : std::wstring(1, c);
            Add(name, value);
        }
        else if (p->Is(L"select"))
        {
            std::vector<CHtmlNode*> options = Options(p);
            if (p->m_nSelected >= 0 && p->m_nSelected < (int)options.size())
            {
                // A value attribute that is present but empty is sent as empty. The option's text
                // stands in only when the attribute is missing.
                const std::wstring* pValue = options[p->m_nSelected]->FindAttr(L"value");
                Add(name, pValue != nullptr ? *pValue : options[p->m_nSelected]->InnerText());
            }
        }
        else if (p->Is(L"button") && p == pSubmitter)
            Add(name, p->Attr(L"value"));
    });
    return data;
}

void CHtmlWnd::Submit(CHtmlNode* pForm, CHtmlNode* pSubmitter)
{
    if (pForm == nullptr)
        return;
    std::string data = FormData(pForm, pSubmitter);
    std::string action = m_pDocument->Resolve(pForm->Attr(L"action"));
    CString strTarget = CHtmlDocument::Narrow(pForm->Attr(L"target")).c_str();
    if (LowerW(pForm->Attr(L"method", L"get")) == L"post")
    {
        // data ends with this method; Navigate copies the bytes before it returns.
        Navigate(action.c_str(), 0, strTarget, "Content-Type: application/x-www-form-urlencoded\r\n",
                 (LPVOID)data.data(), (DWORD)data.size());
        return;
    }
    // The form's data replaces a query already in the address: "a.cgi?x=1#top" with the data "q=2"
    // becomes "a.cgi?q=2".
    action = CHtmlUrl::WithoutFragment(action);
    size_t nQuery = action.find('?');
    if (nQuery != std::string::npos)
        action = action.substr(0, nQuery);
    Navigate((action + "?" + data).c_str(), 0, strTarget);
}

// Selection and the clipboard ----------------------------------------------

void CHtmlWnd::SelectAll()
{
    // This selects the page's text. In a text field Ctrl+A is handled by FieldKey and does not get
    // here.
    m_selAnchor = m_pLayout->TextStart();
    m_selFocus = m_pLayout->TextEnd();
    if (m_hWnd != NULL)
        Invalidate(FALSE);
}

std::wstring CHtmlWnd::GetSelectedText() const
{
    return m_pLayout->TextBetween(m_selAnchor, m_selFocus);
}

bool CHtmlWnd::CanCopy() const
{
    // A selection inside the focused field goes before one on the page. Copy makes the same
    // choice, and the two have to agree, or a password could be copied.
    if (IsTextField(m_pFocus) && GetFieldSelStart() != GetFieldSelEnd())
        return !(m_pFocus->Is(L"input") && FieldType(m_pFocus) == L"password");
    return m_selAnchor != m_selFocus;
}

BOOL CHtmlWnd::Copy()
{
    if (!CanCopy())
        return FALSE;
    if (IsTextField(m_pFocus) && GetFieldSelStart() != GetFieldSelEnd())
        return PutOnClipboard(m_pFocus->m_strValue.substr(GetFieldSelStart(), GetFieldSelEnd() - GetFieldSelStart()));
    return PutOnClipboard(GetSelectedText());
}

// Returns true when at least one of the two formats was accepted. A block that SetClipboardData
// takes belongs to the system from then on, so it is freed here only on failure.
bool CHtmlWnd::PutOnClipboard(const std::wstring& text)
{
    if (!::OpenClipboard(m_hWnd))
        return false;
    ::EmptyClipboard();
    // The text both as Unicode and in the program's code page.
    bool bOk = false;
    HGLOBAL hWide = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (hWide != NULL)
    {
        memcpy(::GlobalLock(hWide), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
        ::GlobalUnlock(hWide);
        if (::SetClipboardData(CF_UNICODETEXT, hWide) == NULL)
            ::GlobalFree(hWide);
        else
            bOk = true;
    }
    std::string bytes = CHtmlDocument::Narrow(text);
    HGLOBAL hData = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
    if (hData != NULL)
    {
        memcpy(::GlobalLock(hData), bytes.c_str(), bytes.size() + 1);
        ::GlobalUnlock(hData);
        if (::SetClipboardData(CF_TEXT, hData) == NULL)
            ::GlobalFree(hData);
        else
            bOk = true;
    }
    ::CloseClipboard();
    return bOk;
}

std::wstring CHtmlWnd::ClipboardText()
{
    std::wstring text;
    if (!::OpenClipboard(m_hWnd))
        return text;
    if (HANDLE h = ::GetClipboardData(CF_UNICODETEXT))
    {
        const wchar_t* p = (const wchar_t*)::GlobalLock(h);
        if (p != nullptr)
        {
            // The block may be larger than the text or lack a closing zero, so the length is
            // searched for only within its size.
            size_t nMax = ::GlobalSize(h) / sizeof(wchar_t);
            text.assign(p, wcsnlen(p, nMax));
        }
        ::GlobalUnlock(h);
    }
    ::CloseClipboard();
    return text;
}

// Writes the page as it was received, not as it is shown, and replaces an existing file. An
// incomplete write counts as a failure.
BOOL CHtmlWnd::SaveAs(LPCTSTR lpszPath) const
{
    HANDLE h = ::CreateFileA(lpszPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD nWritten = 0;
    BOOL bOk = m_source.empty() || ::WriteFile(h, m_source.data(), (DWORD)m_source.size(), &nWritten, NULL);
    ::CloseHandle(h);
    return bOk && nWritten == m_source.size();
}

// Prints with a layout of its own, measured for the printer, so the one on screen stays untouched.
// The caller has to begin the first page and end the last one, since the page breaks here fall
// only between pages. Returns the number of pages, 0 for an unusable page size.
int CHtmlWnd::PrintTo(HDC hDC, int cxPage, int cyPage)
{
    if (cxPage <= 0 || cyPage <= 0)
        return 0;
    CHtmlLayout layout;
    layout.SetViewHeight(cyPage);
    layout.Layout(*m_pDocument, hDC, cxPage, m_nTextSize);
    // The division rounds up: a height of 2500 on pages of 1000 gives 3. An empty document still
    // takes one page.
    int nPages = std::max(1, (layout.Height() + cyPage - 1) / cyPage);
    for (int i = 0; i < nPages; ++i)
    {
        RECT rc = {0, 0, cxPage, cyPage};
        POINT pt = {0, i * cyPage};
        if (i > 0)
        {
            ::EndPage(hDC);
            ::StartPage(hDC);
        }
        layout.Paint(hDC, rc, pt);
    }
    return nPages;
}
