/*
 * Turns an array of item descriptions into one tab-separated text and sends it to another window,
 * and supplies the two messages that ask for it. Registering a message by name gives the same
 * number to every program in the session, so asker and answerer need share just the string.
 */
#include "uilib/theme/UxDescribeItems.h"

namespace {

// Tabs and line ends would break the line's fields.
CString Field(const CString& strText)
{
    CString str = strText;
    str.Replace('\t', ' ');
    str.Replace('\n', ' ');
    str.Replace('\r', ' ');
    return str;
}

} // namespace

UINT UxDescribePopupItemsMessage()
{
    static const UINT s_nMessage = ::RegisterWindowMessageA("CUxPopupMenuWnd::g_nMsgDescribeItems");
    return s_nMessage;
}

UINT UxDescribeBarButtonsMessage()
{
    static const UINT s_nMessage = ::RegisterWindowMessageA("CUxToolControlBar::g_nMsgDescribeButtons");
    return s_nMessage;
}

LRESULT UxSendDescribedItems(HWND hFrom, HWND hReceiver, const CArray<UxDescribedItem, const UxDescribedItem&>& items)
{
    CString strAll;
    for (INT_PTR i = 0; i < items.GetSize(); i++)
    {
        const UxDescribedItem& item = items[i];
        CString strLine;
        // The flags are written unfiltered, unlike the two texts, so they must not contain a tab
        // or line end.
        strLine.Format("%d\t%s\t%s\t%s\t%ld,%ld,%ld,%ld\t%lx\n", item.nCmdID, (LPCSTR)item.strFlags,
                       (LPCSTR)Field(item.strText), (LPCSTR)Field(item.strAccel), item.rcScreen.left,
                       item.rcScreen.top, item.rcScreen.right, item.rcScreen.bottom,
                       (unsigned long)(ULONG_PTR)item.hChild);
        strAll += strLine;
    }
    if (hReceiver != NULL && ::IsWindow(hReceiver))
    {
        COPYDATASTRUCT data;
        data.dwData = UX_DESCRIBED_ITEMS;
        // The terminating zero is not counted, so a receiver must go by cbData.
        data.cbData = (DWORD)strAll.GetLength();
        data.lpData = (void*)(LPCSTR)strAll;
        ::SendMessageA(hReceiver, WM_COPYDATA, (WPARAM)hFrom, (LPARAM)&data);
    }
    return (LRESULT)items.GetSize();
}
