// The window that shows pages.
#include "html/HtmlWnd.h"

#include <algorithm>
#include <set>
#include "html/HtmlDocument.h"
#include "html/HtmlLayout.h"
#include "html/HtmlLoader.h"
#include "html/HtmlNode.h"
#include "html/HtmlUrl.h"

IMPLEMENT_DYNAMIC(CHtmlWnd, CWnd)

BEGIN_MESSAGE_MAP(CHtmlWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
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
END_MESSAGE_MAP()

namespace {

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

std::wstring FieldType(const CHtmlNode* p)
{
    return p->Is(L"input") ? LowerW(p->Attr(L"type", L"text")) : p->m_strTag;
}

bool IsTextField(const CHtmlNode* p)
{
    if (p == nullptr)
        return false;
    if (p->Is(L"textarea"))
        return true;
    if (!p->Is(L"input"))
        return false;
    std::wstring type = FieldType(p);
    return type == L"text" || type == L"password" || type == L"file" || type == L"search" || type == L"email" ||
           type == L"number" || type == L"tel" || type == L"url";
}

} // namespace

CHtmlWnd::CHtmlWnd()
    : m_pEvents(nullptr), m_pDocument(new CHtmlDocument), m_pLayout(new CHtmlLayout), m_nHistory(-1),
      m_nPendingHistory(-1), m_nCookie(0), m_strUrl("about:blank"), m_pFocus(nullptr), m_pHover(nullptr),
      m_nScrollY(0), m_nTextSize(DEFAULT_TEXT_SIZE), m_nLayoutWidth(-1), m_bOffline(false), m_bBusy(false),
      m_bSelectAll(false), m_bBarShown(false), m_bInLayout(false), m_nLeadByte(0)
{
    LiveWindows().insert(this);
}

CHtmlWnd::~CHtmlWnd()
{
    if (m_pStop)
        m_pStop->store(true);
    LiveWindows().erase(this);
}

CHtmlWnd* CHtmlWnd::FromApplication(LPDISPATCH pDisp)
{
    CHtmlWnd* p = (CHtmlWnd*)pDisp;
    return LiveWindows().count(p) != 0 ? p : nullptr;
}

BOOL CHtmlWnd::Create(CWnd* pParent, const RECT& rect, UINT nID, DWORD dwStyle)
{
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), NULL, NULL);
    return CWnd::Create(lpszClass, "", dwStyle | WS_VSCROLL | WS_CLIPCHILDREN, rect, pParent, nID);
}

bool CHtmlWnd::IsTextFieldFocused() const
{
    return IsTextField(m_pFocus);
}

CString CHtmlWnd::GetLocationName() const
{
    return m_strTitle.IsEmpty() ? m_strUrl : m_strTitle;
}

