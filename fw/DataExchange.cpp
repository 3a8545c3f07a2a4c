// Dialog data exchange (DDX_) and validation (DDV_).
#include "fw/DataExchange.h"
#include "fw/Wnd.h"
#include "fw/WinApp.h"
#include "fw/Exception.h"
#include "fw/Time.h"
#include "fw/OleDateTime.h"
#include "fw/afxres.h"
#include <errno.h>
#include <float.h>
#include <math.h>

// The last control starts as NULL, so Fail and the DDV_ functions that use it do nothing to a
// control until a DDX_ function has prepared one.
CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd),
      m_hWndLastControl(NULL), m_bEditLastControl(FALSE)
{
}

// Finds the control and records it for a later Fail or DDV_ call, which get no ID of their own. A
// DDV_ call therefore has to come right after the DDX_ call for the same control; with another
// DDX_ between them, the focus or text limit would go to the other control.
HWND CDataExchange::PrepareCtrl(int nIDC)
{
    ASSERT(nIDC != 0 && nIDC != -1);
    HWND hWndCtrl = NULL;
    // With no dialog or no window yet, the handle stays NULL and ends in the same exception as an
    // unknown ID. The throw comes before the two members are written, so they still name the
    // previous control.
    if (m_pDlgWnd != NULL && m_pDlgWnd->m_hWnd != NULL)
        hWndCtrl = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    if (hWndCtrl == NULL)
    {
        TRACE("Error: no data exchange control with ID 0x%04X\n", nIDC);
        AfxThrowNotSupportedException();
    }
    m_hWndLastControl = hWndCtrl;
    // Cleared on each call, so that the TRUE left by an earlier edit control does not make Fail
    // send EM_SETSEL to a button or list.
    m_bEditLastControl = FALSE;
    return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND hWndCtrl = PrepareCtrl(nIDC);
    // Has to follow PrepareCtrl, which resets this flag.
    m_bEditLastControl = TRUE;
    return hWndCtrl;
}

// Does not return: callers rely on the throw to skip the assignment to the member. While loading,
// the focus is left alone but the exception is still thrown.
void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_hWndLastControl != NULL)
    {
        // the offending field gets the focus, its text selected
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl)
            ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

