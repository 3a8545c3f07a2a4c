/*
 * Edits one HotKeyItem through text copies: the constructor fills them from the item,
 * DoDataExchange moves them to and from the edits, and OnOK parses them back into it. Cancelling
 * therefore leaves the item as it was. The dialog keeps only the pointer, so the caller's item
 * must outlive it.
 */
#include "features/settings/KeySet.h"
#include "chart/viewhost/HotKeyItem.h"
#include "chart/viewhost/HotKeyText.h"
#include "features/settings/SettingsRes.h"
#include "fw/DataExchange.h"

IMPLEMENT_DYNAMIC(CKeySet, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CKeySet, CPimBaseDialog)
END_MESSAGE_MAP()

CKeySet::CKeySet(HotKeyItem* pItem, CWnd* pParent) : CPimBaseDialog(IDD_SET_KEY, pParent), m_pItem(pItem)
{
    if (pItem != NULL)
    {
        m_strHotKey = FormatHotKeyText(pItem->combo);
        m_strWizard = pItem->strText;
    }
}

void CKeySet::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SET_KEY_HOTKEY, m_strHotKey);
    DDX_Text(pDX, IDC_SET_KEY_WIZARD, m_strWizard);
}

BOOL CKeySet::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    if (m_pItem != NULL)
        SetDlgItemText(IDC_SET_KEY_TITLE, m_pItem->strName);
    return TRUE;
}

BOOL CKeySet::PreTranslateMessage(MSG* pMsg)
{
    HWND hEdit = ::GetDlgItem(m_hWnd, IDC_SET_KEY_HOTKEY);
    if (hEdit != NULL && pMsg->hwnd == hEdit && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN))
    {
        const bool bCtrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
        const bool bShift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
        const bool bAlt = (::GetKeyState(VK_MENU) & 0x8000) != 0;
        if (bCtrl || bShift)
        {
            // With Ctrl and Alt held and a key whose text is K, the edit shows "Ctrl+Alt+K".
            // Returning TRUE stops the key from being typed as well; a key without a text goes on
            // to the base class.
            const CString strKey = KeyCodeToText((int)pMsg->wParam);
            if (!strKey.IsEmpty())
            {
                CString strText;
                if (bCtrl)
                    strText += "Ctrl+";
                if (bShift)
                    strText += "Shift+";
                if (bAlt)
                    strText += "Alt+";
                ::SetWindowTextA(hEdit, strText + strKey);
                return TRUE;
            }
        }
    }
    return CPimBaseDialog::PreTranslateMessage(pMsg);
}

void CKeySet::OnOK()
{
    // A failed exchange keeps the dialog open and the item untouched.
    if (!UpdateData(TRUE))
        return;
    if (m_pItem != NULL)
    {
        m_pItem->combo = ParseHotKeyText(m_strHotKey);
        m_pItem->strText = m_strWizard;
    }
    CPimBaseDialog::OnOK();
}