void CHtmlWnd::Navigate(LPCTSTR lpszURL, DWORD dwFlags, LPCTSTR lpszTargetFrameName, LPCTSTR lpszHeaders,
                        LPVOID lpvPostData, DWORD dwPostDataLen)
{
    CString strUrl = lpszURL != NULL ? lpszURL : "";
    strUrl.Trim();
    if (CHtmlUrl::SchemeOf((LPCTSTR)strUrl) == CHtmlUrl::NONE && !strUrl.IsEmpty())
        strUrl = CHtmlUrl::Resolve((LPCTSTR)m_strUrl, (LPCTSTR)strUrl).c_str();
    CString strTarget = lpszTargetFrameName != NULL ? lpszTargetFrameName : "";
    CString strHeaders = lpszHeaders != NULL ? lpszHeaders : "";
    CByteArray post;
    if (lpvPostData != NULL && dwPostDataLen > 0)
    {
        post.SetSize(dwPostDataLen);
        memcpy(post.GetData(), lpvPostData, dwPostDataLen);
    }
    BOOL bCancel = FALSE;
    if (m_pEvents != nullptr)
        m_pEvents->OnBeforeNavigate2(strUrl, dwFlags, strTarget, post, strHeaders, &bCancel);
    if (bCancel)
        return;
    CHtmlUrl::Scheme scheme = CHtmlUrl::SchemeOf((LPCTSTR)strUrl);
    if (scheme == CHtmlUrl::OTHER || strUrl.IsEmpty())
        return;   // "javascript:", "mailto:" and the like go nowhere
    CString strLowerTarget = strTarget;
    strLowerTarget.MakeLower();
    if (!strTarget.IsEmpty() && strLowerTarget != "_self" && strLowerTarget != "_top" && strLowerTarget != "_parent")
    {
        LPDISPATCH pDisp = NULL;
        BOOL bNewCancel = FALSE;
        if (m_pEvents != nullptr)
            m_pEvents->OnNewWindow2(&pDisp, &bNewCancel);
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
    StartLoad(entry, -1);
}

void CHtmlWnd::StartLoad(const Entry& entry, int nHistoryTarget)
{
    if (m_pStop)
        m_pStop->store(true);
    m_pStop = std::make_shared<std::atomic<bool>>(false);
    ++m_nCookie;
    m_pending = entry;
    m_nPendingHistory = nHistoryTarget;
    bool bWasBusy = m_bBusy;
    m_bBusy = true;
    if (m_pEvents != nullptr && !bWasBusy)
        m_pEvents->OnDownloadBegin();
    CHtmlLoader::Request request;
    request.strUrl = (LPCTSTR)entry.strUrl;
    request.strVerb = (LPCTSTR)entry.strVerb;
    request.post = entry.post;
    request.strHeaders = (LPCTSTR)entry.strHeaders;
    request.bOffline = m_bOffline;
    request.pStop = m_pStop;
    if (m_hWnd == NULL)
    {
        // Without a window the load runs here.
        CHtmlLoader::Result* pResult = new CHtmlLoader::Result;
        CHtmlLoader::Load(request, *pResult);
        OnLoaded(m_nCookie, (LPARAM)pResult);
        return;
    }
    CHtmlLoader::Start(m_hWnd, WM_HTML_LOADED, m_nCookie, request);
}

LRESULT CHtmlWnd::OnLoaded(WPARAM wParam, LPARAM lParam)
{
    std::unique_ptr<CHtmlLoader::Result> pResult((CHtmlLoader::Result*)lParam);
    if (wParam != m_nCookie || !m_bBusy)
        return 0;   // a load that was stopped or replaced
    m_bBusy = false;
    if (m_pEvents != nullptr)
        m_pEvents->OnDownloadComplete();
    CString strUrl = pResult->strUrl.c_str();
    if (pResult->nError != 0)
    {
        BOOL bCancel = FALSE;
        if (m_pEvents != nullptr)
            m_pEvents->OnNavigateError(strUrl, "", (DWORD)pResult->nError, &bCancel);
        if (bCancel)
            return 0;
        if (pResult->body.empty())
        {
            // The error page.
            CString strCode;
            strCode.Format(pResult->nError < 1000 ? "HTTP %ld" : "0x%08lX", pResult->nError);
            std::wstring page = L"<html><head><title>无法显示网页</title></head><body><h3>无法显示网页</h3><p>" +
                                CHtmlDocument::Widen((LPCTSTR)strUrl) + L"</p><p>" +
                                CHtmlDocument::Widen((LPCTSTR)strCode) + L"</p></body></html>";
            pResult->pDocument.reset(new CHtmlDocument);
            pResult->pDocument->ParseText(page);
            pResult->pDocument->m_strUrl = (LPCTSTR)strUrl;
        }
    }
    m_pDocument = std::move(pResult->pDocument);
    m_source.swap(pResult->body);
    m_pFocus = nullptr;
    m_pHover = nullptr;
    m_bSelectAll = false;
    m_nScrollY = 0;
    m_strUrl = strUrl;
    Entry entry = m_pending;
    entry.strUrl = strUrl;
    if (m_nPendingHistory >= 0 && m_nPendingHistory < (int)m_history.size())
        m_nHistory = m_nPendingHistory;
    else
    {
        m_history.resize(m_nHistory + 1);
        m_history.push_back(entry);
        if (m_history.size() > 100)
            m_history.erase(m_history.begin());
        m_nHistory = (int)m_history.size() - 1;
    }
    m_nLayoutWidth = -1;
    Relayout();
    if (m_hWnd != NULL)
        Invalidate(FALSE);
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
        m_pEvents->OnCommandStateChange(2, CanGoBack());
        m_pEvents->OnCommandStateChange(1, CanGoForward());
        m_pEvents->OnDocumentComplete(strUrl);
    }
    return 0;
}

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
            if (p->Is(L"img") && p->HasAttr(L"src") && doc.m_images.size() < CHtmlLoader::MAX_IMAGES)
            {
                const std::string strAddress = doc.Resolve(p->Attr(L"src"));
                if (doc.m_images.find(strAddress) == doc.m_images.end())
                    doc.m_images[strAddress] = pictures(strAddress);
            }
        });
    }
    if (m_pStop)
        m_pStop->store(true);
    ++m_nCookie;
    m_pending = Entry();
    m_pending.strUrl = pResult->strUrl.c_str();
    m_pending.strVerb = "GET";
    m_nPendingHistory = -1;
    m_bBusy = true;
    OnLoaded(m_nCookie, (LPARAM)pResult);
}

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