namespace {

// Returns an empty string when the window has no text.
CString GetCtrlText(HWND hWndCtrl)
{
    CString str;
    int nLen = ::GetWindowTextLength(hWndCtrl);
    if (nLen > 0)
    {
        ::GetWindowText(hWndCtrl, str.GetBufferSetLength(nLen), nLen + 1);
        // GetWindowTextLength may report more than the text really has, so the length is set again
        // from the terminator that was copied.
        str.ReleaseBuffer();
    }
    return str;
}

// The box comes first, since Fail leaves by an exception; the focus then moves to the field after
// the user has closed the box.
void FailWithPrompt(CDataExchange* pDX, UINT nIDPrompt)
{
    AfxMessageBox(AfxLoadFrameworkString(nIDPrompt), MB_ICONEXCLAMATION, nIDPrompt);
    pDX->Fail();
}

inline BOOL IsBlank(TCHAR ch)
{
    return ch == ' ' || ch == '\t';
}

// An integer alone between blanks: signed or unsigned, 32 bits.
BOOL SimpleScanLong(LPCTSTR lpszText, BOOL bSigned, long* pValue)
{
    while (IsBlank(*lpszText))
        lpszText++;
    TCHAR chFirst = lpszText[0];
    if (chFirst == 0)
        return FALSE;
    LPTSTR pEnd = NULL;
    long l;
    // strtol and strtoul set errno on overflow but do not clear it on success, so an old ERANGE
    // would make a good number fail.
    errno = 0;
    if (bSigned)
    {
        l = strtol(lpszText, &pEnd, 10);
    }
    else
    {
        // strtoul accepts a minus sign and negates the result: "-1" would come out as 4294967295
        // without this test.
        if (chFirst == '-')
            return FALSE;
        l = (long)strtoul(lpszText, &pEnd, 10);
    }
    if (errno == ERANGE)
        return FALSE;   // too big
    if (pEnd == lpszText)
        return FALSE;   // nothing converted
    while (IsBlank(*pEnd))
        pEnd++;
    if (*pEnd != 0)
        return FALSE;   // trailing garbage
    *pValue = l;
    return TRUE;
}

// Accepts one number between blanks, such as " 1.5 ", and refuses "1.5x". d may be written even
// when the result is FALSE, so callers should pass a scratch variable.
BOOL SimpleFloatParse(LPCTSTR lpszText, double& d)
{
    while (IsBlank(*lpszText))
        lpszText++;
    if (*lpszText == 0)
        return FALSE;
    LPTSTR pEnd = NULL;
    d = strtod(lpszText, &pEnd);
    // strtod returns infinity for a number too large, such as "1e999", and the isfinite test turns
    // that away together with infinities and NaNs typed as text.
    if (pEnd == lpszText || !isfinite(d))
        return FALSE;
    while (IsBlank(*pEnd))
        pEnd++;
    return *pEnd == 0;
}

// The shared body of the integer DDX_Text overloads. On bad text FailWithPrompt throws, so *pValue
// keeps its old value and the overload never reaches its own assignment.
void TextLong(CDataExchange* pDX, int nIDC, BOOL bSigned, UINT nIDPrompt, long* pValue)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        // The temporary CString lives until the whole condition has been evaluated, which covers
        // the scan's pointers into its text.
        if (!SimpleScanLong(GetCtrlText(hWndCtrl), bSigned, pValue))
            FailWithPrompt(pDX, nIDPrompt);
    }
    else
    {
        // The longest result, "-2147483648", takes 11 characters and a terminator.
        TCHAR szT[32];
        wsprintf(szT, bSigned ? _T("%ld") : _T("%lu"), *pValue);
        AfxSetWindowText(hWndCtrl, szT);
    }
}

void TextFloat(CDataExchange* pDX, int nIDC, double* pValue, int nDigits)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        // Parsed into a local, so a failed parse leaves the caller's value as it was.
        double d;
        if (!SimpleFloatParse(GetCtrlText(hWndCtrl), d))
            FailWithPrompt(pDX, AFX_IDP_PARSE_REAL);
        *pValue = d;
    }
    else
    {
        char szT[64];
        // wsprintf has no floating-point formats, hence _snprintf. That function writes no
        // terminator when the text fills the count, so the last byte is set by hand.
        _snprintf(szT, sizeof(szT) - 1, "%.*g", nDigits, *pValue);
        szT[sizeof(szT) - 1] = 0;
        AfxSetWindowText(hWndCtrl, szT);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// DDX_Text

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    // Goes through a long because TextLong takes a pointer to one. When loading, the value comes
    // back unchanged and the last assignment has no effect.
    long l = value;
    TextLong(pDX, nIDC, TRUE, AFX_IDP_PARSE_INT, &l);
    value = (int)l;
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value)
{
    TextLong(pDX, nIDC, TRUE, AFX_IDP_PARSE_INT, &value);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    // The cast keeps the bits, and TextLong prints them with %lu: 3000000000 is held as
    // -1294967296 but shown as 3000000000.
    long l = (long)value;
    TextLong(pDX, nIDC, FALSE, AFX_IDP_PARSE_UINT, &l);
    value = (UINT)l;
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value)
{
    long l = (long)value;
    TextLong(pDX, nIDC, FALSE, AFX_IDP_PARSE_UINT, &l);
    value = (DWORD)l;
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, short& value)
{
    long l = value;
    TextLong(pDX, nIDC, TRUE, AFX_IDP_PARSE_INT, &l);
    // A number that fits a long may not survive the cast: 40000 becomes -25536, differs from l and
    // is refused before value is touched.
    if (pDX->m_bSaveAndValidate && (short)l != l)
        FailWithPrompt(pDX, AFX_IDP_PARSE_INT);   // too big for a short
    value = (short)l;
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value)
{
    long l = value;
    TextLong(pDX, nIDC, FALSE, AFX_IDP_PARSE_BYTE, &l);
    // Compared as unsigned because large input wraps in the long: "4294967295" arrives as -1,
    // which a signed test against 255 would let through as byte 255.
    if (pDX->m_bSaveAndValidate && (unsigned long)l > 255)
        FailWithPrompt(pDX, AFX_IDP_PARSE_BYTE);
    value = (BYTE)l;
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = GetCtrlText(hWndCtrl);
    else
        AfxSetWindowText(hWndCtrl, value);
}

