/*
 * Runs the input dialog for one trimmed line; an empty result means either a cancelled dialog or
 * an answer of blanks only.
 */
#include "controls/AskUserText.h"
#include "controls/DlgPublicInput.h"

CString AskUserText(CWnd* pParent, LPCSTR lpszTitle, LPCSTR lpszPrompt, LPCSTR lpszDefault, CStringArray* pNames)
{
    CDlgPublicInput input(pParent);
    if (input.InputText(lpszTitle, lpszPrompt, lpszDefault != NULL ? lpszDefault : "", pNames, 0) != IDOK)
        return CString();
    CString strText = input.GetText();
    strText.Trim();
    return strText;
}
