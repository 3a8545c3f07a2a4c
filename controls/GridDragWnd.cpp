// The drag image window of grid columns.
#include "controls/GridDragWnd.h"
#include "controls/BufferDC.h"
#include "controls/GridDragSource.h"
#include "fw/PaintDC.h"

#include <algorithm>

// Window class name shared by the registration in the constructor and by CreateEx in Create.
const char* const CGridDragWnd::s_szClassName = "PIMDragWnd";

BEGIN_MESSAGE_MAP(CGridDragWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CGridDragWnd::CGridDragWnd() : m_pSource(NULL), m_nRow(0), m_nColumn(0), m_bNoClip(FALSE), m_lExtra(0)
{
    WNDCLASSA wc;
    HINSTANCE hInst = AfxGetInstanceHandle();
    // The class is registered by the first instance; later ones find it through GetClassInfoA and
    // skip the registration.
    if (!::GetClassInfoA(hInst, s_szClassName, &wc))
    {
        memset(&wc, 0, sizeof(wc));
        wc.style = CS_SAVEBITS;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = hInst;
        wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        wc.lpszClassName = s_szClassName;
        if (!::RegisterClassA(&wc))
            AfxThrowResourceException();
    }
}

CGridDragWnd::~CGridDragWnd() {}

BOOL CGridDragWnd::Create(const GridDragInfo& info)
{
    m_pSource = info.pSource;
    m_nRow = info.nRow;
    m_nColumn = info.nColumn;
    m_bNoClip = info.bNoClip;
    m_lExtra = info.lExtra;
    if (!m_bNoClip && m_pSource != NULL && m_pSource->m_hWnd != NULL)
    {
        CRect rcClip;
        m_pSource->GetWindowRect(rcClip);
        // The cursor's limits are the grid's window narrowed to the band: a window from 100 to 500
        // with a band from 120 to 140 gives 120 to 140. Left and right stay those of the window.
        rcClip.top = std::max((int)rcClip.top, (int)info.rcBand.top);
        rcClip.bottom = std::min((int)rcClip.bottom, (int)info.rcBand.bottom);
        ::ClipCursor(rcClip);
    }
    const BOOL bOk = CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, s_szClassName, NULL, WS_POPUP | WS_DISABLED,
                              CRect(info.rcWindow), NULL, 0);
    if (!bOk)
        ::ClipCursor(NULL);   // no window will free it later
    return bOk;
}

BOOL CGridDragWnd::OnEraseBkgnd(CDC*)
{
    // OnPaint fills the whole client area from a buffer, so erasing first would only flicker.
    return TRUE;
}

void CGridDragWnd::OnPaint()
{
    CPaintDC paintDC(this);
    CBufferDC dc(&paintDC);
    CRect rc;
    GetClientRect(rc);
    // A cross-cast: it succeeds only when the grid object also implements GridDragSource.
    // Otherwise, or without a cell, the button-face fill stands in.
    GridDragSource* pSource = dynamic_cast<GridDragSource*>(m_pSource);
    if (pSource == NULL || !pSource->PaintDraggedCell(&dc, m_nRow, m_nColumn, rc))
        dc.FillSolidRect(rc, ::GetSysColor(COLOR_BTNFACE));
}

// The object deletes itself here, so it has to be allocated with new.
void CGridDragWnd::PostNcDestroy()
{
    ::ClipCursor(NULL);
    delete this;
}