// nMaxLen counts the terminator: 10 stores at most 9 characters, and longer text is cut without a
// prompt. With zero or less the buffer is not written.
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, LPTSTR value, int nMaxLen)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        if (nMaxLen > 0)
            ::GetWindowText(hWndCtrl, value, nMaxLen);
    }
    else
    {
        AfxSetWindowText(hWndCtrl, value);
    }
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, float& value)
{
    // Shown with FLT_DIG digits, because widening exposes float rounding: 0.1f as a double is
    // about 0.100000001490116, but six digits give "0.1".
    double d = value;
    TextFloat(pDX, nIDC, &d, FLT_DIG);
    value = (float)d;
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    TextFloat(pDX, nIDC, &value, DBL_DIG);
}

// ---------------------------------------------------------------------------
// Buttons, lists and other controls

void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        value = (int)::SendMessage(hWndCtrl, BM_GETCHECK, 0, 0L);
    }
    else
    {
        // value is a reference, so the caller's member is reset too. 0 is unchecked, 1 checked and
        // 2 indeterminate.
        if (value < 0 || value > 2)
            value = 0;   // not a check state
        ::SendMessage(hWndCtrl, BM_SETCHECK, (WPARAM)value, 0L);
    }
}

// Exchanges the zero-based position of the checked button: the third radio button of the group
// gives 2. Loading sends every button its state, so -1, or an index past the end, clears the whole
// group.
void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    // nIDC is the first radio button of a group
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = -1;   // none checked

    int iButton = 0;
    // The test comes at the end because the first button normally carries WS_GROUP itself; the
    // next sibling with that style starts another group and ends the walk.
    do
    {
        // Other controls between the buttons, such as labels or edit fields, are passed over and
        // use up no index.
        if (::SendMessage(hWndCtrl, WM_GETDLGCODE, 0, 0L) & DLGC_RADIOBUTTON)
        {
            if (pDX->m_bSaveAndValidate)
            {
                // The test for -1 keeps the first checked button if several are checked.
                if (::SendMessage(hWndCtrl, BM_GETCHECK, 0, 0L) != 0 && value == -1)
                    value = iButton;
            }
            else
            {
                ::SendMessage(hWndCtrl, BM_SETCHECK, (iButton == value), 0L);
            }
            iButton++;
        }
        hWndCtrl = ::GetWindow(hWndCtrl, GW_HWNDNEXT);
    } while (hWndCtrl != NULL && !(::GetWindowLong(hWndCtrl, GWL_STYLE) & WS_GROUP));
}

// Loading uses LB_SELECTSTRING, which matches by prefix: "Red" can select "Redwood" if that is
// found first. DDX_LBStringExact needs the whole string. With no match the current selection
// stays.
void AFXAPI DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        int nIndex = (int)::SendMessage(hWndCtrl, LB_GETCURSEL, 0, 0L);
        if (nIndex != -1)
        {
            // The length excludes the terminator; GetBufferSetLength leaves room for it.
            int nLen = (int)::SendMessage(hWndCtrl, LB_GETTEXTLEN, nIndex, 0L);
            if (nLen < 0)
                nLen = 0;
            ::SendMessage(hWndCtrl, LB_GETTEXT, nIndex, (LPARAM)value.GetBufferSetLength(nLen));
            value.ReleaseBuffer();
        }
        else
        {
            value.Empty();   // no selection
        }
    }
    else
    {
        ::SendMessage(hWndCtrl, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCTSTR)value);
    }
}

