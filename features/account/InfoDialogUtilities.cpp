/*
 * Reads combo item data and trimmed control texts, fills a list view from a row table, converts a
 * text between code pages and supplies a notice. The two dialog versions look up the control's
 * handle, lend it to a temporary wrapper object and call the window versions, so both give the
 * same results. The out parameters are cleared first, so after a failure the caller finds 0 or an
 * empty text and not an old value.
 */
#include "features/account/InfoDialogUtilities.h"
#include "base/AppProfile.h"
#include "fw/ComboBox.h"
#include "fw/ListCtrl.h"
#include <vector>

int GetComboItemData(CComboBox* pCombo, DWORD_PTR& dwData, int nIndex)
{
    dwData = 0;
    if (pCombo == NULL || pCombo->GetSafeHwnd() == NULL)
        return 0;
    if (nIndex < 0)
    {
        nIndex = pCombo->GetCurSel();
        // GetCurSel answers CB_ERR (-1) without a selection, and the first item is read then. The
        // result 1 tells that the combo box was there, not that the item exists.
        if (nIndex < 0)
            nIndex = 0;
    }
    dwData = pCombo->GetItemData(nIndex);
    return 1;
}

int GetDlgComboItemData(CWnd* pDialog, UINT nId, DWORD_PTR& dwData, int nIndex)
{
    dwData = 0;
    if (pDialog == NULL || pDialog->GetSafeHwnd() == NULL)
        return 0;
    HWND hCombo = ::GetDlgItem(pDialog->GetSafeHwnd(), (int)nId);
    if (hCombo == NULL)
        return 0;
    CComboBox combo;
    combo.m_hWnd = hCombo;
    const int nResult = GetComboItemData(&combo, dwData, nIndex);
    // The handle is only borrowed. It must be taken out before the wrapper goes out of scope,
    // since a CWnd destructor can destroy the window it still holds.
    combo.m_hWnd = NULL;
    return nResult;
}

int GetWindowTextTrimmed(CWnd* pWnd, CString& strText)
{
    strText.Empty();
    if (pWnd == NULL || pWnd->GetSafeHwnd() == NULL)
        return 0;
    pWnd->GetWindowText(strText);
    strText.Trim();
    return strText.IsEmpty() ? 0 : 1;
}

int GetDlgItemTextTrimmed(CWnd* pDialog, UINT nId, CString& strText)
{
    strText.Empty();
    if (pDialog == NULL || pDialog->GetSafeHwnd() == NULL)
        return 0;
    HWND hControl = ::GetDlgItem(pDialog->GetSafeHwnd(), (int)nId);
    if (hControl == NULL)
        return 0;
    CWnd control;
    control.m_hWnd = hControl;
    const int nResult = GetWindowTextTrimmed(&control, strText);
    control.m_hWnd = NULL;
    return nResult;
}

void FillTableList(CListCtrl* pList, const InfoTableRows& table, const int* pWidths, int nSelect, int bFullRow)
{
    if (pList == NULL || pList->GetSafeHwnd() == NULL || table.GetSize() == 0 || table[0].GetSize() == 0)
        return;
    pList->DeleteAllItems();
    // Deleting column 0 moves the others down, so the loop runs until the call fails because no
    // column is left.
    while (pList->DeleteColumn(0))
    {
    }
    if (bFullRow == 1)
        pList->SetExtendedStyle(pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    const InfoTableRow& headings = table[0];
    // When widths are given, the array must have an entry for each heading.
    for (int c = 0; c < (int)headings.GetSize(); c++)
        pList->InsertColumn(c, headings[c], LVCFMT_LEFT, pWidths != NULL ? pWidths[c] : 80);
    for (int r = 1; r < (int)table.GetSize(); r++)
    {
        const InfoTableRow& row = table[r];
        // Row 0 holds the headings, so table row r becomes item r - 1: four rows give items 0 to
        // 2. The cell texts below rely on the item landing at exactly that index.
        pList->InsertItem(r - 1, row.GetSize() > 0 ? (LPCSTR)row[0] : "");
        for (int c = 1; c < (int)row.GetSize(); c++)
            pList->SetItemText(r - 1, c, row[c]);
    }
    if (nSelect >= 0 && nSelect < (int)table.GetSize() - 1)
    {
        pList->SetItemState(nSelect, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        pList->EnsureVisible(nSelect, FALSE);
    }
}

CString ReencodeText(const CString& strText)
{
    if (strText.IsEmpty())
        return CString();
    // The first call only measures. As the length is passed explicitly, no terminator is counted,
    // and the result is later built from its byte count.
    const int nWide = ::MultiByteToWideChar(CP_THREAD_ACP, 0, strText, strText.GetLength(), NULL, 0);
    if (nWide <= 0)
        return CString();
    std::vector<WCHAR> wide((size_t)nWide);
    ::MultiByteToWideChar(CP_THREAD_ACP, 0, strText, strText.GetLength(), wide.data(), nWide);
    const int nBytes = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), nWide, NULL, 0, NULL, NULL);
    if (nBytes <= 0)
        return CString();
    std::vector<char> bytes((size_t)nBytes);
    ::WideCharToMultiByte(CP_ACP, 0, wide.data(), nWide, bytes.data(), nBytes, NULL, NULL);
    return CString(bytes.data(), nBytes);
}

CString GetNotVerifiedText()
{
    CString strText;
    ReadAppProfileString("MQ_ZXINFO_HELP", "MQ_NoUerLogin", "", strText);
    // The profile holds the escapes as four plain characters, which become a real line break here.
    strText.Replace("\\r\\n", "\r\n");
    strText.Trim();
    if (strText.IsEmpty())
        strText = "非常抱歉，您本次登录没有通过验证，暂时无法使用该功能。\r\n如果想使用请尝试退出并重新登录。";
    return strText;
}
