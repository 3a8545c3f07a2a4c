/*
 * Asks a window to describe its menu or toolbar items and turns the tab-separated text it sends
 * back into MenuItem records. Ask sends a registered message carrying the handle of a hidden
 * receiver window, ReceiverProc stores the WM_COPYDATA reply in s_strReceived, and Ask parses it
 * line by line. Popup and Bar differ only in the message they send, and OpenPopups queries window
 * after window to order the open menus. All readers share that one unlocked buffer, so queries
 * must not overlap.
 */
#include "road/menus/MenuReader.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace menuroad {

namespace {

const ULONG_PTR DESCRIBED_ITEMS = 0x55584449;
std::string s_strReceived;

LRESULT CALLBACK ReceiverProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_COPYDATA)
    {
        const COPYDATASTRUCT* pData = (const COPYDATASTRUCT*)lParam;
        // The sender's block is valid only while this message is handled, so the bytes are copied,
        // by length and without needing a terminator.
        if (pData->dwData == DESCRIBED_ITEMS)
            s_strReceived.assign((const char*)pData->lpData, pData->cbData);
        return TRUE;
    }
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

UINT PopupMessage()
{
    // The same string yields the same message number in every process of the session, so it must
    // match the answering program's exactly.
    static const UINT s_nMessage = RegisterWindowMessageA("CUxPopupMenuWnd::g_nMsgDescribeItems");
    return s_nMessage;
}

UINT BarMessage()
{
    static const UINT s_nMessage = RegisterWindowMessageA("CUxToolControlBar::g_nMsgDescribeButtons");
    return s_nMessage;
}

std::vector<std::string> Fields(const std::string& strLine)
{
    std::vector<std::string> fields;
    size_t nStart = 0;
    // Empty fields are kept, so positions stay fixed: "a", two tabs and "b" give three fields.
    for (size_t nTab; (nTab = strLine.find('\t', nStart)) != std::string::npos; nStart = nTab + 1)
        fields.push_back(strLine.substr(nStart, nTab - nStart));
    fields.push_back(strLine.substr(nStart));
    return fields;
}

struct WindowSearch
{
    DWORD dwProcessId;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectShown(HWND hWnd, LPARAM lParam)
{
    WindowSearch* pSearch = (WindowSearch*)lParam;
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    if (dwPid == pSearch->dwProcessId && IsWindowVisible(hWnd))
        pSearch->found.push_back(hWnd);
    return TRUE;
}

} // namespace

std::vector<HWND> ShownWindows(DWORD dwProcessId)
{
    WindowSearch search = {dwProcessId, {}};
    EnumWindows(CollectShown, (LPARAM)&search);
    return search.found;
}

std::string Utf8(const std::string& strGbk)
{
    if (strGbk.empty())
        return strGbk;
    // A GBK text never has more UTF-16 units than bytes, and each unit needs at most three UTF-8
    // bytes, so both buffers suffice. A failed conversion ends as an empty string.
    std::wstring wide(strGbk.size() + 1, L'\0');
    const int nWide = MultiByteToWideChar(936, 0, strGbk.data(), (int)strGbk.size(), &wide[0], (int)wide.size());
    std::string out((size_t)nWide * 4 + 1, '\0');
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), nWide, &out[0], (int)out.size(), NULL, NULL);
    out.resize(n > 0 ? (size_t)n : 0);
    return out;
}

std::string MenuItem::Label() const
{
    std::string str;
    for (size_t i = 0; i < strText.size(); i++)
    {
        // "(&X)" and a lone "&" mark the mnemonic.
        if (strText[i] == '&' && i + 1 < strText.size())
        {
            // For "Open(&O)" the "(" is already in str, so it is popped; i then lands on ")",
            // which the loop steps over, leaving "Open". "&File" loses just the mark.
            if (i > 0 && strText[i - 1] == '(' && i + 2 < strText.size() && strText[i + 2] == ')')
            {
                str.pop_back();
                i += 2;
                continue;
            }
            continue;
        }
        str += strText[i];
    }
    return str;
}

MenuReader::MenuReader()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ReceiverProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "MenuRoadReceiver";
    RegisterClassA(&wc);
    m_hReceiver = CreateWindowExA(0, "MenuRoadReceiver", "", WS_POPUP, 0, 0, 1, 1, NULL, NULL, wc.hInstance, NULL);
}

MenuReader::~MenuReader()
{
    if (m_hReceiver != NULL)
        DestroyWindow(m_hReceiver);
}

std::vector<MenuItem> MenuReader::Ask(HWND hWnd, UINT nMessage)
{
    std::vector<MenuItem> items;
    // Without this, a window that sends no text could be credited with the previous answer.
    s_strReceived.clear();
    DWORD_PTR dwCount = 0;
    // The answer comes as a message to this thread's window while it waits.
    if (hWnd == NULL || !SendMessageTimeoutA(hWnd, nMessage, (WPARAM)m_hReceiver, 0, SMTO_NORMAL, 10000, &dwCount) ||
        dwCount == 0)
        return items;
    std::istringstream in(s_strReceived);
    std::string strLine;
    while (std::getline(in, strLine))
    {
        const std::vector<std::string> fields = Fields(strLine);
        // A line that doesn't split into exactly six fields is dropped, which keeps the indexing
        // below in range.
        if (fields.size() != 6)
            continue;
        MenuItem item;
        item.nId = atoi(fields[0].c_str());
        item.strFlags = fields[1];
        item.strText = fields[2];
        item.strAccel = fields[3];
        sscanf(fields[4].c_str(), "%ld,%ld,%ld,%ld", &item.rc.left, &item.rc.top, &item.rc.right, &item.rc.bottom);
        item.hChild = (HWND)(ULONG_PTR)strtoul(fields[5].c_str(), NULL, 16);
        items.push_back(item);
    }
    return items;
}

std::vector<MenuItem> MenuReader::Popup(HWND hPopup)
{
    return Ask(hPopup, PopupMessage());
}

std::vector<MenuItem> MenuReader::Bar(HWND hBar)
{
    return Ask(hBar, BarMessage());
}

std::vector<HWND> MenuReader::OpenPopups(DWORD dwProcessId)
{
    // The menus among the popups, with the sub-menus each has open.
    std::vector<HWND> menus;
    std::vector<HWND> children;
    for (HWND hWnd : ShownWindows(dwProcessId))
    {
        // Cheap filter first: each query may wait up to ten seconds.
        if ((GetWindowLongA(hWnd, GWL_STYLE) & WS_POPUP) == 0)
            continue;
        const std::vector<MenuItem> items = Popup(hWnd);
        if (items.empty())
            continue;
        menus.push_back(hWnd);
        for (const MenuItem& item : items)
            if (item.hChild != NULL)
                children.push_back(item.hChild);
    }
    std::vector<HWND> chain;
    // The root is the menu no other one names as its child. If A has B open, children holds B and
    // chain starts as A alone.
    for (HWND hWnd : menus)
        if (std::find(children.begin(), children.end(), hWnd) == children.end())
            chain.push_back(hWnd);
    if (chain.size() != 1)
        return chain;   // none, or menus that are not one chain
    for (;;)
    {
        HWND hNext = NULL;
        for (const MenuItem& item : Popup(chain.back()))
            if (item.hChild != NULL)
                hNext = item.hChild;
        // Ends at a menu with nothing open, or at a handle already in the chain, which would
        // otherwise loop forever.
        if (hNext == NULL || std::find(chain.begin(), chain.end(), hNext) != chain.end())
            break;
        chain.push_back(hNext);
    }
    return chain;
}

} // namespace menuroad