void CHtmlWnd::Stop()
{
    if (!m_bBusy)
        return;
    if (m_pStop)
        m_pStop->store(true);
    ++m_nCookie;
    m_bBusy = false;
    if (m_pEvents != nullptr)
        m_pEvents->OnDownloadComplete();
}

void CHtmlWnd::Refresh()
{
    if (m_nHistory >= 0 && m_nHistory < (int)m_history.size())
        StartLoad(m_history[m_nHistory], m_nHistory);
}

void CHtmlWnd::SetTextSize(int nSize)
{
    m_nTextSize = std::max(0, std::min(4, nSize));
    m_nLayoutWidth = -1;
    Relayout();
    if (m_hWnd != NULL)
        Invalidate(FALSE);
}

void CHtmlWnd::Relayout()
{
    if (m_hWnd == NULL || m_bInLayout)
        return;
    m_bInLayout = true;
    // The vertical scroll bar always keeps its place (greyed while the page
    // fits), so the page never lies under it.
    if (!m_bBarShown)
    {
        m_bBarShown = true;
        ShowScrollBar(SB_VERT, TRUE);
    }
    CRect rc;
    GetClientRect(&rc);
    HDC hDC = ::GetDC(m_hWnd);
    m_pLayout.reset(new CHtmlLayout);
    m_pLayout->Layout(*m_pDocument, hDC, std::max(1, rc.Width()), m_nTextSize);
    ::ReleaseDC(m_hWnd, hDC);
    m_nLayoutWidth = rc.Width();
    m_bInLayout = false;
    UpdateScrollBar();
}

void CHtmlWnd::UpdateScrollBar()
{
    if (m_hWnd == NULL)
        return;
    CRect rc;
    GetClientRect(&rc);
    int nMax = std::max(0, m_pLayout->Height() - rc.Height());
    m_nScrollY = std::max(0, std::min(m_nScrollY, nMax));
    SCROLLINFO si = {sizeof(si)};
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    si.nMax = std::max(0, m_pLayout->Height() - 1);
    si.nPage = (UINT)std::max(0, rc.Height());
    si.nPos = m_nScrollY;
    ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
}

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
    int dy = m_nScrollY - y;
    m_nScrollY = y;
    // The picture moves; only the strip uncovered is painted.
    ::ScrollWindowEx(m_hWnd, 0, dy, NULL, NULL, NULL, NULL, SW_INVALIDATE);
    ::SetScrollPos(m_hWnd, SB_VERT, m_nScrollY, TRUE);
}

void CHtmlWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    CRect rc = dc.m_ps.rcPaint;
    rc.IntersectRect(rc, rcClient);
    if (rc.IsRectEmpty())
        return;
    HDC hMem = ::CreateCompatibleDC(dc.m_hDC);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(dc.m_hDC, rc.Width(), rc.Height());
    HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
    RECT rcLocal = {0, 0, rc.Width(), rc.Height()};
    POINT ptOrigin = {rc.left, rc.top + m_nScrollY};
    m_pLayout->Paint(hMem, rcLocal, ptOrigin, ::GetFocus() == m_hWnd ? m_pFocus : nullptr);
    ::BitBlt(dc.m_hDC, rc.left, rc.top, rc.Width(), rc.Height(), hMem, 0, 0, SRCCOPY);
    ::SelectObject(hMem, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hMem);
}

BOOL CHtmlWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CHtmlWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (m_bInLayout)
        return;
    if (cx != m_nLayoutWidth)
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
    case SB_PAGEUP: y -= std::max<int>(LINE_STEP, rc.Height() - LINE_STEP); break;
    case SB_PAGEDOWN: y += std::max<int>(LINE_STEP, rc.Height() - LINE_STEP); break;
    case SB_TOP: y = 0; break;
    case SB_BOTTOM: y = m_pLayout->Height(); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
    {
        SCROLLINFO si = {sizeof(si), SIF_TRACKPOS};
        ::GetScrollInfo(m_hWnd, SB_VERT, &si);
        y = si.nTrackPos;
        break;
    }
    default: return;
    }
    (void)nPos;
    ScrollTo(y);
}

