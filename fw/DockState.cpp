// CDockState.
#include "fw/DockState.h"
#include "fw/ControlBarInfo.h"
#include "fw/Archive.h"
#include "fw/WinApp.h"

// Keeps the saved layout of control bars as a list of CControlBarInfo records, which it owns, and
// moves it to and from an archive or the application's profile. The screen size is stored along
// with the records. On loading, SetScreenSize compares it with the present screen, and ScalePoint
// and ScaleRectPos then convert positions and limit them to m_rectClip. The size must therefore be
// set before the records load, as they receive a pointer to this state.
IMPLEMENT_SERIAL(CDockState, CObject, 0)

namespace {
const TCHAR szSummarySection[] = "%s-Summary";
const TCHAR szBars[] = "Bars";
const TCHAR szScreenCX[] = "ScreenCX";
const TCHAR szScreenCY[] = "ScreenCY";
} // namespace

CDockState::CDockState()
    : m_dwVersion(2), m_bScaling(FALSE)
{
    m_rectDevice.SetRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    m_sizeDevice = m_rectDevice.Size();

    // Points stay where a title bar can still be grabbed.
    int cxVirtual = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    int cyVirtual = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    // The virtual screen spans all monitors and may start at negative coordinates. If its size is
    // not reported, the primary screen is used.
    if (cxVirtual > 0 && cyVirtual > 0)
    {
        int x = ::GetSystemMetrics(SM_XVIRTUALSCREEN), y = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
        m_rectClip.SetRect(x, y, x + cxVirtual, y + cyVirtual);
    }
    else
        m_rectClip = m_rectDevice;
    // With a 1920 by 1080 screen at the origin, 32 pixel icons and a 23 pixel small caption, the
    // limits are 1888 and 1025.
    m_rectClip.right -= ::GetSystemMetrics(SM_CXICON);
    m_rectClip.bottom -= ::GetSystemMetrics(SM_CYICON) + ::GetSystemMetrics(SM_CYSMCAPTION);
}

CDockState::~CDockState()
{
    Clear();
}

// The array holds plain pointers and does not delete what they point to, so the records are
// deleted before it is emptied.
void CDockState::Clear()
{
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); i++)
        delete (CControlBarInfo*)m_arrBarInfo[i];
    m_arrBarInfo.RemoveAll();
}

void CDockState::SetScreenSize(CSize& size)
{
    m_sizeDevice = size;
    // A size that is not one (an older state, a missing entry) is no scale.
    m_bScaling = size.cx > 0 && size.cy > 0 && size != m_rectDevice.Size();
}

void CDockState::ScalePoint(CPoint& pt)
{
    if (m_bScaling)
    {
        // With a state saved at 1024 by 768 and a screen of 1920 by 1080, the point 512, 384
        // becomes 960, 540. Only the right and bottom limits are applied afterwards.
        pt.x = ::MulDiv(pt.x, m_rectDevice.Width(), m_sizeDevice.cx);
        pt.y = ::MulDiv(pt.y, m_rectDevice.Height(), m_sizeDevice.cy);
    }
    if (pt.x > m_rectClip.right)
        pt.x = m_rectClip.right;
    if (pt.y > m_rectClip.bottom)
        pt.y = m_rectClip.bottom;
}

void CDockState::ScaleRectPos(CRect& rect)
{
    if (m_bScaling)
    {
        // The offset is the scaled corner minus the old one, so the rectangle moves but keeps its
        // size: a left edge of 512 that scales to 960 gives an offset of 448.
        CPoint pt(::MulDiv(rect.left, m_rectDevice.Width(), m_sizeDevice.cx) - rect.left,
                  ::MulDiv(rect.top, m_rectDevice.Height(), m_sizeDevice.cy) - rect.top);
        rect.OffsetRect(pt);
    }
    CPoint pt(0, 0);
    if (rect.left > m_rectClip.right)
        pt.x = m_rectClip.right - rect.left;
    if (rect.top > m_rectClip.bottom)
        pt.y = m_rectClip.bottom - rect.top;
    if (pt.x != 0 || pt.y != 0)
        rect.OffsetRect(pt);
}

void CDockState::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << m_dwVersion;
        // The screen size is in the archive only from version 2 on, so reading has to make the
        // same test to stay in step with the data.
        if (m_dwVersion > 1)
        {
            // The screen the positions belong to: the current one.
            ar << (LONG)m_rectDevice.Width();
            ar << (LONG)m_rectDevice.Height();
        }
        ar << (WORD)m_arrBarInfo.GetSize();
        for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); i++)
            ((CControlBarInfo*)m_arrBarInfo[i])->Serialize(ar, this);
    }
    else
    {
        Clear();
        ar >> m_dwVersion;
        if (m_dwVersion > 1)
        {
            LONG cx, cy;
            ar >> cx >> cy;
            CSize size(cx, cy);
            SetScreenSize(size);
        }
        WORD nCount;
        ar >> nCount;
        for (WORD i = 0; i < nCount; i++)
        {
            CControlBarInfo* pInfo = new CControlBarInfo;
            // The record joins the array before it is read, so if the archive throws, Clear still
            // deletes it.
            m_arrBarInfo.Add(pInfo);
            pInfo->Serialize(ar, this);
        }
        // An older state that was read is stored in the current format next time, with the screen
        // size.
        m_dwVersion = 2;
    }
}

void CDockState::SaveState(LPCTSTR lpszProfileName)
{
    CWinApp* pApp = AfxGetApp();
    TCHAR szSection[256];
    wsprintf(szSection, szSummarySection, lpszProfileName);
    // A NULL entry name deletes the whole section, so no old values remain in it.
    pApp->WriteProfileString(szSection, NULL, NULL);

    int nIndex = 0;
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); i++)
    {
        CControlBarInfo* pInfo = (CControlBarInfo*)m_arrBarInfo[i];
        // The index advances only when a record was saved, so the numbers have no gaps and
        // LoadState can read from 0 up to the stored count.
        if (pInfo->SaveState(lpszProfileName, nIndex))
            nIndex++;
    }
    pApp->WriteProfileInt(szSection, szBars, nIndex);
    pApp->WriteProfileInt(szSection, szScreenCX, m_rectDevice.Width());
    pApp->WriteProfileInt(szSection, szScreenCY, m_rectDevice.Height());
}

void CDockState::LoadState(LPCTSTR lpszProfileName)
{
    Clear();
    CWinApp* pApp = AfxGetApp();
    TCHAR szSection[256];
    wsprintf(szSection, szSummarySection, lpszProfileName);
    int nBars = (int)pApp->GetProfileInt(szSection, szBars, 0);

    // Missing entries read as 0, which SetScreenSize takes as no scaling.
    CSize size((int)pApp->GetProfileInt(szSection, szScreenCX, 0),
               (int)pApp->GetProfileInt(szSection, szScreenCY, 0));
    SetScreenSize(size);

    // A negative count loads nothing, and a damaged large one stops at 65536 records.
    for (int i = 0; i < nBars && i < 0x10000; i++)
    {
        CControlBarInfo* pInfo = new CControlBarInfo;
        m_arrBarInfo.Add(pInfo);
        pInfo->LoadState(lpszProfileName, i, this);
    }
}