// Only loading differs from DDX_LBString, as reading the selected text involves no search.
// LB_FINDSTRINGEXACT compares the whole string but ignores case.
void AFXAPI DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    if (pDX->m_bSaveAndValidate)
    {
        DDX_LBString(pDX, nIDC, value);
        return;
    }
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    int nIndex = (int)::SendMessage(hWndCtrl, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)(LPCTSTR)value);
    if (nIndex != LB_ERR)
        ::SendMessage(hWndCtrl, LB_SETCURSEL, nIndex, 0L);
}

void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    // CBS_DROPDOWNLIST is both bits of CBS_SIMPLE and CBS_DROPDOWN, so a plain nonzero test would
    // also match those two styles. They have an edit field, whose text can be selected or limited;
    // a drop list has none.
    if ((::GetWindowLong(hWndCtrl, GWL_STYLE) & CBS_DROPDOWNLIST) != CBS_DROPDOWNLIST)
        pDX->m_bEditLastControl = TRUE;
    if (pDX->m_bSaveAndValidate)
    {
        int nLen = ::GetWindowTextLength(hWndCtrl);
        if (nLen > 0)
        {
            ::GetWindowText(hWndCtrl, value.GetBufferSetLength(nLen), nLen + 1);
        }
        else
        {
            // drop lists may not report a length: assume 255 at most
            ::GetWindowText(hWndCtrl, value.GetBuffer(255), 255 + 1);
        }
        value.ReleaseBuffer();
    }
    else
    {
        // select the matching item, or just set the edit text
        if (::SendMessage(hWndCtrl, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCTSTR)value) == CB_ERR)
            AfxSetWindowText(hWndCtrl, value);
    }
}

void AFXAPI DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    if (pDX->m_bSaveAndValidate)
    {
        DDX_CBString(pDX, nIDC, value);
        return;
    }
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if ((::GetWindowLong(hWndCtrl, GWL_STYLE) & CBS_DROPDOWNLIST) != CBS_DROPDOWNLIST)
        pDX->m_bEditLastControl = TRUE;
    // Unlike CB_SELECTSTRING, the search does not select anything, so a match needs CB_SETCURSEL
    // as well.
    int nIndex = (int)::SendMessage(hWndCtrl, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)(LPCTSTR)value);
    if (nIndex == CB_ERR)
        AfxSetWindowText(hWndCtrl, value);
    else
        ::SendMessage(hWndCtrl, CB_SETCURSEL, nIndex, 0L);
}

// The index is zero-based and -1 means no selection, in both directions: loading -1 clears the
// selection.
void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessage(hWndCtrl, LB_GETCURSEL, 0, 0L);
    else
        ::SendMessage(hWndCtrl, LB_SETCURSEL, (WPARAM)index, 0L);
}

void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessage(hWndCtrl, CB_GETCURSEL, 0, 0L);
    else
        ::SendMessage(hWndCtrl, CB_SETCURSEL, (WPARAM)index, 0L);
}

void AFXAPI DDX_Scroll(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    // SB_CTL says that the window is itself a scroll bar control, not a window with a standard
    // scroll bar.
    if (pDX->m_bSaveAndValidate)
        value = ::GetScrollPos(hWndCtrl, SB_CTL);
    else
        ::SetScrollPos(hWndCtrl, SB_CTL, value, TRUE);
}

void AFXAPI DDX_Slider(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = (int)::SendMessage(hWndCtrl, TBM_GETPOS, 0, 0L);
    else
        ::SendMessage(hWndCtrl, TBM_SETPOS, TRUE, value);
}