BOOL CHtmlWnd::OnMouseWheel(UINT, short zDelta, CPoint)
{
    ScrollTo(m_nScrollY - zDelta / WHEEL_DELTA * 3 * LINE_STEP);
    return TRUE;
}

void CHtmlWnd::SetStatusText(const CString& strText)
{
    if (strText == m_strStatus)
        return;
    m_strStatus = strText;
    if (m_pEvents != nullptr)
        m_pEvents->OnStatusTextChange(m_strStatus);
}

void CHtmlWnd::OnMouseMove(UINT, CPoint point)
{
    POINT pt = {point.x, point.y + m_nScrollY};
    const CHtmlLayout::Item* pItem = m_pLayout->HitTest(pt);
    CHtmlNode* pLink = pItem != nullptr ? pItem->pLink : nullptr;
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
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CHtmlWnd::SetFocusNode(CHtmlNode* pNode)
{
    m_pFocus = pNode;
    m_nLeadByte = 0;
    if (m_hWnd == NULL || pNode == nullptr)
    {
        if (m_hWnd != NULL)
            Invalidate(FALSE);
        return;
    }
    // The field or link comes into view.
    RECT rc = m_pLayout->BoundsOf(pNode);
    CRect rcClient;
    GetClientRect(&rcClient);
    if (rc.top < m_nScrollY)
        ScrollTo(rc.top);
    else if (rc.bottom > m_nScrollY + rcClient.Height())
        ScrollTo(rc.bottom - rcClient.Height());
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
        CHtmlNode* pScope = pForm != nullptr ? pForm : m_pDocument->Body();
        pScope->ForEach([&](CHtmlNode* q) {
            if (q->Is(L"input") && FieldType(q) == L"radio" && q->Attr(L"name") == name)
                q->m_bChecked = false;
        });
        pNode->m_bChecked = true;
    }
    else if (type == L"submit" || type == L"image" || (pNode->Is(L"button") && LowerW(pNode->Attr(L"type", L"submit")) == L"submit"))
    {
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
        int nOptions = 0;
        pNode->ForEach([&](CHtmlNode* q) { nOptions += q->Is(L"option") ? 1 : 0; });
        if (nOptions > 0)
            pNode->m_nSelected = (pNode->m_nSelected + 1) % nOptions;
    }
    if (m_hWnd != NULL)
        Invalidate(FALSE);
}

void CHtmlWnd::OnLButtonDown(UINT, CPoint point)
{
    SetFocus();
    POINT pt = {point.x, point.y + m_nScrollY};
    const CHtmlLayout::Item* pItem = m_pLayout->HitTest(pt);
    if (pItem == nullptr)
    {
        SetFocusNode(nullptr);
        return;
    }
    CHtmlNode* pNode = pItem->kind == CHtmlLayout::Item::CONTROL ? pItem->pNode : pItem->pLink;
    SetFocusNode(pNode);
    if (!IsTextField(pNode))
        Activate(pNode);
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
    const CHtmlLayout::Item* pItem = m_pLayout->HitTest(pt);
    CHtmlNode* pLink = pItem != nullptr ? pItem->pLink : nullptr;
    if (m_pEvents != nullptr)
    {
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
    ::AppendMenuA(hMenu, MF_STRING | (m_bSelectAll ? 0 : MF_GRAYED), MENU_COPY, "复制(&C)");
    ::AppendMenuA(hMenu, MF_SEPARATOR, 0, NULL);
    ::AppendMenuA(hMenu, MF_STRING, MENU_REFRESH, "刷新(&R)");
    const CHtmlDocument* pShown = m_pDocument.get();
    const WPARAM nLoads = m_nCookie;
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
    int n = (int)order.size(), i;
    if (it == order.end())
        i = bForward ? 0 : n - 1;
    else
        i = ((int)(it - order.begin()) + (bForward ? 1 : n - 1)) % n;
    SetFocusNode(order[i]);
}

void CHtmlWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CRect rc;
    GetClientRect(&rc);
    bool bText = IsTextField(m_pFocus);
    switch (nChar)
    {
    case VK_TAB:
        MoveFocus(::GetKeyState(VK_SHIFT) >= 0);
        return;
    case VK_RETURN:
        if (m_pFocus != nullptr && m_pFocus->Is(L"textarea"))
            TypeChar(L'\n');
        else if (bText)
            Submit(m_pFocus->Closest(L"form"), nullptr);
        else
            Activate(m_pFocus);
        return;
    case VK_SPACE:
        if (!bText && m_pFocus != nullptr && m_pFocus->Is(L"input"))
        {
            Activate(m_pFocus);
            return;
        }
        break;
    case VK_BACK:
        if (bText && !m_pFocus->m_strValue.empty())
        {
            m_pFocus->m_strValue.pop_back();
            Invalidate(FALSE);
        }
        return;
    case VK_UP:
    case VK_DOWN:
        if (m_pFocus != nullptr && m_pFocus->Is(L"select"))
        {
            int nOptions = 0;
            m_pFocus->ForEach([&](CHtmlNode* q) { nOptions += q->Is(L"option") ? 1 : 0; });
            int n = m_pFocus->m_nSelected + (nChar == VK_DOWN ? 1 : -1);
            if (n >= 0 && n < nOptions)
                m_pFocus->m_nSelected = n;
            Invalidate(FALSE);
            return;
        }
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
    if (!IsTextField(m_pFocus) || m_pFocus->m_strValue.size() >= 65536)
        return;
    int nMax = m_pFocus->IntAttr(L"maxlength", -1);
    if (nMax >= 0 && (int)m_pFocus->m_strValue.size() >= nMax)
        return;
    m_pFocus->m_strValue += ch;
    Invalidate(FALSE);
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
    return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
}

void CHtmlWnd::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    Invalidate(FALSE);
}

