/*
 * Keeps a text label whose rectangle follows its text: DrawStudy measures the string in the
 * painter's font, sizes the rectangle from it and writes the text along the top edge. A key press
 * either moves the label or opens an edit window over it through BeginEdit, which remembers the
 * view. EndEdit takes the text back and resizes the label, and SaveIfChanged stores the studies;
 * both use the view that BeginEdit remembered. A file-wide flag, set when the editor opens, lets
 * TakeDiscardedChar report that one character is to be dropped.
 */
#include "chart/linestudies/DrawText.h"
#include "chart/linestudies/DrawDwRect.h"
#include "chart/linestudies/DrawLEdit.h"
#include "chart/painter/FigurePainter.h"
#include "chart/viewhost/KqView.h"
#include <string.h>

namespace {
BOOL s_bDiscardNextChar = FALSE;
}

BOOL TakeDiscardedChar()
{
    // The flag is copied before it is cleared, so one opening drops at most one character: a
    // second call returns FALSE until BeginEdit sets the flag again.
    const BOOL b = s_bDiscardNextChar;
    s_bDiscardNextChar = FALSE;
    return b;
}

CDrawText::CDrawText(const RECT& rect, CKqMinuteFigure* pFigure)
    : CDrawLineObj(rect, pFigure), m_pEditor(NULL), m_lReserved(0), m_pEditView(NULL)
{
    // The whole buffer is zeroed, not just ended, because SerializeTail writes all 256 bytes of
    // it.
    memset(m_szText, 0, sizeof(m_szText));
    strcpy(m_szText, LINE_TEXT_PLACEHOLDER);
    LoadDefaults("Text");
}

CDrawText::~CDrawText()
{
    if (m_pEditor != NULL)
    {
        // The owner is cleared while the window still exists, and the delete comes last because
        // DestroyWindow is called through the object.
        m_pEditor->SetOwner(NULL);
        if (m_pEditor->m_hWnd != NULL && ::IsWindow(m_pEditor->m_hWnd))
            m_pEditor->DestroyWindow();
        delete m_pEditor;
        m_pEditor = NULL;
    }
}

void CDrawText::SerializeTail(CArchive& ar)
{
    // The tail is a LONG followed by a fixed block of 256 bytes, whatever the text length. Reading
    // must consume exactly the same amount, or whatever follows in the archive is misread.
    if (ar.IsStoring())
    {
        ar << (LONG)0;
        ar.Write(m_szText, LINE_TEXT_SIZE);
        return;
    }
    // The stored number is read only to move past it; the member is reset to 0.
    LONG l = 0;
    ar >> l;
    m_lReserved = 0;
    char szText[LINE_TEXT_SIZE];
    if (ar.Read(szText, LINE_TEXT_SIZE) != LINE_TEXT_SIZE)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    // The block may come without a terminator, so one is forced before SetText scans for the end.
    szText[LINE_TEXT_SIZE - 1] = 0;
    memset(m_szText, 0, sizeof(m_szText));
    SetText(szText);
}

void CDrawText::SetText(LPCSTR lpszText)
{
    // The buffer is cleared before the argument is read, so the argument must not point into
    // m_szText. A null text leaves the label empty.
    memset(m_szText, 0, sizeof(m_szText));
    if (lpszText == NULL)
        return;
    // At most 255 bytes, never half of a double-byte character.
    int n = 0;
    const int nMax = LINE_TEXT_SIZE - 1;
    while (lpszText[n] != 0 && n < nMax)
    {
        if (::IsDBCSLeadByte((BYTE)lpszText[n]) && lpszText[n + 1] != 0)
        {
            // With nMax 255, a two-byte character starting at offset 254 would need 256 bytes, so
            // the copy stops at 254.
            if (n + 2 > nMax)
                break;
            n += 2;
        }
        else
            n++;
    }
    memcpy(m_szText, lpszText, n);
}

BOOL CDrawText::IsPlaceholder() const
{
    return _stricmp(m_szText, LINE_TEXT_PLACEHOLDER) == 0;
}

int CDrawText::SetRect(const RECT* pRect, CKqView* pView)
{
    return CDrawLineObj::SetRect(pRect, pView);
}

POINT* CDrawText::GetHandlePoint(POINT* pOut, int nHandle)
{
    *pOut = CDrawDwRect::RectHandlePoint(m_rect, nHandle);
    return pOut;
}

HCURSOR CDrawText::GetHandleCursor(int nHandle)
{
    // Negative handles get the move cursor too, because HitTestHandle answers -1 for a hit inside
    // the box.
    if ((nHandle >= 1 && nHandle <= 8) || nHandle < 0)
        return SystemCursor(IDC_SIZEALL);
    return NULL;
}

CLineSegment CDrawText::GetSegment(int i)
{
    return AnchorEdge(i);
}

