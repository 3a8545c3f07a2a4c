// The paragraph properties dialog of the information editor.
#include "info/editor/HyperParagraphProp.h"

// Edits a paragraph's spacing, indents, alignment and line height as typed texts. The line-spacing
// box is a helper: its handlers turn a choice into text for the line-height edit, and
// m_strLineHeight carries that text between them. The caller sets the members before DoModal and
// reads them after it.
IMPLEMENT_DYNAMIC(CHyperParagraphProp, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CHyperParagraphProp, CPimBaseDialog)
    ON_CBN_SELCHANGE(IDC_LINE_SPACING, OnLineSpacingChosen)
    ON_CBN_DROPDOWN(IDC_LINE_SPACING, OnLineSpacingDropDown)
    ON_CBN_CLOSEUP(IDC_LINE_SPACING, OnLineSpacingCloseUp)
END_MESSAGE_MAP()

CHyperParagraphProp::CHyperParagraphProp(CWnd* pParent)
    : CPimBaseDialog(IDD, pParent), m_nAlignment(-1), m_nLineSpacing(-1)
{
}

void CHyperParagraphProp::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SPACE_BEFORE, m_strSpaceBefore);
    DDX_Text(pDX, IDC_SPACE_AFTER, m_strSpaceAfter);
    DDX_Text(pDX, IDC_LEFT_INDENT, m_strLeftIndent);
    DDX_Text(pDX, IDC_RIGHT_INDENT, m_strRightIndent);
    DDX_CBIndex(pDX, IDC_ALIGNMENT, m_nAlignment);
    DDX_Text(pDX, IDC_FIRST_LINE, m_strFirstLineIndent);
    DDX_Text(pDX, IDC_LETTER_SPACING, m_strLetterSpacing);
    DDX_Text(pDX, IDC_LINE_HEIGHT, m_strLineHeight);
    DDX_CBIndex(pDX, IDC_LINE_SPACING, m_nLineSpacing);
}

BOOL CHyperParagraphProp::OnInitDialog()
{
    // The boxes' entries, in the order of their indexes.
    for (const char* psz : {"默认", "左对齐", "右对齐", "居中对齐", "两端对齐"})
        SendDlgItemMessage(IDC_ALIGNMENT, CB_ADDSTRING, 0, (LPARAM)psz);
    for (const char* psz : {"多倍行距", "默认", "单倍行距", "1.5 倍行距", "2 倍行距"})
        SendDlgItemMessage(IDC_LINE_SPACING, CB_ADDSTRING, 0, (LPARAM)psz);
    CPimBaseDialog::OnInitDialog();
    // The line-spacing list drops down as wide as the line-height edit.
    CRect rc;
    GetDlgItem(IDC_LINE_HEIGHT)->GetWindowRect(&rc);
    SendDlgItemMessage(IDC_LINE_SPACING, CB_SETDROPPEDWIDTH, rc.Width(), 0);
    return TRUE;
}

// Writes m_strLineHeight to the edit and moves the focus there; callers must have updated the
// member first, or older text returns.
void CHyperParagraphProp::ShowLineHeight(bool bClearChoice)
{
    SetDlgItemText(IDC_LINE_HEIGHT, m_strLineHeight);
    if (bClearChoice)
        SendDlgItemMessage(IDC_LINE_SPACING, CB_SETCURSEL, (WPARAM)-1, 0);
    GetDlgItem(IDC_LINE_HEIGHT)->SetFocus();
}

void CHyperParagraphProp::OnLineSpacingChosen()
{
    GetDlgItemText(IDC_LINE_HEIGHT, m_strLineHeight);
    // The cases are the indexes of the entries added in OnInitDialog, so both must change
    // together: index 3 gives "1.5".
    switch ((int)SendDlgItemMessage(IDC_LINE_SPACING, CB_GETCURSEL))
    {
    case 1: m_strLineHeight = ""; break;
    case 2: m_strLineHeight = "1"; break;
    case 3: m_strLineHeight = "1.5"; break;
    case 4: m_strLineHeight = "2"; break;
    default: break;   // 多倍行距 keeps what is typed
    }
    ShowLineHeight(true);
}

void CHyperParagraphProp::OnLineSpacingDropDown()
{
    GetDlgItemText(IDC_LINE_HEIGHT, m_strLineHeight);
    SetDlgItemText(IDC_LINE_HEIGHT, m_strLineHeight);
    // With the choice cleared, picking the same entry as last time is again a change of selection.
    SendDlgItemMessage(IDC_LINE_SPACING, CB_SETCURSEL, (WPARAM)-1, 0);
}

void CHyperParagraphProp::OnLineSpacingCloseUp()
{
    // The choice stays, because Windows may send the close-up before the selection change, whose
    // handler still has to read the index.
    ShowLineHeight(false);
}
