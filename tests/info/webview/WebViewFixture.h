// The web browser page in a page frame of a main frame, with pages from a
// small HTTP server; the browser tabs record what they hear. Input is real
// (clicks and keys under Xvfb) and goes through the frames' key handling
// as in the program's message loop.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "fw/net/TinyHttpServer.h"
#include "html/HtmlLayout.h"
#include "html/HtmlNode.h"
#include "html/HtmlDocument.h"
#include "info/browser/DlgDownloadAttachFile.h"
#include "info/webview/KqHtmlManView.h"
#include "info/webview/KqIEView.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "support/TestFiles.h"
#include "support/Waits.h"

// A browser tab that records its events, then does what the program's tab does.
class RecordingIEView : public CKqIEView
{
    // CreateBrowserView makes the tab through RUNTIME_CLASS, which needs the run-time class data
    // declared here and a matching IMPLEMENT_DYNCREATE in one source file.
    DECLARE_DYNCREATE(RecordingIEView)
public:
    // Each entry is a word for the event, a space and then the address, in the order heard. The
    // list grows until a test clears it.
    std::vector<std::string> events;
    std::string newTabCaption;   // the new tab's caption when a page's new window was opened

    void OnBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTarget, CByteArray& post, LPCTSTR lpszHeaders,
                           BOOL* pbCancel) override
    {
        // The program's handler runs first because its answer in *pbCancel decides which word is
        // recorded.
        CKqIEView::OnBeforeNavigate2(lpszURL, nFlags, lpszTarget, post, lpszHeaders, pbCancel);
        events.push_back(std::string(*pbCancel ? "Cancelled " : "Before ") + lpszURL);
    }
    void OnDocumentComplete(LPCTSTR lpszURL) override
    {
        // Recorded before the program's handler runs, so any event raised inside that handler
        // comes later in the list.
        events.push_back(std::string("Document ") + lpszURL);
        CKqIEView::OnDocumentComplete(lpszURL);
    }
    void OnNavigateError(LPCTSTR lpszURL, LPCTSTR lpszFrame, DWORD dwError, BOOL* pbCancel) override
    {
        CKqIEView::OnNavigateError(lpszURL, lpszFrame, dwError, pbCancel);
        // The longest text, eight hex digits with "cancelled", takes 26 characters with its
        // terminator. The address is joined outside the buffer, so its length does not matter.
        // Error 0x194 left alone gives "Error 194 kept " and the address.
        char text[48];
        sprintf(text, "Error %lX %s ", dwError, *pbCancel ? "cancelled" : "kept");
        events.push_back(text + std::string(lpszURL));
    }
    void OnNewWindow2(LPDISPATCH* ppDisp, BOOL* pbCancel) override
    {
        // Must come first: the new window is looked up from what this call leaves in *ppDisp.
        CKqIEView::OnNewWindow2(ppDisp, pbCancel);
        CHtmlWnd* pWnd = CHtmlWnd::FromApplication(*ppDisp);
        CKqHtmlManView* pHost = DYNAMIC_DOWNCAST(CKqHtmlManView, GetParent());
        if (pWnd != NULL && pHost != NULL)
        {
            // The tab bar is searched by the browser's parent, the tab view. With no match the
            // caption keeps its former value.
            int n = pHost->GetTabBar()->FindItemByData(pWnd->GetParent());
            if (n >= 0)
                newTabCaption = (LPCSTR)pHost->GetTabBar()->GetTabItem(n)->m_strText;
        }
    }
    // Matches the start of an entry, case included, so "Document " counts the documents of all
    // addresses, and an address also counts longer ones that begin with it, such as /a.htm and
    // /a.html.
    int Count(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& e : events)
            if (e.compare(0, prefix.size(), prefix) == 0)
                ++n;
        return n;
    }
};

// Replaces only the making of tabs. Tab and Active cast without a check, which holds as long as
// the tabs come from CreateBrowserView.
class RecordingHtmlManView : public CKqHtmlManView
{
public:
    CKqIEView* CreateBrowserView() override
    {
        return DYNAMIC_DOWNCAST(CKqIEView, CreateView(RUNTIME_CLASS(RecordingIEView)));
    }
    RecordingIEView* Tab(int n) const { return (RecordingIEView*)GetViewAt(n); }
    RecordingIEView* Active() const { return (RecordingIEView*)GetActiveBrowser(); }
};

