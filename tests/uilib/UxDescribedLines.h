// A window of the test that takes what a library menu or toolbar describes
// (UxDescribeItems.h), and the lines cut into their fields.
#pragma once
#include <windows.h>
#include "uilib/theme/UxDescribeItems.h"
#include <sstream>
#include <string>
#include <vector>

class UxDescribedLines
{
public:
    UxDescribedLines()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ReceiverProc;
        wc.hInstance = ::GetModuleHandleA(NULL);
        wc.lpszClassName = "UxDescribedLines";
        ::RegisterClassA(&wc);
        m_hWnd = ::CreateWindowExA(0, "UxDescribedLines", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
    }
    ~UxDescribedLines() { ::DestroyWindow(m_hWnd); }
    HWND Window() const { return m_hWnd; }

    // Sends the describe message to the window; its answer.
    LRESULT Ask(HWND hWnd, UINT nMessage)
    {
        s_strText.clear();
        s_nKind = 0;
        return ::SendMessageA(hWnd, nMessage, (WPARAM)m_hWnd, 0);
    }
    static const std::string& Text() { return s_strText; }
    static ULONG_PTR Kind() { return s_nKind; }
    // The lines of the last answer, each cut at its tabs.
    static std::vector<std::vector<std::string>> Lines()
    {
        std::vector<std::vector<std::string>> lines;
        std::istringstream in(s_strText);
        std::string strLine;
        while (std::getline(in, strLine))
        {
            std::vector<std::string> fields;
            size_t nStart = 0;
            for (size_t nTab; (nTab = strLine.find('\t', nStart)) != std::string::npos; nStart = nTab + 1)
                fields.push_back(strLine.substr(nStart, nTab - nStart));
            fields.push_back(strLine.substr(nStart));
            lines.push_back(fields);
        }
        return lines;
    }

private:
    static LRESULT CALLBACK ReceiverProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
    {
        if (nMsg == WM_COPYDATA)
        {
            const COPYDATASTRUCT* pData = (const COPYDATASTRUCT*)lParam;
            s_nKind = pData->dwData;
            s_strText.assign((const char*)pData->lpData, pData->cbData);
            return TRUE;
        }
        return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
    }
    HWND m_hWnd = NULL;
    static inline std::string s_strText;
    static inline ULONG_PTR s_nKind = 0;
};
