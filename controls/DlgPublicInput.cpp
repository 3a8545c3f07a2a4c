// The text input dialog.
#include "controls/DlgPublicInput.h"
#include "controls/ControlsRes.h"

IMPLEMENT_DYNAMIC(CDlgPublicInput, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CDlgPublicInput, CPimBaseDialog)
END_MESSAGE_MAP()

CDlgPublicInput::CDlgPublicInput(CWnd* pParent)
    : CPimBaseDialog(IDD_PUBLIC_INPUT, pParent), m_dwEditStyle(0), m_pNames(NULL)
{
}

// The members are set before DoModal because OnInitDialog reads them once the window exists. The
// style and the name list are replaced on every call, even by 0 or null, while a null text keeps
// the value of the call before.
int CDlgPublicInput::InputText(LPCTSTR lpszCaption, LPCTSTR lpszPrompt, LPCTSTR lpszInitial, CStringArray* pNames,
                               DWORD dwEditStyle)
{
    if (lpszCaption != NULL)
        m_strCaption = lpszCaption;
    if (lpszPrompt != NULL)
        m_strPrompt = lpszPrompt;
    if (lpszInitial != NULL)
        m_strText = lpszInitial;
    m_dwEditStyle = dwEditStyle;
    m_pNames = pNames;
    return (int)DoModal();
}

void CDlgPublicInput::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_INPUT_TEXT, m_strText);
}

BOOL CDlgPublicInput::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    if (!m_strCaption.IsEmpty())
        SetWindowText(m_strCaption);
    if (!m_strPrompt.IsEmpty())
        SetDlgItemText(IDC_INPUT_PROMPT, m_strPrompt);
    // The style bits are added to those the edit control already has, so bits from the template
    // stay set.
    HWND hEdit = ::GetDlgItem(m_hWnd, IDC_INPUT_TEXT);
    if (hEdit != NULL)
    {
        ::SetWindowLong(hEdit, GWL_STYLE, ::GetWindowLong(hEdit, GWL_STYLE) | (LONG)m_dwEditStyle);
        ::SetFocus(hEdit);
        ::SendMessage(hEdit, EM_SETSEL, 0, -1);
        ::SendMessage(hEdit, EM_SCROLLCARET, 0, 0);
    }
    return FALSE;   // the focus is set
}

void CDlgPublicInput::Refuse(LPCTSTR lpszMessage, BOOL bSelectText)
{
    MessageBox(lpszMessage, "错误", MB_OK | MB_ICONINFORMATION);
    if (bSelectText)
    {
        HWND hEdit = ::GetDlgItem(m_hWnd, IDC_INPUT_TEXT);
        ::SetFocus(hEdit);
        ::SendMessage(hEdit, EM_SETSEL, 0, -1);
    }
}

void CDlgPublicInput::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // ES_NUMBER only filters typing, so pasted text is checked here as well: "12a" stops at i = 2,
    // and "-5" or "1.5" is refused at its sign or point. Empty text passes this loop and is caught
    // by the next check.
    if (m_dwEditStyle & ES_NUMBER)
    {
        for (int i = 0; i < m_strText.GetLength(); i++)
        {
            if (m_strText[i] < '0' || m_strText[i] > '9')
            {
                Refuse("请输入数字", FALSE);
                return;
            }
        }
    }
    if (m_strText.IsEmpty())
    {
        Refuse("不允许空字符串", FALSE);
        return;
    }
    // The match is exact and case-sensitive, so "Abc" is accepted beside "abc"; a null list turns
    // the check off.
    if (m_pNames != NULL)
    {
        for (INT_PTR i = 0; i < m_pNames->GetSize(); i++)
        {
            if (strcmp(m_pNames->GetAt(i), m_strText) == 0)
            {
                Refuse("该命名已经存在，请重新输入", TRUE);
                return;
            }
        }
    }
    EndDialog(IDOK);
}
