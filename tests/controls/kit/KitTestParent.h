// A visible top-level window holding the controls under test; it records
// what they report.
#pragma once
#include "controls/ControlsTest.h"
#include "base/RegisteredMessages.h"

#include <string>
#include <vector>

// Turns messages from the controls under test into records that stay readable after the sender has
// returned. The window procedure catches the two report messages, copies out what their pointers
// refer to while these are still valid, and appends a record; tests then pick records by message
// and clear the list between steps. It also answers for edit colours when a brush is set.
struct KitReport
{
    UINT nMessage;
    WPARAM wParam;
    LPARAM lParam;
    int nItem;         // of an LVITEM
    int nImage;        // of an LVITEM
    std::string strText;   // of a CString*
    POINT pt;          // of a POINT*
};

class CKitParent : public CWnd
{
public:
    BOOL CreateParent()
    {
        LPCTSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
        return CreateEx(0, lpszClass, "控件测试", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN, 60, 60,
                        500, 360, NULL, NULL);
    }

    std::vector<KitReport> m_reports;
    // Borrowed from the test, which must keep the brush alive while the edit paints.
    HBRUSH m_hbrEdit = NULL;
    // how the next WM_LIST_NOTIFY lParam is read
    bool m_bTextReports = false;

    // Returns copies in order of arrival, so a result stays valid after m_reports is cleared.
    std::vector<KitReport> Of(UINT nMessage) const
    {
        std::vector<KitReport> v;
        for (const KitReport& r : m_reports)
            if (r.nMessage == nMessage)
                v.push_back(r);
        return v;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The registered number is 0 if registration failed, and 0 is also WM_NULL; the second
        // test keeps such messages from being recorded.
        if (message == WM_USER + 10 || (message == g_nMsgCompileDragData && message != 0))
        {
            KitReport r = {message, wParam, lParam, -1, -1, std::string(), {0, 0}};
            if (message == g_nMsgCompileDragData)
            {
                // With 0 or 1 in wParam, lParam points to a POINT; other values, such as a window
                // pointer or a mouse message number, come with an LVITEM.
                if (wParam == 0 || wParam == 1)
                    r.pt = *(POINT*)lParam;
                else
                {
                    r.nItem = ((LVITEM*)lParam)->iItem;
                    r.nImage = ((LVITEM*)lParam)->iImage;
                }
            }
            else if (m_bTextReports && lParam != 0)
            {
                // Reached only when the test has set the flag, because other kinds put plain
                // numbers in lParam and reading those as a CString pointer would crash.
                r.strText = (LPCSTR) * (CString*)lParam;
            }
            m_reports.push_back(r);
            return 0;
        }
        if (message == WM_CTLCOLOREDIT && m_hbrEdit != NULL)
        {
            // the parent's own answer, after the child's reflected one
            LRESULT lResult = 0;
            // The child gets the first say through reflection; the brush is the answer only when
            // the child gives none.
            if (CWnd::ReflectLastMsg((HWND)lParam, &lResult))
                return lResult;
            return (LRESULT)m_hbrEdit;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};
