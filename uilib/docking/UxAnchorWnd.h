// CUxAnchorWnd<TBase>: the anchor layer of the resizable dialog, page and
// sheet: child controls anchored by percentages of the client size follow
// every resize, and the window keeps a minimum (by default the size of its
// first WM_SIZE) and optionally a maximum tracking size.
#pragma once
#include "uilib/docking/UxGripWnd.h"
#include <map>
#include <vector>

// Anchor points in percent of the client width and height.
const CSize AnchorNone(-1, -1);
const CSize AnchorLeftTop(0, 0);
const CSize AnchorRightTop(100, 0);
const CSize AnchorLeftBottom(0, 100);
const CSize AnchorRightBottom(100, 100);

// One anchored child: the two percentage points and their pixel offsets.
struct UxAnchorRecord
{
    // An edge lies at client size * percent / 100 + offset. A right edge at 290 in a client 300
    // wide, anchored at 100, has offset 290 - 300 = -10; at width 500 it goes to 500 - 10 = 490.
    int nLeftTopX, nLeftTopY;
    int nLeftTopOffsetX, nLeftTopOffsetY;
    int nRightBottomX, nRightBottomY;
    int nRightBottomOffsetX, nRightBottomOffsetY;
};

// Anchor-layer flags.
enum { UXANCHOR_INIT = 0x01, UXANCHOR_MAX_TRACK = 0x02, UXANCHOR_MIN_TRACK = 0x04, UXANCHOR_MAXIMIZED = 0x08 };

// WindowProc drives the layer: the first WM_SIZE takes the minimum size and sets UXANCHOR_INIT,
// and later size changes go to ArrangeLayout. The children are held by window handle only and are
// not owned.
template <class TBase>
class CUxAnchorWnd : public CUxGripWnd<TBase>
{
public:
    using CUxGripWnd<TBase>::CUxGripWnd;