void CHtmlWnd::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    Invalidate(FALSE);
}

void CHtmlWnd::OnDestroy()
{
    if (m_pStop)
        m_pStop->store(true);
    ++m_nCookie;
    // Results already posted are freed here, not lost with the queue.
    MSG msg;
    while (::PeekMessageA(&msg, m_hWnd, WM_HTML_LOADED, WM_HTML_LOADED, PM_REMOVE))
        delete (CHtmlLoader::Result*)msg.lParam;
    CWnd::OnDestroy();
}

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
                if (p == pSubmitter && type == L"submit")
                    Add(name, p->Attr(L"value"));
                return;
            }
            if ((type == L"checkbox" || type == L"radio") && !p->m_bChecked)
                return;
            Add(name, type == L"checkbox" || type == L"radio" ? p->Attr(L"value", L"on") : p->m_strValue);
        }
        else if (p->Is(L"textarea"))
            Add(name, p->m_strValue);
        else if (p->Is(L"select"))
        {
            int nIndex = 0;
            p->ForEach([&](CHtmlNode* q) {
                if (!q->Is(L"option"))
                    return;
                if (nIndex++ == p->m_nSelected)
                {
                    const std::wstring* pValue = q->FindAttr(L"value");
                    std::wstring text = q->InnerText();
                    Add(name, pValue != nullptr ? *pValue : text);
                }
            });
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
        Navigate(action.c_str(), 0, strTarget, "Content-Type: application/x-www-form-urlencoded\r\n",
                 (LPVOID)data.data(), (DWORD)data.size());
        return;
    }
    action = CHtmlUrl::WithoutFragment(action);
    size_t nQuery = action.find('?');
    if (nQuery != std::string::npos)
        action = action.substr(0, nQuery);
    Navigate((action + "?" + data).c_str(), 0, strTarget);
}

void CHtmlWnd::SelectAll()
{
    m_bSelectAll = true;
}

BOOL CHtmlWnd::Copy()
{
    if (!m_bSelectAll)
        return FALSE;
    std::wstring text;
    for (const CHtmlLayout::Item& item : m_pLayout->Items())
        if (item.kind == CHtmlLayout::Item::TEXT)
        {
            if (!text.empty())
                text += L' ';
            text += item.text;
        }
    std::string bytes = CHtmlDocument::Narrow(text);
    if (!::OpenClipboard(m_hWnd))
        return FALSE;
    ::EmptyClipboard();
    HGLOBAL hData = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
    if (hData != NULL)
    {
        char* p = (char*)::GlobalLock(hData);
        memcpy(p, bytes.c_str(), bytes.size() + 1);
        ::GlobalUnlock(hData);
        if (::SetClipboardData(CF_TEXT, hData) == NULL)
            ::GlobalFree(hData);
    }
    ::CloseClipboard();
    return hData != NULL;
}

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

int CHtmlWnd::PrintTo(HDC hDC, int cxPage, int cyPage)
{
    if (cxPage <= 0 || cyPage <= 0)
        return 0;
    CHtmlLayout layout;
    layout.Layout(*m_pDocument, hDC, cxPage, m_nTextSize);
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
