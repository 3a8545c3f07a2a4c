// The coloured edit with a character filter.
#include "controls/Text.h"

// Keeps a colour pair, a background brush and a LOGFONT for an edit control and applies changes at
// once. The font setters alter one field of m_lf and leave the rest to ApplyFont, so earlier
// settings survive. Typed characters pass the optional filter before the edit sees them.
IMPLEMENT_DYNCREATE(CText, CPimEdit)

BEGIN_MESSAGE_MAP(CText, CPimEdit)
    ON_WM_CHAR()
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CText::CText()
    : m_crBack(::GetSysColor(COLOR_WINDOW)), m_crText(::GetSysColor(COLOR_WINDOWTEXT)), m_pFilter(NULL)
{
    memset(&m_lf, 0, sizeof(m_lf));
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(m_lf), &m_lf);
    // The font starts as a copy of the stock GUI font, so each setter has a complete LOGFONT to
    // change.
    m_font.CreateFontIndirect(&m_lf);
    CreateBkBrush();
}

CText::~CText()
{
    // The filter belongs to the control; deleting a null one does nothing.
    delete m_pFilter;
}

void CText::CreateBkBrush()
{
    m_brBack.CreateSolidBrush(m_crBack);
}

void CText::Redraw()
{
    if (m_hWnd != NULL)
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

COLORREF CText::SetBkColor(COLORREF cr)
{
    const COLORREF crOld = m_crBack;
    m_crBack = cr;
    // The old brush must go first: a CBrush holds one GDI handle, and CreateBkBrush attaches a new
    // one to the same object.
    m_brBack.DeleteObject();
    CreateBkBrush();
    Redraw();
    return crOld;
}

COLORREF CText::SetTextColor(COLORREF cr)
{
    const COLORREF crOld = m_crText;
    m_crText = cr;
    Redraw();
    return crOld;
}

void CText::SetFilter(CTextCharFilter* pFilter)
{
    // Setting the present filter again must stop here, or the delete below would free the object
    // about to be kept.
    if (pFilter == m_pFilter)
        return;
    delete m_pFilter;
    m_pFilter = pFilter;
}

void CText::ApplyFont()
{
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&m_lf);
    // Before the window exists the font is just prepared in m_font; nothing is sent.
    if (m_hWnd != NULL)
        SendMessage(WM_SETFONT, (WPARAM)m_font.m_hObject, TRUE);
    Redraw();
}

void CText::SetFontBold(bool bBold)
{
    m_lf.lfWeight = bBold ? FW_BOLD : FW_NORMAL;
    ApplyFont();
}

void CText::SetFontUnderline(bool bUnderline)
{
    m_lf.lfUnderline = bUnderline ? 1 : 0;
    ApplyFont();
}

void CText::SetFontItalic(bool bItalic)
{
    m_lf.lfItalic = bItalic ? 1 : 0;
    ApplyFont();
}

LONG CText::SetFontSize(LONG nHeight)
{
    const LONG nOld = m_lf.lfHeight;
    m_lf.lfHeight = nHeight;
    ApplyFont();
    return nOld;
}

CString CText::SetFontName(LPCTSTR lpszFace)
{
    const CString strOld = m_lf.lfFaceName;
    // A null name becomes an empty one, and a name longer than LF_FACESIZE - 1 characters is cut
    // to fit.
    lstrcpynA(m_lf.lfFaceName, lpszFace != NULL ? lpszFace : "", LF_FACESIZE);
    ApplyFont();
    return strOld;
}

void CText::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // A refused character beeps and never reaches the edit.
    if (m_pFilter != NULL && !m_pFilter->AcceptChar(nChar))
    {
        ::MessageBeep(0);
        return;
    }
    CPimEdit::OnChar(nChar, nRepCnt, nFlags);
}

HBRUSH CText::CtlColor(CDC* pDC, UINT)
{
    pDC->SetTextColor(m_crText);
    pDC->SetBkColor(m_crBack);
    // The brush stays the control's property; the system just paints with it. It matches m_crBack,
    // so the area around the text has the same colour as the text background.
    return (HBRUSH)m_brBack.m_hObject;
}
