// A host window with the editor and its toolbar above it, as the
// information dialogs place them: the host hands the toolbar's commands
// (33372-33402) and the editor's notifications (867) to the toolbar.
// Helpers send real keys and clicks and answer the modal windows the
// commands open (menus, prompts, messages) from a second thread, as a user.
#pragma once
#include "info/editor/HtmlEditor.h"
#include "info/editor/HyperToolBar.h"
#include "support/RealClick.h"
#include "support/Waits.h"
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace editortest {

class CToolbarHost : public CWnd
{
public:
    CHyperToolBar* m_pToolBar = nullptr;
    std::vector<WPARAM> m_codes;

    bool Has(WPARAM nCode) const
    {
        for (WPARAM n : m_codes)
            if (n == nCode)
                return true;
        return false;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CHtmlEditor::WM_EDITOR_NOTIFY)
            m_codes.push_back(wParam);
        if (m_pToolBar != nullptr && m_pToolBar->RelayOwnerMessage(message, wParam))
            return 0;
        if (message == CHtmlEditor::WM_EDITOR_NOTIFY)
            return 0;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

inline void SendKeys(const std::vector<WORD>& keys, bool bCtrl = false, bool bShift = false)
{
    std::vector<INPUT> in;
    auto Add = [&](WORD vk, bool bUp) {
        INPUT i = {};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = vk;
        i.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
        in.push_back(i);
    };
    if (bCtrl)
        Add(VK_CONTROL, false);
    if (bShift)
        Add(VK_SHIFT, false);
    for (WORD vk : keys)
    {
        Add(vk, false);
        Add(vk, true);
    }
    if (bShift)
        Add(VK_SHIFT, true);
    if (bCtrl)
        Add(VK_CONTROL, true);
    ::SendInput((UINT)in.size(), in.data(), sizeof(INPUT));
}

// The visible popup menu of the process, or NULL.
inline HWND FindMenuWindow()
{
    HWND hMenu = ::FindWindowA("#32768", NULL);
    return hMenu != NULL && ::IsWindowVisible(hMenu) ? hMenu : NULL;
}

// A second thread that waits for a window and acts on it as a user; the
// test pumps its own messages meanwhile (the window runs a modal loop).
class CUser
{
public:
    explicit CUser(std::function<void()> act) : m_thread(std::move(act)) {}
    ~CUser()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    void Join() { m_thread.join(); }

private:
    std::thread m_thread;
};

// Answers the next popup menu with keys (for example Down, Down, Return),
// sent once when the menu's loop has gone idle: it has then taken the
// keyboard and what came before, and the keys land on the menu as shown.
// The watch is made on the menu's thread before the menu opens.
inline void AnswerMenu(const std::vector<WORD>& keys, bool& bShown, const testsupport::MenuIdleWatch& idle)
{
    HWND hMenu = NULL;
    bShown = testsupport::WaitFor([&] { return (hMenu = FindMenuWindow()) != NULL && idle.Idles() > 0; },
                                  "the popup menu shown and its loop idle");
    if (!bShown)
        return;
    SendKeys(keys);
    testsupport::WaitFor([&] { return FindMenuWindow() == NULL; }, "the popup menu closed");
}

struct OwnedDialogSearch
{
    DWORD dwProcess;
    const char* pszTitle;
    HWND hFound;
};

inline BOOL CALLBACK FindDialogOfProcess(HWND hWnd, LPARAM lParam)
{
    OwnedDialogSearch& f = *(OwnedDialogSearch*)lParam;
    char szClass[16] = {}, szTitle[128] = {};
    ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    ::GetWindowTextA(hWnd, szTitle, sizeof(szTitle));
    DWORD dwProcess = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcess);
    if (strcmp(szClass, "#32770") == 0 && dwProcess == f.dwProcess && ::IsWindowVisible(hWnd) &&
        (f.pszTitle == nullptr || strcmp(szTitle, f.pszTitle) == 0))
        f.hFound = hWnd;
    return f.hFound == NULL;
}

// A visible dialog of this process (with the title when given), or NULL.
inline HWND FindDialog(const char* pszTitle)
{
    OwnedDialogSearch find = {::GetCurrentProcessId(), pszTitle, NULL};
    ::EnumWindows(FindDialogOfProcess, (LPARAM)&find);
    return find.hFound;
}

inline BOOL CALLBACK KeepStaticText(HWND hChild, LPARAM lParam)
{
    char szClass[16] = {}, sz[512] = {};
    ::GetClassNameA(hChild, szClass, sizeof(szClass));
    ::GetWindowTextA(hChild, sz, sizeof(sz));
    if (_stricmp(szClass, "Static") == 0 && sz[0] != 0)
        *(std::string*)lParam = sz;
    return TRUE;
}

// Waits for a dialog, reads its text, optionally types into its edit
// and closes it with Return (or Escape).
inline void AnswerDialog(const char* pszTitle, std::string& strText, bool& bShown, const char* pszType = nullptr,
                         bool bCancel = false)
{
    HWND hDlg = NULL;
    bShown = testsupport::WaitFor([&] { return (hDlg = FindDialog(pszTitle)) != NULL; },
                                  std::string("the dialog ") + (pszTitle != nullptr ? pszTitle : ""));
    if (!bShown)
        return;
    ::EnumChildWindows(hDlg, KeepStaticText, (LPARAM)&strText);
    ::SetForegroundWindow(hDlg);
    testsupport::WaitFor([&] { return ::GetForegroundWindow() == hDlg; }, "the dialog in front");
    if (pszType != nullptr)
    {
        HWND hEdit = ::FindWindowExA(hDlg, NULL, "Edit", NULL);
        ::SendMessageA(hEdit, WM_SETTEXT, 0, (LPARAM)"");
        ::SetFocus(hEdit);
        for (const char* p = pszType; *p != 0; ++p)
            ::SendMessageA(hEdit, WM_CHAR, (WPARAM)(unsigned char)*p, 0);
    }
    SendKeys({(WORD)(bCancel ? VK_ESCAPE : VK_RETURN)});
    testsupport::WaitFor([&] { return !::IsWindow(hDlg) || !::IsWindowVisible(hDlg); }, "the dialog closed");
}

// The fixture's parts: host, placeholder, editor and toolbar, set up as
// the information dialogs do.
class ToolbarFixture : public testing::Test
{
protected:
    CToolbarHost host;
    CWnd placeholder;
    CHtmlEditor editor;
    CHyperToolBar toolbar;
    CFont font;

    void SetUp() override
    {
        LPCTSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
        ASSERT_TRUE(host.CreateEx(0, lpszClass, "toolbar host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 30, 900, 420,
                                  NULL, NULL));
        ASSERT_TRUE(placeholder.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, CRect(4, 34, 880, 370), &host, 1001));
        ASSERT_TRUE(editor.CreateEditor(&placeholder, &host, &host, FALSE, TRUE, TRUE));
        ASSERT_TRUE(toolbar.CreateEx(&host, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS,
                                     CRect(0, 0, 0, 0), CHyperToolBar::BAR_ID));
        ASSERT_TRUE(toolbar.SetupForEditor(CHyperToolBar::BITMAP_ID, &editor, &host, TRUE));
        font.CreatePointFont(90, "宋体");
        toolbar.SetToolbarFont(&font);
        const CSize size = toolbar.GetLayoutSize();
        toolbar.SetWindowPos(NULL, 2, 2, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        host.m_pToolBar = &toolbar;
    }
    void TearDown() override
    {
        host.m_pToolBar = nullptr;
        if (toolbar.m_hWnd != NULL)
            toolbar.DestroyWindow();
        if (editor.m_hWnd != NULL)
            editor.DestroyWindow();
        host.DestroyWindow();
    }
    std::string Html()
    {
        CString strHtml;
        editor.GetHtml(strHtml);
        return (LPCSTR)strHtml;
    }
    // The body's HTML, from its start tag's end to its end tag.
    std::string Body()
    {
        const std::string html = Html();
        const size_t nBody = html.find("<BODY");
        const size_t nStart = html.find('>', nBody);
        const size_t nEnd = html.rfind("</BODY>");
        return nBody == std::string::npos || nEnd == std::string::npos ? html : html.substr(nStart + 1, nEnd - nStart - 1);
    }
    ::testing::AssertionResult WaitReady()
    {
        return testsupport::PumpUntil(
            [&] { return host.Has(CHtmlEditor::NOTIFY_READY) && host.Has(CHtmlEditor::NOTIFY_DOCUMENT_READY); },
            "the editor's notifications 5000 and 5004");
    }
    // Loads an item and waits until it is filtered and the toolbar's look applied.
    ::testing::AssertionResult Load(const char* pszHtml)
    {
        host.m_codes.clear();
        editor.SetHtml(pszHtml);
        return testsupport::PumpUntil([&] { return host.Has(CHtmlEditor::NOTIFY_DOCUMENT_READY); },
                                      "the loaded document");
    }
    ::testing::AssertionResult ClickButton(UINT nCommand)
    {
        ::SetForegroundWindow(host.m_hWnd);
        const int nIndex = toolbar.CommandToIndex(nCommand);
        return testsupport::ClickWhenReady(toolbar.m_hWnd, [&](POINT& pt) {
            CRect rc;
            toolbar.GetItemRect(nIndex, &rc);
            toolbar.ClientToScreen(&rc);
            pt = testsupport::Centre(rc);
            return toolbar.GetToolBarCtrl().IsButtonEnabled((int)nCommand) != FALSE;
        }, "toolbar button " + std::to_string(nCommand));
    }
    // A real click on the editor's text at the character.
    ::testing::AssertionResult ClickAtChar(LONG nChar)
    {
        ::SetForegroundWindow(host.m_hWnd);
        return testsupport::ClickWhenReady(editor.m_hWnd, [&](POINT& pt) {
            POINTL ptl = {};
            editor.SendMessage(EM_POSFROMCHAR, (WPARAM)&ptl, nChar);
            pt.x = ptl.x + 1;
            pt.y = ptl.y + 5;
            ::ClientToScreen(editor.m_hWnd, &pt);
            return true;
        }, "character " + std::to_string(nChar) + " of the editor");
    }
    // The caret put at the character as a user does: a click into the
    // editor, Ctrl+Home, then Right; with Shift+Right over the characters
    // up to nEnd when it is further.
    ::testing::AssertionResult SelectChars(LONG nStart, LONG nEnd)
    {
        ::testing::AssertionResult clicked = ClickAtChar(0);
        if (!clicked)
            return clicked;
        if (!testsupport::PumpUntil([&] { return ::GetFocus() == editor.m_hWnd; }, "the focus in the editor"))
            return ::testing::AssertionFailure() << "the editor did not get the focus";
        std::vector<INPUT> in;
        auto Add = [&](WORD vk, bool bUp) {
            INPUT i = {};
            i.type = INPUT_KEYBOARD;
            i.ki.wVk = vk;
            i.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
            in.push_back(i);
        };
        auto Press = [&](WORD vk) {
            Add(vk, false);
            Add(vk, true);
        };
        Add(VK_CONTROL, false);
        Press(VK_HOME);
        Add(VK_CONTROL, true);
        for (LONG i = 0; i < nStart; ++i)
            Press(VK_RIGHT);
        if (nEnd > nStart)
        {
            Add(VK_SHIFT, false);
            for (LONG i = nStart; i < nEnd; ++i)
                Press(VK_RIGHT);
            Add(VK_SHIFT, true);
        }
        ::SendInput((UINT)in.size(), in.data(), sizeof(INPUT));
        LONG a = 0, b = 0;
        ::testing::AssertionResult placed = testsupport::PumpUntil([&] {
            editor.GetSelection(a, b);
            return a == nStart && b == nEnd;
        }, "the selection " + std::to_string(nStart) + "-" + std::to_string(nEnd));
        if (!placed)
            placed << " (the selection is " << a << "-" << b << ")";
        return placed;
    }
    ::testing::AssertionResult PlaceCaret(LONG nAt) { return SelectChars(nAt, nAt); }
};

} // namespace editortest