    // Offsets are measured from where the child stands now in the present client area, so put the
    // child in place before the call. A second call for the same child replaces its record.
    virtual bool AddAnchor(HWND hChild, CSize sizeLeftTop, CSize sizeRightBottom = AnchorNone)
    {
        HWND hWnd = this->GetSafeHwnd();
        if (sizeLeftTop == AnchorNone || hWnd == NULL || !::IsWindow(hChild) || !::IsChild(hWnd, hChild))
            return false;
        // With one point given both corners follow it, so the child moves but keeps its size.
        if (sizeRightBottom == AnchorNone)
            sizeRightBottom = sizeLeftTop;
        CRect rcClient, rcChild;
        this->GetClientRect(&rcClient);
        const int W = rcClient.Width(), H = rcClient.Height();
        ::GetWindowRect(hChild, &rcChild);
        this->ScreenToClient(&rcChild);
        UxAnchorRecord r;
        r.nLeftTopX = sizeLeftTop.cx;
        r.nLeftTopY = sizeLeftTop.cy;
        r.nLeftTopOffsetX = rcChild.left - (W * sizeLeftTop.cx) / 100;
        r.nLeftTopOffsetY = rcChild.top - (sizeLeftTop.cy * H) / 100;
        r.nRightBottomX = sizeRightBottom.cx;
        r.nRightBottomY = sizeRightBottom.cy;
        r.nRightBottomOffsetX = rcChild.right - (sizeRightBottom.cx * W) / 100;
        r.nRightBottomOffsetY = rcChild.bottom - (H * sizeRightBottom.cy) / 100;
        m_anchors[hChild] = r;
        return true;
    }
    bool AddAnchor(UINT nID, CSize sizeLeftTop, CSize sizeRightBottom = AnchorNone)
    {
        if (sizeLeftTop == AnchorNone || this->GetSafeHwnd() == NULL)
            return false;
        HWND hChild = ::GetDlgItem(this->m_hWnd, (int)nID);
        return hChild != NULL && AddAnchor(hChild, sizeLeftTop, sizeRightBottom);
    }
    // A negative cx or cy stands for the current client size. Living children are placed from
    // their records, and records of destroyed windows are dropped at the end.
    virtual void ArrangeLayout(int cx, int cy)
    {
        if (this->GetSafeHwnd() == NULL)
            return;
        if (cx < 0 || cy < 0)
        {
            CRect rc;
            this->GetClientRect(&rc);
            cx = rc.Width();
            cy = rc.Height();
        }
        HDWP hDwp = ::BeginDeferWindowPos((int)m_anchors.size());
        std::vector<HWND> dead;
        for (const auto& kv : m_anchors)
        {
            HWND hChild = kv.first;
            const UxAnchorRecord& r = kv.second;
            if (!::IsWindow(hChild))
            {
                // Erasing here would invalidate the iterator of the running loop, so the handle is
                // kept for later.
                dead.push_back(hChild);
                continue;
            }
            const int left = ::MulDiv(cx, r.nLeftTopX, 100) + r.nLeftTopOffsetX;
            const int top = ::MulDiv(cy, r.nLeftTopY, 100) + r.nLeftTopOffsetY;
            const int right = ::MulDiv(cx, r.nRightBottomX, 100) + r.nRightBottomOffsetX;
            const int bottom = ::MulDiv(cy, r.nRightBottomY, 100) + r.nRightBottomOffsetY;
            const int w = right - left, h = bottom - top;
            // Children picked by the filter are moved and redrawn at once, outside the deferred
            // batch.
            if (CUxPaintManager::StandardChildFilter(NULL, this->m_hWnd, hChild, 0))
            {
                ::MoveWindow(hChild, left, top, w, h, TRUE);
                const RECT rc = {0, 0, w, h};
                ::RedrawWindow(hChild, &rc, NULL, 0xB8D);
            }
            else if (hDwp != NULL)
                hDwp = ::DeferWindowPos(hDwp, hChild, NULL, left, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
            else
                ::SetWindowPos(hChild, NULL, left, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        // Each DeferWindowPos may return another handle, so only the last one can end the batch.
        if (hDwp != NULL)
            ::EndDeferWindowPos(hDwp);
        for (HWND h : dead)
            m_anchors.erase(h);
    }
    // Call this after the first WM_SIZE, which stores the window's size over an earlier minimum.
    void SetMinTrackSize(const SIZE& size)
    {
        m_sizeMinTrack = size;
        m_nAnchorFlags |= UXANCHOR_MIN_TRACK;
    }
    void SetMaxTrackSize(const SIZE& size)
    {
        m_sizeMaxTrack = size;
        m_nAnchorFlags |= UXANCHOR_MAX_TRACK;
    }
    // The rectangle is split into position and size: (10, 20, 810, 620) gives position (10, 20)
    // and size 800 by 600.
    void SetMaximizedRect(const RECT& rc)
    {
        m_ptMaxPos = CPoint(rc.left, rc.top);
        m_sizeMaxSize = CSize(rc.right - rc.left, rc.bottom - rc.top);
        m_nAnchorFlags |= UXANCHOR_MAXIMIZED;
    }
    CSize GetMinTrackSize() const { return m_sizeMinTrack; }
    bool HasAnchor(HWND hChild) const { return m_anchors.find(hChild) != m_anchors.end(); }
    // The pointer leads into the map and is valid until ArrangeLayout drops the record of a
    // destroyed child or the window object goes.
    const UxAnchorRecord* GetAnchor(HWND hChild) const
    {
        auto it = m_anchors.find(hChild);
        return it != m_anchors.end() ? &it->second : NULL;
    }
    size_t GetAnchorCount() const { return m_anchors.size(); }

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_GETMINMAXINFO)
        {
            // Until the first WM_SIZE the stored minimum is not known, so the system's own limits
            // stay as they came.
            if ((m_nAnchorFlags & UXANCHOR_INIT) == 0)
                return 0;
            MINMAXINFO* p = (MINMAXINFO*)lParam;
            if (m_nAnchorFlags & UXANCHOR_MIN_TRACK)
                p->ptMinTrackSize = CPoint(m_sizeMinTrack.cx, m_sizeMinTrack.cy);
            if (m_nAnchorFlags & UXANCHOR_MAX_TRACK)
                p->ptMaxTrackSize = CPoint(m_sizeMaxTrack.cx, m_sizeMaxTrack.cy);
            if (m_nAnchorFlags & UXANCHOR_MAXIMIZED)
            {
                p->ptMaxPosition = m_ptMaxPos;
                p->ptMaxSize = CPoint(m_sizeMaxSize.cx, m_sizeMaxSize.cy);
            }
            return 0;
        }
        if (message == WM_SIZE)
        {
            const LRESULT r = CUxGripWnd<TBase>::WindowProc(message, wParam, lParam);
            if (m_nAnchorFlags & UXANCHOR_INIT)
            {
                // These two codes report that another window was restored or maximized, so this
                // layout stays.
                if (wParam != SIZE_MAXSHOW && wParam != SIZE_MAXHIDE)
                    ArrangeLayout(LOWORD(lParam), HIWORD(lParam));
            }
            else
            {
                // The whole window is measured, frame included, because ptMinTrackSize limits the
                // window and not its client area.
                CRect rc;
                this->GetWindowRect(&rc);
                m_sizeMinTrack = rc.Size();
                m_nAnchorFlags |= UXANCHOR_INIT;
                ArrangeLayout(-1, -1);
            }
            return r;
        }
        return CUxGripWnd<TBase>::WindowProc(message, wParam, lParam);
    }

    // Set from the start, so the first size becomes the minimum without a call to SetMinTrackSize.
    BYTE m_nAnchorFlags = UXANCHOR_MIN_TRACK;
    CSize m_sizeMinTrack = CSize(0, 0);
    CSize m_sizeMaxTrack = CSize(0, 0);
    CPoint m_ptMaxPos = CPoint(0, 0);
    CSize m_sizeMaxSize = CSize(0, 0);
    std::map<HWND, UxAnchorRecord> m_anchors;
};
