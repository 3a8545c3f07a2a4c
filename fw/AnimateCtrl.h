// CAnimateCtrl: the animation common control (silent AVI clips).
#pragma once
#include "fw/Wnd.h"
#include <commctrl.h>

class CAnimateCtrl : public CWnd
{
    DECLARE_DYNAMIC(CAnimateCtrl)
public:
    CAnimateCtrl() {}
    virtual ~CAnimateCtrl();

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // A file name, or an "AVI" resource of the resource module.
    BOOL Open(LPCTSTR lpszFileName);
    BOOL Open(UINT nID);
    // nRep -1 repeats for ever; nTo -1 is the last frame.
    BOOL Play(UINT nFrom, UINT nTo, UINT nRep)
    {
        return (BOOL)::SendMessage(m_hWnd, ACM_PLAY, nRep, MAKELPARAM(nFrom, nTo));
    }
    BOOL Stop() { return (BOOL)::SendMessage(m_hWnd, ACM_STOP, 0, 0); }
    BOOL Close() { return (BOOL)::SendMessage(m_hWnd, ACM_OPEN, 0, 0); }
    BOOL Seek(UINT nTo) { return (BOOL)::SendMessage(m_hWnd, ACM_PLAY, 1, MAKELPARAM(nTo, nTo)); }
};