void CDrawText::DrawStudy(CDC* pDC, const RECT* pClip)
{
    if (m_pFigure == NULL || pDC == NULL)
        return;
    RectFromAnchors();
    if (!HitTest(pClip))
        return;
    CFont* pFont = m_pFigure->GetPainter() != NULL ? m_pFigure->GetPainter()->GetFont(0) : NULL;
    HGDIOBJ hOldFont = pFont != NULL && pFont->m_hObject != NULL ? ::SelectObject(pDC->m_hDC, pFont->m_hObject) : NULL;
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(pDC->m_hDC, m_szText, (int)strlen(m_szText), &size);
    // The right and bottom edges are replaced by the measured size: a text of 60 by 16 pixels
    // gives a rectangle 76 wide and 16 high. The font has to be selected before measuring and stay
    // selected until DrawShape has written the text.
    m_rect.right = m_rect.left + size.cx + 16;
    m_rect.bottom = m_rect.top + size.cy;
    const int nBk = ::SetBkMode(pDC->m_hDC, TRANSPARENT);
    HPEN hPen = ::CreatePenIndirect(&m_pen);
    HGDIOBJ hOldPen = ::SelectObject(pDC->m_hDC, hPen);
    DrawShape(pDC);
    ::SelectObject(pDC->m_hDC, hOldPen);
    ::DeleteObject(hPen);
    ::SetBkMode(pDC->m_hDC, nBk);
    if (IsCurrent())
        DrawTracker(pDC, 1, pClip);
    if (hOldFont != NULL)
        ::SelectObject(pDC->m_hDC, hOldFont);
}

void CDrawText::DrawShape(CDC* pDC)
{
    const CLineSegment top = GetSegment(1);
    if (top.IsEmpty())
        return;
    CString strText = m_szText;
    strText.TrimLeft();
    strText.TrimRight();
    // A label of blanks only is drawn as a single space.
    if (strText.IsEmpty())
        strText = " ";
    const COLORREF crOld = ::SetTextColor(pDC->m_hDC, m_pen.lopnColor);
    ::TextOutA(pDC->m_hDC, top.m_x1, top.m_y1 + 1, strText, strText.GetLength());
    ::SetTextColor(pDC->m_hDC, crOld);
}

void CDrawText::DrawXor(CDC* pDC, int nPenStyle)
{
    if (pDC == NULL)
        return;
    // Style 5 stands for the study's own pen style; other values are passed to the pen as they
    // are.
    HPEN hPen = ::CreatePen(nPenStyle == 5 ? (int)m_pen.lopnStyle : nPenStyle, m_pen.lopnWidth.x, m_pen.lopnColor);
    HGDIOBJ hOld = ::SelectObject(pDC->m_hDC, hPen);
    const int nRop = ::SetROP2(pDC->m_hDC, R2_XORPEN);
    DrawShape(pDC);
    ::SetROP2(pDC->m_hDC, nRop);
    ::SelectObject(pDC->m_hDC, hOld);
    ::DeleteObject(hPen);
}

int CDrawText::HitTestHandle(int x, int y, CKqView* pView, int nEndEdit, int nFlags)
{
    const POINT p = {x, y};
    CRect box = m_rect;
    box.NormalizeRect();
    if (box.PtInRect(p))
    {
        m_ptLastMouse = p;
        return -1;
    }
    // A click outside the box ends an open edit by sending the editor the message it gets when it
    // loses the focus. This comes before the base class looks for a handle.
    if (nEndEdit && m_pEditor != NULL && m_pEditor->m_hWnd != NULL)
        m_pEditor->SendMessage(WM_KILLFOCUS, 0, 0);
    return CDrawLineObj::HitTestHandle(x, y, pView, nEndEdit, nFlags);
}

int CDrawText::TrackHandle(int nCode, int x, int y, CKqView* pView)
{
    return MoveWhole(nCode, x, y, pView);
}

int CDrawText::OnKey(UINT nKey, CKqView* pView)
{
    CRect rect = m_rect;
    switch (nKey)
    {
    case VK_LEFT: rect.OffsetRect(-m_nKeyStep, 0); break;
    case VK_RIGHT: rect.OffsetRect(m_nKeyStep, 0); break;
    case VK_UP: rect.OffsetRect(0, -m_nKeyStep); break;
    case VK_DOWN: rect.OffsetRect(0, m_nKeyStep); break;
    default:
        // The result of BeginEdit is not passed on: the key counts as handled even when no editor
        // opens.
        BeginEdit(nKey, pView);
        return 1;
    }
    // The view is notified before and after the move, so that both the old and the new place are
    // covered. The anchors are set as well, since DrawStudy derives the rectangle from them.
    NotifyView(pView);
    AnchorsFromRect(rect);
    m_rect = rect;
    NotifyView(pView);
    return 1;
}

