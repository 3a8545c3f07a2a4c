// CHtmlEvents: what the host of a page window hears from it, under the
// names and in the shape of the browser control's events. Every handler
// does nothing unless the host overrides it.
#pragma once
#include "fw/afxwin.h"
#include "fw/ByteArray.h"
#include <oaidl.h>

class CHtmlEvents
{
public:
    virtual ~CHtmlEvents() {}
    // Before a navigation; *pbCancel = TRUE stops it and the page stays.
    virtual void OnBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName,
                                   CByteArray& baPostedData, LPCTSTR lpszHeaders, BOOL* pbCancel) {}
    virtual void OnNavigateComplete2(LPCTSTR strURL) {}
    virtual void OnDocumentComplete(LPCTSTR lpszURL) {}
    // dwError: an HTTP status, or 0x800C0002 (bad address), 0x800C0004
    // (cannot connect), 0x800C0005 (no such server), 0x800C0006 (no such
    // file); *pbCancel = TRUE keeps the page that was shown.
    virtual void OnNavigateError(LPCTSTR lpszURL, LPCTSTR lpszFrame, DWORD dwError, BOOL* pbCancel) {}
    virtual void OnTitleChange(LPCTSTR lpszText) {}
    virtual void OnStatusTextChange(LPCTSTR lpszText) {}
    // nCommand 1 (forward) or 2 (back).
    virtual void OnCommandStateChange(long nCommand, BOOL bEnable) {}
    // A link or form with a target of its own: *ppDisp may receive the
    // application of another page window (CHtmlWnd::GetApplication) to
    // open the page there; left empty, the page opens in this window.
    virtual void OnNewWindow2(LPDISPATCH* ppDisp, BOOL* Cancel) {}
    // The page's context menu is asked for at the screen point (dwID 0 for
    // the page, 5 for a link): S_OK when the host has handled it (its own
    // menu or none), S_FALSE for the page window's own menu.
    virtual HRESULT OnShowContextMenu(DWORD dwID, LPPOINT ppt, LPUNKNOWN pcmdtReserved, LPDISPATCH pdispReserved)
    {
        return S_FALSE;
    }
    virtual void OnDownloadBegin() {}
    virtual void OnDownloadComplete() {}
};