// A page frame that keeps the characters it is sent (its keyboard wizard).
class WizardFrame : public CKqChildFrame
{
public:
    std::string typed;

protected:
    // Characters that reach the frame are kept and go no further. A test can thus tell that typing
    // stayed in a focused control: typed is then still empty.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CHAR)
        {
            typed += (char)wParam;
            return 0;
        }
        return CKqChildFrame::WindowProc(message, wParam, lParam);
    }
};

// A test writes profile entries, then calls MakeView, then Load, clicks and keys. TearDown leaves
// m_pMain set, so a test that calls it midway sets m_pMain to NULL before going on.
class WebViewFixture : public testing::Test
{
protected:
    TinyHttpServer server;
    CMDIFrameWnd* m_pMain = NULL;
    WizardFrame* m_pFrame = NULL;
    RecordingHtmlManView* m_pView = NULL;
    CString m_strProfile;

    void SetUp() override
    {
        ASSERT_NE(server.Port(), 0u);
        RegisterProgramMessages();
        // A static initialiser runs once per process, so later tests reuse the display items.
        static bool s_bItems = GetDisplaySettings()->InitDefaultItems() != 0;
        (void)s_bItems;
        CWinApp* pApp = AfxGetApp();
        ASSERT_NE(pApp, nullptr);
        m_strProfile = GetSysPath(SYSPATH_SETTING) + "Torquelin.ini";
        ::DeleteFileA(m_strProfile);
        // MFC holds this name as a heap string. The old one is freed and the new one made with
        // _strdup, so that it can be freed the same way in the next SetUp.
        free((void*)pApp->m_pszProfileName);
        pApp->m_pszProfileName = _strdup(m_strProfile);
        OptionFilePath = m_strProfile;
    }

