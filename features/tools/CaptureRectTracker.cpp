/*
 * Draws the selection rectangle with its frame and handles, and supplies the cursors for them.
 * During a drag DrawTrackerRect draws nothing itself but has the capture dialog repaint its
 * selection.
 */
#include "features/tools/CaptureRectTracker.h"
#include "features/tools/CatchScreenDlg.h"

CCaptureRectTracker::CCaptureRectTracker()
{
    // The index is the tracker's handle number: corners clockwise from the top left, sides
    // clockwise from the top, then the inside.
    static const LPCTSTR ids[10] = {
        IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENWSE, IDC_SIZENESW,
        IDC_SIZENS, IDC_SIZEWE, IDC_SIZENS, IDC_SIZEWE,
        IDC_HAND, IDC_SIZE,
    };
    for (int i = 0; i < 10; ++i)
        s_hCursors[i] = ::LoadCursor(NULL, ids[i]);
}

namespace {

// The four edges of the rectangle, top, right, bottom, left.
void DrawEdges(CDC* pDC, const CRect& rect)
{
    // LineTo leaves out its end point, so each corner is drawn once; under XOR a second pass would
    // undo it.
    pDC->MoveTo(rect.left, rect.top);
    pDC->LineTo(rect.right, rect.top);
    pDC->MoveTo(rect.right, rect.top);
    pDC->LineTo(rect.right, rect.bottom);
    pDC->MoveTo(rect.right, rect.bottom);
    pDC->LineTo(rect.left, rect.bottom);
    pDC->MoveTo(rect.left, rect.bottom);
    pDC->LineTo(rect.left, rect.top);
}

} // namespace

void CCaptureRectTracker::Draw(CDC* pDC) const
{
    const int nSaved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetViewportOrg(0, 0);
    pDC->SetWindowOrg(0, 0);
    CRect rect = m_rect;
    rect.NormalizeRect();
    CPen penDotted;
    if (m_nStyle & (solidLine | dottedLine))
    {
        if (m_nStyle & dottedLine)
        {
            penDotted.CreatePen(PS_DOT, 0, RGB(0, 0, 0));
            pDC->SelectObject(&penDotted);
        }
        else
            pDC->SelectStockObject(WHITE_PEN);
        pDC->SelectStockObject(NULL_BRUSH);
        pDC->SetROP2(R2_XORPEN);
        CRect frame = rect;
        // Puts the frame just outside the selection: edges at 100 and 200 are drawn at 99 and 201.
        frame.InflateRect(1, 1);
        DrawEdges(pDC, frame);
    }
    if (m_nStyle & (resizeInside | resizeOutside))
    {
        const UINT mask = GetHandleMask();
        for (int i = 0; i < 8; ++i)
        {
            if (mask & (1u << i))
            {
                CRect handle;
                GetHandleRect(i, &handle);
                pDC->FillSolidRect(handle, RGB(0, 0, 0));
                pDC->SetROP2(R2_XORPEN);
                DrawEdges(pDC, handle);
            }
        }
    }
    // Also takes penDotted out of the device context before its destructor deletes it.
    pDC->RestoreDC(nSaved);
}

void CCaptureRectTracker::DrawTrackerRect(LPCRECT, CWnd*, CDC*, CWnd* pWnd)
{
    // Any window other than the capture dialog gives null here and is left alone.
    CCatchScreenDlg* pDialog = dynamic_cast<CCatchScreenDlg*>(pWnd);
    if (pDialog == NULL)
        return;
    pDialog->InvalidateSelection();
    // Sent, not posted, so the dialog has handled the move before the tracker goes on.
    pDialog->SendMessage(WM_MOUSEMOVE, 0, 0);
}
