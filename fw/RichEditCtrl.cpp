// CRichEditCtrl.
#include "fw/RichEditCtrl.h"
#include "fw/DC.h"
#include <richole.h>

// Drives a rich edit window by messages: each call fills a small structure where one is needed,
// sends it to the control and unpacks the answer. The library holding the window class is loaded
// before a window is created, so both creation functions go through AfxInitRichEdit2 first. The
// format calls come in pairs, one for each structure version, and differ only in the size they
// stamp on it. The text length is the one message answered here instead of being left wholly to
// the control.
IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

BEGIN_MESSAGE_MAP(CRichEditCtrl, CWnd)
    ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
END_MESSAGE_MAP()

BOOL AFXAPI AfxInitRichEdit2()
{
    // Loaded once and kept: the window class lives in the library.
    static HINSTANCE s_hInstRichEdit20 = NULL;
    // A failed load leaves the handle NULL, so the next call tries again.
    if (s_hInstRichEdit20 == NULL)
        s_hInstRichEdit20 = ::LoadLibraryA("RICHED20.DLL");
    return s_hInstRichEdit20 != NULL;
}

CRichEditCtrl::~CRichEditCtrl()
{
    // Done here and not left to the base destructor, because the object is still a CRichEditCtrl
    // now and messages sent during destruction still reach its message map.
    DestroyWindow();
}

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Loading the library registers the window class; without it the creation below would name an
    // unknown class.
    if (!AfxInitRichEdit2())
        return FALSE;
    return CWnd::Create(RICHEDIT_CLASSA, NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CRichEditCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!AfxInitRichEdit2())
        return FALSE;
    return CWnd::CreateEx(dwExStyle, RICHEDIT_CLASSA, NULL, dwStyle, rect, pParentWnd, nID);
}

LRESULT CRichEditCtrl::OnGetTextLength(WPARAM, LPARAM)
{
    // Measures the text in two ways and reports the larger figure, since a caller sizes a buffer
    // by it: too large only wastes space, too small cuts the text. With GTL_USECRLF a paragraph
    // end counts two, so "ab", a paragraph end and "c" give 2 + 2 + 1 = 5 bytes.
    GETTEXTLENGTHEX textLenEx;
    textLenEx.flags = GTL_NUMBYTES | GTL_PRECISE | GTL_USECRLF;
    textLenEx.codepage = ::GetACP();
    LRESULT lBytes = DefWindowProc(EM_GETTEXTLENGTHEX, (WPARAM)&textLenEx, 0);
    // Default passes on the message being handled, WM_GETTEXTLENGTH, so this is the control's own
    // answer.
    LRESULT lDefault = Default();
    return std::max(lBytes, lDefault);
}

CPoint CRichEditCtrl::GetCharPos(long lChar) const
{
    // The control writes the position through the pointer in wParam; the zeros are what the caller
    // gets if it writes nothing.
    POINTL pt = { 0, 0 };
    Send(EM_POSFROMCHAR, (WPARAM)&pt, lChar);
    return CPoint(pt.x, pt.y);
}

CPoint CRichEditCtrl::PosFromChar(UINT nChar) const
{
    return GetCharPos((long)nChar);
}

int CRichEditCtrl::CharFromPos(CPoint pt) const
{
    // The rich edit control takes the point by address, not packed into lParam as the plain edit
    // control does.
    POINTL ptl = { pt.x, pt.y };
    return (int)Send(EM_CHARFROMPOS, 0, (LPARAM)&ptl);
}

int CRichEditCtrl::GetLine(int nIndex, LPTSTR lpszBuffer) const
{
    // The first WORD of the buffer is its size (the caller's buffer is
    // assumed large enough for the line, as in the system's EM_GETLINE).
    return (int)Send(EM_GETLINE, nIndex, (LPARAM)lpszBuffer);
}

int CRichEditCtrl::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const
{
    // The size travels in the first WORD of the buffer itself, so a buffer shorter than 2 bytes
    // cannot carry it. Being a WORD, it holds at most 65535.
    if (nMaxLength < (int)sizeof(WORD))
        return 0;
    *(LPWORD)lpszBuffer = (WORD)nMaxLength;
    return (int)Send(EM_GETLINE, nIndex, (LPARAM)lpszBuffer);
}

void CRichEditCtrl::GetSel(long& nStartChar, long& nEndChar) const
{
    CHARRANGE cr = { 0, 0 };
    Send(EM_EXGETSEL, 0, (LPARAM)&cr);
    nStartChar = cr.cpMin;
    nEndChar = cr.cpMax;
}

void CRichEditCtrl::SetSel(long nStartChar, long nEndChar)
{
    // A start of 0 with an end of -1 selects the whole text.
    CHARRANGE cr = { nStartChar, nEndChar };
    Send(EM_EXSETSEL, 0, (LPARAM)&cr);
}

DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT& cf) const
{
    // The control tells CHARFORMAT from CHARFORMAT2 by cbSize, so it must be set before sending.
    // The result is the mask of the attributes that were filled in.
    cf.cbSize = sizeof(CHARFORMAT);
    return (DWORD)Send(EM_GETCHARFORMAT, SCF_DEFAULT, (LPARAM)&cf);
}

DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT2& cf) const
{
    cf.cbSize = sizeof(CHARFORMAT2);
    return (DWORD)Send(EM_GETCHARFORMAT, SCF_DEFAULT, (LPARAM)&cf);
}

DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT& cf) const
{
    // For a selection of mixed formatting, the returned mask has only the attributes that are the
    // same throughout; the other fields should not be relied on.
    cf.cbSize = sizeof(CHARFORMAT);
    return (DWORD)Send(EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);
}

DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT2& cf) const
{
    cf.cbSize = sizeof(CHARFORMAT2);
    return (DWORD)Send(EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);
}

DWORD CRichEditCtrl::GetParaFormat(PARAFORMAT& pf) const
{
    pf.cbSize = sizeof(PARAFORMAT);
    return (DWORD)Send(EM_GETPARAFORMAT, 0, (LPARAM)&pf);
}

DWORD CRichEditCtrl::GetParaFormat(PARAFORMAT2& pf) const
{
    pf.cbSize = sizeof(PARAFORMAT2);
    return (DWORD)Send(EM_GETPARAFORMAT, 0, (LPARAM)&pf);
}

CString CRichEditCtrl::GetSelText() const
{
    CHARRANGE cr = { 0, 0 };
    Send(EM_EXGETSEL, 0, (LPARAM)&cr);
    // A reversed range would make the buffer size below negative: 5 to 2 gives -5.
    if (cr.cpMax < cr.cpMin)
        return CString();
    // A selected character may take two bytes (DBCS).
    int nBytes = (cr.cpMax - cr.cpMin) * 2 + 1;
    CString strText;
    LPSTR lpsz = strText.GetBuffer(nBytes);
    // ReleaseBuffer finds the length by looking for the terminating null, so if the control writes
    // nothing the result is an empty string. For 3 selected characters the buffer has 3 * 2 + 1 =
    // 7 bytes.
    lpsz[0] = 0;
    Send(EM_GETSELTEXT, 0, (LPARAM)lpsz);
    strText.ReleaseBuffer();
    return strText;
}

BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT& cf)
{
    // Only cbSize is filled in here. The caller sets dwMask, and attributes outside the mask are
    // left as they are.
    cf.cbSize = sizeof(CHARFORMAT);
    // The 0 is SCF_DEFAULT, the same target that GetDefaultCharFormat reads.
    return (BOOL)Send(EM_SETCHARFORMAT, 0, (LPARAM)&cf);
}

BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT2& cf)
{
    cf.cbSize = sizeof(CHARFORMAT2);
    return (BOOL)Send(EM_SETCHARFORMAT, 0, (LPARAM)&cf);
}

BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT& cf)
{
    cf.cbSize = sizeof(CHARFORMAT);
    return (BOOL)Send(EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);
}

BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT2& cf)
{
    cf.cbSize = sizeof(CHARFORMAT2);
    return (BOOL)Send(EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);
}

BOOL CRichEditCtrl::SetWordCharFormat(CHARFORMAT& cf)
{
    cf.cbSize = sizeof(CHARFORMAT);
    // SCF_WORD is valid only together with SCF_SELECTION. With an empty selection inside a word,
    // the format goes to that whole word.
    return (BOOL)Send(EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, (LPARAM)&cf);
}

BOOL CRichEditCtrl::SetWordCharFormat(CHARFORMAT2& cf)
{
    cf.cbSize = sizeof(CHARFORMAT2);
    return (BOOL)Send(EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, (LPARAM)&cf);
}

BOOL CRichEditCtrl::SetParaFormat(PARAFORMAT& pf)
{
    pf.cbSize = sizeof(PARAFORMAT);
    return (BOOL)Send(EM_SETPARAFORMAT, 0, (LPARAM)&pf);
}

BOOL CRichEditCtrl::SetParaFormat(PARAFORMAT2& pf)
{
    pf.cbSize = sizeof(PARAFORMAT2);
    return (BOOL)Send(EM_SETPARAFORMAT, 0, (LPARAM)&pf);
}

BOOL CRichEditCtrl::SetTargetDevice(CDC& dc, long lLineWidth)
{
    // Lines are then broken as they would be on that device; lLineWidth is in twips.
    return (BOOL)Send(EM_SETTARGETDEVICE, (WPARAM)dc.m_hDC, lLineWidth);
}

long CRichEditCtrl::GetTextLengthEx(DWORD dwFlags, UINT uCodePage) const
{
    GETTEXTLENGTHEX textLenEx;
    textLenEx.flags = dwFlags;
    // -1, the default argument, stands for the ANSI code page of the system.
    if (uCodePage == (UINT)-1)
        uCodePage = ::GetACP();
    textLenEx.codepage = uCodePage;
    return (long)Send(EM_GETTEXTLENGTHEX, (WPARAM)&textLenEx, 0);
}

void CRichEditCtrl::PasteSpecial(UINT nClipFormat, DWORD dvAspect, HMETAFILE hMF)
{
    REPASTESPECIAL reps;
    reps.dwAspect = dvAspect;
    // The metafile matters only when the aspect is DVASPECT_ICON: it is the picture of the icon.
    reps.dwParam = (DWORD_PTR)hMF;
    Send(EM_PASTESPECIAL, nClipFormat, (LPARAM)&reps);
}

IRichEditOle* CRichEditCtrl::GetIRichEditOle() const
{
    // Stays NULL if the control gives no interface. One that is returned has been AddRef'd for the
    // caller, who must Release it.
    IRichEditOle* pRichItem = NULL;
    Send(EM_GETOLEINTERFACE, 0, (LPARAM)&pRichItem);
    return pRichItem;
}