    // The page and its frame; profile entries the view reads when it is
    // made are written before.
    void MakeView()
    {
        // Not deleted anywhere here: an MFC frame window deletes its own object once its window is
        // destroyed.
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 720, 560)));
        AfxGetApp()->m_pMainWnd = m_pMain;
        m_pFrame = new WizardFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CRect(0, 0, 660, 480), m_pMain));
        m_pView = new RecordingHtmlManView;
        CRect rc;
        m_pFrame->GetClientRect(&rc);
        // AFX_IDW_PANE_FIRST is the id by which an MFC frame finds the pane that fills its client
        // area.
        ASSERT_TRUE(m_pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, rc, m_pFrame, AFX_IDW_PANE_FIRST, NULL));
        LastCreatedPageFrame = m_pFrame;
        ::SetForegroundWindow(m_pMain->m_hWnd);
    }

    void TearDown() override
    {
        // Cleared before the windows go, so the global does not point at a destroyed frame.
        LastCreatedPageFrame = NULL;
        if (CWnd* pDownload = CKqIEView::GetDownloadDialog())
            pDownload->DestroyWindow();
        // m_pMain is NULL when no view was made, and its handle is NULL when creation failed.
        // Destroying the main frame destroys its child windows too.
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        AfxGetApp()->m_pMainWnd = NULL;
    }

    // Dispatches this thread's messages as the program's loop does: keys
    // pass the windows' PreTranslateMessage first.
    ::testing::AssertionResult Pump(const std::function<bool()>& condition, const std::string& strWhat)
    {
        const DWORD dwStart = ::GetTickCount();
        for (;;)
        {
            MSG msg;
            while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            {
                // A message taken by a PreTranslateMessage is not dispatched again. The walk ends
                // at the main frame, so MakeView must have run.
                if (!CWnd::WalkPreTranslateTree(m_pMain->m_hWnd, &msg))
                {
                    ::TranslateMessage(&msg);
                    ::DispatchMessageA(&msg);
                }
                // Tested after each message too, so a state that lasts only until the next message
                // is not missed.
                if (condition())
                    return ::testing::AssertionSuccess();
            }
            if (condition())
                return ::testing::AssertionSuccess();
            // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to
            // 0x10 is 32 ms.
            if (::GetTickCount() - dwStart > testsupport::WAIT_DEADLINE)
                return ::testing::AssertionFailure() << "waited for " << strWhat;
            ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
        }
    }
    ::testing::AssertionResult InputDone()
    {
        return Pump([] { return testsupport::InputTaken(); }, "the input taken");
    }

    void WriteProfile(const char* pszSection, const std::string& strKey, const char* pszValue)
    {
        ::WritePrivateProfileStringA(pszSection, strKey.c_str(), pszValue, m_strProfile);
    }

    // Loads the address in the active tab (made when there is none).
    ::testing::AssertionResult Load(const std::string& url)
    {
        m_pView->OpenURLInActiveTab(url.c_str());
        RecordingIEView* pTab = m_pView->Active();
        if (pTab == NULL)
            return ::testing::AssertionFailure() << "no tab for " << url;
        // An earlier document event for the same address also satisfies this. To wait for a
        // repeated visit, compare Count with a higher number, as the tests do for back and
        // forward.
        return Pump([&] { return pTab->Count("Document " + url) > 0 && !pTab->GetBusy(); }, "the document of " + url);
    }

    // nIndex counts from 0 among nodes of this tag, in the order ForEach visits them. The result
    // is null when there are too few.
    CHtmlNode* FindNode(RecordingIEView* pTab, const wchar_t* tag, int nIndex)
    {
        CHtmlNode* found = nullptr;
        int n = 0;
        pTab->GetBrowser().GetDocument()->Body()->ForEach([&](CHtmlNode* p) {
            // n advances only on a matching tag. The walk goes on after the find, but n has then
            // passed nIndex, so found is not overwritten.
            if (p->Is(tag) && n++ == nIndex)
                found = p;
        });
        return found;
    }

    // pt is in client coordinates of hWnd. The click lands on whatever window is at that screen
    // point, hence the main frame is brought forward first.
    void ClickAt(HWND hWnd, POINT pt)
    {
        ::ClientToScreen(hWnd, &pt);
        ::SetForegroundWindow(m_pMain->m_hWnd);
        ::SetCursorPos(pt.x, pt.y);
        INPUT in[2] = {};
        in[0].type = INPUT_MOUSE;
        in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        in[1] = in[0];
        in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        ::SendInput(2, in, sizeof(INPUT));
        // A failed ASSERT here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(InputDone());
    }

    // A real click on the middle of the node's box.
    void Click(RecordingIEView* pTab, CHtmlNode* pNode)
    {
        ASSERT_NE(pNode, nullptr);
        CHtmlWnd& wnd = pTab->GetBrowser();
        RECT rc = wnd.GetLayout()->BoundsOf(pNode);
        // The layout's box does not include scrolling: a box from 500 to 520 with the page
        // scrolled by 400 is clicked at 110. The node must already be scrolled into view.
        POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2 - wnd.GetScrollY()};
        ClickAt(wnd.m_hWnd, pt);
    }

    // Modifiers go down before the key and up after it in reverse order; with both, six events are
    // sent in one call, so that no other input comes between them.
    void Key(WORD vk, bool bControl = false, bool bShift = false)
    {
        std::vector<INPUT> in;
        auto add = [&](WORD k, DWORD flags) {
            INPUT i = {};
            i.type = INPUT_KEYBOARD;
            i.ki.wVk = k;
            i.ki.dwFlags = flags;
            in.push_back(i);
        };
        if (bControl)
            add(VK_CONTROL, 0);
        if (bShift)
            add(VK_SHIFT, 0);
        add(vk, 0);
        add(vk, KEYEVENTF_KEYUP);
        if (bShift)
            add(VK_SHIFT, KEYEVENTF_KEYUP);
        if (bControl)
            add(VK_CONTROL, KEYEVENTF_KEYUP);
        ::SendInput((UINT)in.size(), in.data(), sizeof(INPUT));
        ASSERT_TRUE(InputDone());
    }

    // A page with one link to the address.
    std::string LinkPage(const std::string& strPath, const std::string& strHref, const std::string& strTarget = "")
    {
        // The address goes into the attribute as it is, so the caller escapes quotes and
        // ampersands. An empty target leaves the attribute out.
        server.AddPage(strPath, "200 OK", "text/html",
                       "<html><head><title>links</title></head><body><p><a href=\"" + strHref + "\"" +
                           (strTarget.empty() ? "" : " target=\"" + strTarget + "\"") +
                           ">follow this link</a></p></body></html>");
        return server.Url(strPath.c_str());
    }
};