int CDrawText::BeginEdit(UINT nKey, CKqView* pView)
{
    // These are virtual-key codes: tab, escape, the navigation and editing block 33 to 47, and F1
    // to F24.
    if (nKey == 9 || nKey == 27 || (nKey >= 33 && nKey <= 47) || (nKey >= 112 && nKey <= 135))
        return 0;
    CWnd* pParent = pView != NULL ? pView->GetHostWnd() : NULL;
    if (pParent == NULL || pParent->m_hWnd == NULL)
        return 0;
    m_pEditView = pView;
    CFont* pFont = m_pFigure != NULL && m_pFigure->GetPainter() != NULL ? m_pFigure->GetPainter()->GetFont(0) : NULL;
    SIZE blank = {8, 16};
    {
        CClientDC dc(pParent);
        HGDIOBJ hOld = pFont != NULL && pFont->m_hObject != NULL ? ::SelectObject(dc.m_hDC, pFont->m_hObject) : NULL;
        ::GetTextExtentPoint32A(dc.m_hDC, " ", 1, &blank);
        if (hOld != NULL)
            ::SelectObject(dc.m_hDC, hOld);
    }
    // The width is the largest of three: one blank per byte of text, 18 blanks, and the label's
    // width. With blanks of 8 pixels, 10 bytes and a label 160 wide, 80 is raised to 144 and then
    // to 160.
    int nWidth = blank.cx * (int)strlen(m_szText);
    if (nWidth < 18 * blank.cx)
        nWidth = 18 * blank.cx;
    if (nWidth < m_rect.Width())
        nWidth = m_rect.Width();
    CRect rect(m_rect.left, m_rect.top, m_rect.left + nWidth, m_rect.top + blank.cy);
    // The editor is created once and reused; a failed creation resets the pointer so that the next
    // key tries again.
    if (m_pEditor == NULL)
    {
        m_pEditor = new CDrawLEdit(this);
        if (!m_pEditor->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, rect, pParent, LINE_TEXT_EDIT_ID))
        {
            delete m_pEditor;
            m_pEditor = NULL;
            return 0;
        }
        if (pFont != NULL)
            m_pEditor->SetFont(pFont);
    }
    if (!m_pEditor->IsWindowVisible())
        m_pEditor->ShowWindow(SW_SHOW);
    pView->LogicalToDeviceRect(&rect);
    m_pEditor->MoveWindow(&rect);
    // The placeholder is shown as an empty field, so the user need not delete it first.
    if (nKey != 1)
        m_pEditor->SetWindowText(IsPlaceholder() ? "" : m_szText);
    m_pEditor->SetFocus();
    m_pEditor->SetSel(0, -1);
    m_pEditor->SendMessage(EM_SCROLLCARET, 0, 0);
    const int nLength = m_pEditor->GetWindowTextLength();
    // The caret ends behind the last character with nothing selected, so typing appends.
    m_pEditor->SetSel(nLength, nLength);
    s_bDiscardNextChar = TRUE;
    return 1;
}

void CDrawText::EndEdit(LPCSTR lpszText, CWnd* pParent)
{
    if (lpszText == NULL || *lpszText == 0)
        return;
    SetText(lpszText);
    CString strMeasured = CString(m_szText) + " ";
    SIZE size = {0, 0};
    if (pParent != NULL && pParent->m_hWnd != NULL)
    {
        CClientDC dc(pParent);
        CFont* pFont =
            m_pFigure != NULL && m_pFigure->GetPainter() != NULL ? m_pFigure->GetPainter()->GetFont(0) : NULL;
        HGDIOBJ hOld = pFont != NULL && pFont->m_hObject != NULL ? ::SelectObject(dc.m_hDC, pFont->m_hObject) : NULL;
        ::GetTextExtentPoint32A(dc.m_hDC, strMeasured, strMeasured.GetLength(), &size);
        if (hOld != NULL)
            ::SelectObject(dc.m_hDC, hOld);
    }
    // The top left corner stays; only the size follows the new text. Without a parent window the
    // size is 0 by 0, which leaves a rectangle 16 wide and 0 high.
    const CRect rect(m_rect.left, m_rect.top, m_rect.left + size.cx + 16, m_rect.top + size.cy);
    CDrawLineObj::SetRect(&rect, m_pEditView);
}

void CDrawText::SaveIfChanged()
{
    // The view is null until BeginEdit has got as far as finding a host window, so a label that
    // was never edited saves nothing here.
    if (IsPlaceholder() || m_pFigure == NULL || m_pEditView == NULL)
        return;
    m_pFigure->SerializeLineStudies(m_pEditView->GetCurrentStock(), 1);
}

int CDrawText::ShowProperties(int, CKqView* pView)
{
    return EditProperties(pView, TRUE, NULL, m_szText);
}