void AFXAPI DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, CTime& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    SYSTEMTIME sysTime;
    memset(&sysTime, 0, sizeof(sysTime));
    if (pDX->m_bSaveAndValidate)
    {
        // If the picker has no date set, value keeps its earlier time; the COleDateTime overload
        // marks its value null instead.
        if (::SendMessage(hWndCtrl, DTM_GETSYSTEMTIME, 0, (LPARAM)&sysTime) == GDT_VALID)
            value = CTime(sysTime);
    }
    else
    {
        // A time that cannot be converted is sent as GDT_NONE, which leaves the picker without a
        // date.
        WPARAM wParam = value.GetAsSystemTime(sysTime) ? GDT_VALID : GDT_NONE;
        ::SendMessage(hWndCtrl, DTM_SETSYSTEMTIME, wParam, (LPARAM)&sysTime);
    }
}

void AFXAPI DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, COleDateTime& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    SYSTEMTIME sysTime;
    memset(&sysTime, 0, sizeof(sysTime));
    if (pDX->m_bSaveAndValidate)
    {
        // Any result other than the two tested, such as an error, leaves value unchanged.
        LRESULT lResult = ::SendMessage(hWndCtrl, DTM_GETSYSTEMTIME, 0, (LPARAM)&sysTime);
        if (lResult == GDT_VALID)
            value = COleDateTime(sysTime);
        else if (lResult == GDT_NONE)
            value.SetStatus(COleDateTime::null);
    }
    else
    {
        WPARAM wParam = GDT_NONE;
        if (value.GetStatus() == COleDateTime::valid && value.GetAsSystemTime(sysTime))
            wParam = GDT_VALID;
        ::SendMessage(hWndCtrl, DTM_SETSYSTEMTIME, wParam, (LPARAM)&sysTime);
    }
}

void AFXAPI DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = GetCtrlText(hWndCtrl);
    else
        ::SetWindowText(hWndCtrl, value);
}

// Does its work on the first exchange, in either direction. Later passes find m_hWnd set and do
// not call PrepareCtrl, so the last control stays that of an earlier DDX_ call.
void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (rControl.m_hWnd == NULL)   // not subclassed yet
    {
        HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
        if (!rControl.SubclassWindow(hWndCtrl))
            AfxThrowNotSupportedException();   // already subclassed by another object
    }
}

// ---------------------------------------------------------------------------
// Validation

namespace {

// The range checks call this without looking at the direction themselves, so it has to return
// quietly while loading. When saving it does not return, because Fail throws.
void FailMinMax(CDataExchange* pDX, LPCTSTR lpszMin, LPCTSTR lpszMax, UINT nIDPrompt)
{
    if (!pDX->m_bSaveAndValidate)
        return;   // initial data out of range: only validation stops
    CString prompt;
    AfxFormatString2(prompt, nIDPrompt, lpszMin, lpszMax);
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, nIDPrompt);
    prompt.Empty();
    pDX->Fail();
}

// lpszFormat decides how the bits are read: a DWORD limit of 4294967295 comes in as -1 and prints
// correctly only with %lu.
void FailMinMaxLong(CDataExchange* pDX, long minVal, long maxVal, LPCTSTR lpszFormat, UINT nIDPrompt)
{
    TCHAR szMin[32], szMax[32];
    wsprintf(szMin, lpszFormat, minVal);
    wsprintf(szMax, lpszFormat, maxVal);
    FailMinMax(pDX, szMin, szMax, nIDPrompt);
}

void FailMinMaxReal(CDataExchange* pDX, double minVal, double maxVal, int nDigits, UINT nIDPrompt)
{
    char szMin[64], szMax[64];
    _snprintf(szMin, sizeof(szMin) - 1, "%.*g", nDigits, minVal);
    _snprintf(szMax, sizeof(szMax) - 1, "%.*g", nDigits, maxVal);
    szMin[sizeof(szMin) - 1] = szMax[sizeof(szMax) - 1] = 0;
    FailMinMax(pDX, szMin, szMax, nIDPrompt);
}

} // namespace

