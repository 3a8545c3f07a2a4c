/*
 * Turns names into a key form that can be compared, and finds or completes statement bounds in GBK
 * text. Normalizing steps by FormulaCharWidth, because the second byte of a double-byte character
 * may equal an ASCII small letter and must not be converted on its own. Trimming and the period
 * lookup build on that key form.
 */
#include "formula/FormulaNames.h"
#include <string.h>

namespace {

const char FULL_DIGITS[] = "０１２３４５６７８９";
const char FULL_CAPITALS[] = "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ";
const char FULL_SMALLS[] = "ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ";

// Index of the two-byte character in the table of two-byte characters, or -1.
int IndexIn(const char* pTable, const char* p)
{
    // Steps by whole characters, so a match cannot straddle two of them. The third character, at
    // offset 4, gives 2, which the caller turns into 'C' or '2'.
    for (int i = 0; pTable[i] != '\0' && pTable[i + 1] != '\0'; i += 2)
    {
        if (pTable[i] == p[0] && pTable[i + 1] == p[1])
            return i / 2;
    }
    return -1;
}

bool IsBlankAt(const char* p, int* pWidth)
{
    if (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
    {
        *pWidth = 1;
        return true;
    }
    if (strncmp(p, "　", 2) == 0)
    {
        *pWidth = 2;
        return true;
    }
    return false;
}

} // namespace

CString NormalizeFormulaName(LPCSTR lpszName)
{
    CString strOut;
    if (lpszName == NULL)
        return strOut;
    const char* p = lpszName;
    while (*p != '\0')
    {
        const int nWidth = FormulaCharWidth(p);
        if (nWidth == 2)
        {
            int n = -1;
            if ((n = IndexIn(FULL_CAPITALS, p)) >= 0 || (n = IndexIn(FULL_SMALLS, p)) >= 0)
                strOut += (char)('A' + n);
            else if ((n = IndexIn(FULL_DIGITS, p)) >= 0)
                strOut += (char)('0' + n);
            else if (strncmp(p, "．", 2) == 0 || strncmp(p, "。", 2) == 0)
                strOut += '.';
            else
                strOut += CString(p, 2);
        }
        else
            strOut += (char)(*p >= 'a' && *p <= 'z' ? *p - 'a' + 'A' : *p);
        p += nWidth;
    }
    return strOut;
}

CString NormalizeFormulaNameTrim(LPCSTR lpszName)
{
    if (lpszName == NULL)
        return CString();
    // Trim blanks (also the ideographic space) at both ends, whole
    // characters at a time.
    const char* pStart = lpszName;
    int nWidth = 0;
    while (*pStart != '\0' && IsBlankAt(pStart, &nWidth))
        pStart += nWidth;
    const char* pEnd = pStart;
    const char* p = pStart;
    // Walks forward, since a byte seen from the end could be either half of a character. pEnd
    // moves past each non-blank, so inner blanks stay: " ab c " gives "AB C", and blanks alone
    // give an empty name.
    while (*p != '\0')
    {
        const int nChar = FormulaCharWidth(p);
        if (!IsBlankAt(p, &nWidth))
            pEnd = p + nChar;
        p += nChar;
    }
    return NormalizeFormulaName(CString(pStart, (int)(pEnd - pStart)));
}

bool IsFormulaKeyForm(LPCSTR lpszName)
{
    if (lpszName == NULL || *lpszName == '\0')
        return false;
    for (const char* p = lpszName; *p != '\0'; p++)
    {
        // Bytes from 0x80 up fail whether char is signed (negative, so below the blank) or
        // unsigned (above '~').
        if (*p <= ' ' || *p > '~' || (*p >= 'a' && *p <= 'z'))
            return false;
    }
    return true;
}

int GetPeriodCode(LPCSTR lpszName)
{
    static const char* const s_names[] = {"MIN1", "MIN5", "MIN15", "MIN30", "MIN60", "DAY", "WEEK", "MONTH"};
    // " min15 " becomes MIN15, found at index 2, so the result is 3. Null becomes an empty key,
    // which gives 9.
    CString strKey = NormalizeFormulaNameTrim(lpszName);
    for (int i = 0; i < 8; i++)
    {
        if (strKey == s_names[i])
            return i + 1;
    }
    return 9;
}

int FindStatementStart(const CString& strSource, int nPosition)
{
    const char* p = strSource;
    if (nPosition > strSource.GetLength())
        nPosition = strSource.GetLength();
    for (int i = nPosition - 1; i >= 0; i--)
    {
        const char c = p[i];
        // These separators lie below 0x40, the lowest second byte of a character, so half a
        // character is not mistaken for one. In "A:1;B:2" with position 6 the scan stops at index
        // 3 and returns 4.
        if (c == ';' || c == ',' || c == '\r' || c == '\n' || c == '/')
            return i + 1;
        // Here i is the second byte of the pair, so i + 1 is just past the character.
        if (i >= 1 && (strncmp(p + i - 1, "；", 2) == 0 || strncmp(p + i - 1, "，", 2) == 0))
            return i + 1;
    }
    return 0;
}

void EnsureStatementEnd(CString& strText)
{
    const int n = strText.GetLength();
    // Empty and one-character texts stay as they are, which also keeps n - 2 below from going
    // negative.
    if (n <= 1)
        return;
    if (strText[n - 1] == ';')
        return;
    if (strncmp((LPCSTR)strText + n - 2, "；", 2) == 0)
        return;
    strText += ';';
}
