// Text form of hot-key combinations.
#include "chart/viewhost/HotKeyText.h"
#include "base/StringTokens.h"
#include <stdlib.h>

// Converts hot-key combinations between the HotKeyCombo record and text such as Ctrl+F5.
// ParseHotKeyText collects the modifiers and hands the last token to KeyTextToCode;
// FormatHotKeyText goes the other way and gets the key's name from KeyCodeToText.
int KeyTextToCode(LPCSTR lpszText)
{
    if (lpszText == NULL || *lpszText == '\0')
        return 0;
    const CString strText(lpszText);
    if (strText.GetLength() >= 2 && (strText[0] == 'F' || strText[0] == 'f'))
    {
        const CString strNumber = strText.Mid(1);
        // Only F1 to F12 without a leading zero count as function keys: F5 gives 112 + 5 - 1 =
        // 116, while F05 and F13 fall through to the code of their first letter.
        if (strNumber.SpanIncluding("0123456789") == strNumber && strNumber.GetLength() <= 2)
        {
            const int n = atoi(strNumber);
            if (n >= 1 && n <= 12 && strNumber[0] != '0')
                return VK_F1 + n - 1;
        }
    }
    return (BYTE)lpszText[0];
}

CString KeyCodeToText(int nKey)
{
    CString str;
    if ((nKey >= '0' && nKey <= '9') || (nKey >= 'A' && nKey <= 'Z'))
        str = (char)nKey;
    else if (nKey >= 97 && nKey <= 111)
        str = (char)(nKey - 48);
    else if (nKey >= VK_F1 && nKey <= VK_F12)
        str.Format("F%d", nKey - VK_F1 + 1);
    return str;
}

HotKeyCombo ParseHotKeyText(LPCSTR lpszText)
{
    HotKeyCombo combo = {0, 0};
    CStringArray tokens;
    if (TokenizeString(lpszText, "+", tokens) == 0)
        return combo;
    for (INT_PTR i = 0; i < tokens.GetSize(); i++)
    {
        if (tokens[i].CompareNoCase("Ctrl") == 0)
            combo.nModifiers |= HOTKEY_CTRL;
        else if (tokens[i].CompareNoCase("Shift") == 0)
            combo.nModifiers |= HOTKEY_SHIFT;
        else if (tokens[i].CompareNoCase("Alt") == 0)
            combo.nModifiers |= HOTKEY_ALT;
    }
    combo.nKey = (short)KeyTextToCode(tokens[tokens.GetSize() - 1]);
    return combo;
}

CString FormatHotKeyText(const HotKeyCombo& combo)
{
    CString str;
    // Modifiers 0x0C with key 116 give Ctrl+Shift+F5.
    if (combo.nModifiers & HOTKEY_CTRL)
        str += "Ctrl+";
    if (combo.nModifiers & HOTKEY_SHIFT)
        str += "Shift+";
    if (combo.nModifiers & HOTKEY_ALT)
        str += "Alt+";
    return str + KeyCodeToText(combo.nKey);
}