// Also runs while loading, to make the control refuse typing beyond nChars. The length check is
// still needed when saving, as text set by the program is not held to that limit.
void AFXAPI DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars)
{
    if (pDX->m_bSaveAndValidate && value.GetLength() > nChars)
    {
        TCHAR szT[32];
        wsprintf(szT, _T("%d"), nChars);
        CString prompt;
        AfxFormatString1(prompt, AFX_IDP_PARSE_STRING_SIZE, szT);
        AfxMessageBox(prompt, MB_ICONEXCLAMATION, AFX_IDP_PARSE_STRING_SIZE);
        prompt.Empty();
        pDX->Fail();
    }
    else if (pDX->m_hWndLastControl != NULL && pDX->m_bEditLastControl)
    {
        // limit the control as well (one of the two messages applies)
        ::SendMessage(pDX->m_hWndLastControl, EM_LIMITTEXT, nChars, 0);
        ::SendMessage(pDX->m_hWndLastControl, CB_LIMITTEXT, nChars, 0);
    }
}

void AFXAPI DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal)
{
    // Both limits are allowed values: with 1 to 10, 1 and 10 pass while 0 and 11 fail.
    if (value < minVal || value > maxVal)
        FailMinMaxLong(pDX, (long)minVal, (long)maxVal, _T("%u"), AFX_IDP_PARSE_INT_RANGE);
}

void AFXAPI DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal)
{
    if (value < minVal || value > maxVal)
        FailMinMaxLong(pDX, (long)minVal, (long)maxVal, _T("%ld"), AFX_IDP_PARSE_INT_RANGE);
}

void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    if (value < minVal || value > maxVal)
        FailMinMaxLong(pDX, (long)minVal, (long)maxVal, _T("%ld"), AFX_IDP_PARSE_INT_RANGE);
}

void AFXAPI DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal)
{
    if (value < minVal || value > maxVal)
        FailMinMaxLong(pDX, minVal, maxVal, _T("%ld"), AFX_IDP_PARSE_INT_RANGE);
}

void AFXAPI DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    // The comparison is done on the unsigned values; only the limits for the prompt pass through
    // long.
    if (value < minVal || value > maxVal)
        FailMinMaxLong(pDX, (long)minVal, (long)maxVal, _T("%lu"), AFX_IDP_PARSE_INT_RANGE);
}

void AFXAPI DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal)
{
    if (value < minVal || value > maxVal)
        FailMinMaxLong(pDX, (long)minVal, (long)maxVal, _T("%lu"), AFX_IDP_PARSE_INT_RANGE);
}

// Loading acts on the last prepared control, so this has to follow the DDX_Slider call for the
// same slider. An out-of-range value gets no prompt then.
void AFXAPI DDV_MinMaxSlider(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal)
{
    if (pDX->m_bSaveAndValidate)
    {
        if (value < minVal || value > maxVal)
            FailMinMaxLong(pDX, (long)minVal, (long)maxVal, _T("%lu"), AFX_IDP_PARSE_INT_RANGE);
        return;
    }
    // loading sets the slider's range
    if (pDX->m_hWndLastControl != NULL)
    {
        ::SendMessage(pDX->m_hWndLastControl, TBM_SETRANGEMIN, FALSE, (LPARAM)minVal);
        ::SendMessage(pDX->m_hWndLastControl, TBM_SETRANGEMAX, TRUE, (LPARAM)maxVal);
    }
}

void AFXAPI DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal)
{
    // Compared as floats; the limits are widened only for the prompt, where FLT_DIG hides the
    // rounding.
    if (value < minVal || value > maxVal)
        FailMinMaxReal(pDX, minVal, maxVal, FLT_DIG, AFX_IDP_PARSE_REAL_RANGE);
}

void AFXAPI DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal)
{
    if (value < minVal || value > maxVal)
        FailMinMaxReal(pDX, minVal, maxVal, DBL_DIG, AFX_IDP_PARSE_REAL_RANGE);
}
