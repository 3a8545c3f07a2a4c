// CPimSystemTray: a notification-area icon with its own hidden message
// window. A click on the icon brings the thread's main window forward.
#pragma once
#include "fw/afxwin.h"
#include <shellapi.h>

class CPimSystemTray : public CWnd
{
    DECLARE_DYNAMIC(CPimSystemTray)
public:
    CPimSystemTray();
    virtual ~CPimSystemTray();

    BOOL Create(CWnd* pNotifyWnd, UINT uCallbackMessage, LPCTSTR lpszTip, HICON hIcon, UINT uID);
    // No notification window; callback message WM_USER + 289.
    BOOL Create(LPCTSTR lpszTip, HICON hIcon, UINT uID);

    void RemoveIcon();
    BOOL SetIcon(HICON hIcon);
    BOOL SetIcon(UINT nIDResource);
    HICON GetIcon() const;
    // The tip is cut to 127 bytes between characters.
    BOOL SetTooltipText(LPCTSTR lpszTip);
    CString GetTooltipText() const;
    BOOL SetNotificationWnd(CWnd* pNotifyWnd);
    CWnd* GetNotificationWnd() const;
    BOOL SetMenuDefaultItem(UINT nItem, BOOL bByPos);
    void GetMenuDefaultItem(UINT& nItem, BOOL& bByPos) const
    {
        nItem = m_nDefaultMenuItem;
        bByPos = m_bDefaultByPos;
    }
    BOOL IsEnabled() const { return m_bEnabled; }

    virtual LRESULT OnTrayNotification(WPARAM uID, LPARAM lEvent);

public:
    BOOL m_bEnabled;
    NOTIFYICONDATAA m_nid;
    UINT m_nDefaultMenuItem;
    BOOL m_bDefaultByPos;
    CWnd* m_pTargetWnd;

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
};
