/*
 * Keeps a program-wide map from a character's text to its letters and turns names into 4-byte
 * groups of initials. The loader fills the map one letter section at a time, and the readers split
 * the stored text at its commas. Loading, freeing and lookups here hold one critical section,
 * while GetPinyinMap hands the map out without it. Until a table is loaded, names yield an
 * all-zero buffer.
 */
#include "market/Pinyin.h"
#include "fw/afxmt.h"
#include "base/IniFile.h"
#include "base/SysPath.h"

namespace
{
CCriticalSection& PinyinLock()
{
    static CCriticalSection s_lock;
    return s_lock;
}

// Length of the character at p: 2 when both bytes have the high bit set.
inline int CharLength(LPCSTR p)
{
    // The second byte is looked at only when the first has its high bit set, and is then at worst
    // the NUL, which gives length 1. A step by this length therefore cannot jump over the
    // terminator.
    return ((BYTE)p[0] & 0x80) && ((BYTE)p[1] & 0x80) ? 2 : 1;
}

// The letters of a character into out (the first letter of each reading);
// returns their number.
int CharLetters(const CMapStringToString& map, LPCSTR p, int nLen, char* out, int nMax)
{
    CString strValue;
    if (!map.Lookup(CString(p, nLen), strValue))
        return 0;
    int n = 0;
    bool bStart = true;
    for (int i = 0; i < strValue.GetLength() && n < nMax; i++)
    {
        char ch = strValue[i];
        // A comma arms the next letter: "C,Z" gives C and Z with n = 2, and further letters of the
        // same reading are passed over.
        if (ch == ',')
            bStart = true;
        else if (bStart && ch != ' ')
        {
            out[n++] = ch;
            bStart = false;
        }
    }
    return n;
}
} // namespace

CMapStringToString& GetPinyinMap()
{
    static CMapStringToString s_map;
    return s_map;
}

void FreePinyinMap()
{
    CSingleLock lock(&PinyinLock(), TRUE);
    GetPinyinMap().RemoveAll();
}

BOOL LoadPinyinTableFrom(LPCSTR lpszPath)
{
    CSingleLock lock(&PinyinLock(), TRUE);
    CMapStringToString& map = GetPinyinMap();
    // Cleared before the path test, so a missing file leaves an empty map and not the former
    // table.
    map.RemoveAll();
    if (lpszPath == NULL || GetFileAttributesA(lpszPath) == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    map.InitHashTable(7919);
    for (char chLetter = 'A'; chLetter <= 'Z'; chLetter++)
    {
        char szLetter[2] = { chLetter, '\0' };
        CString strList = ReadIniValue(szLetter, szLetter, "", lpszPath);
        int nStart = 0;
        // The text after the last comma is still taken: nComma then becomes the length and nStart
        // the length + 1, which ends the loop. An empty list makes one pass and adds nothing.
        while (nStart <= strList.GetLength())
        {
            int nComma = strList.Find(',', nStart);
            if (nComma < 0)
                nComma = strList.GetLength();
            CString strChar = strList.Mid(nStart, nComma - nStart);
            nStart = nComma + 1;
            strChar.Trim();
            if (strChar.IsEmpty())
                continue;
            CString strLetters;
            if (!map.Lookup(strChar, strLetters))
                map.SetAt(strChar, szLetter);
            else
            {
                // Sections are read in order: a letter already there is the last one.
                if (strLetters.Right(1) != szLetter)
                    map.SetAt(strChar, strLetters + "," + szLetter);
            }
        }
    }
    return TRUE;
}

void LoadPinyinTable()
{
    LoadPinyinTableFrom(GetSysPath(SYSPATH_SETTING) + "pyjc.dat");
}

void NextCharReadings(LPCSTR& rpText, int& rnBytes, CStringArray& readings)
{
    readings.RemoveAll();
    if (rpText == NULL || *rpText == '\0')
        return;
    int nLen = CharLength(rpText);
    CString strValue;
    {
        // Held for the lookup only; the text is split without the lock. An unknown character
        // leaves strValue empty, yet the position still advances.
        CSingleLock lock(&PinyinLock(), TRUE);
        GetPinyinMap().Lookup(CString(rpText, nLen), strValue);
    }
    rpText += nLen;
    rnBytes += nLen;
    int nStart = 0;
    while (!strValue.IsEmpty() && nStart <= strValue.GetLength())
    {
        int nComma = strValue.Find(',', nStart);
        if (nComma < 0)
            nComma = strValue.GetLength();
        CString strReading = strValue.Mid(nStart, nComma - nStart);
        nStart = nComma + 1;
        if (!strReading.IsEmpty())
            readings.Add(strReading);
    }
}

void MakePinyinInitials(LPCSTR lpszName, char* pOut, DWORD dwLength)
{
    // With dwLength 0x00100008 the buffer has 16 bytes and the name limit is 8. A high word of 0
    // requires room for 16 bytes at pOut.
    int nSize = HIWORD(dwLength) > 0 ? HIWORD(dwLength) : 16;
    int nWant = LOWORD(dwLength);
    if (pOut == NULL)
        return;
    memset(pOut, 0, nSize);
    if (lpszName == NULL)
        return;

    // The letters of every character that has readings, in order.
    enum { MAX_READINGS = 8 };
    struct CharReadings
    {
        char letters[MAX_READINGS];
        int nCount;
    };
    CharReadings chars[64];
    int nChars = 0;
    {
        CSingleLock lock(&PinyinLock(), TRUE);
        const CMapStringToString& map = GetPinyinMap();
        if (map.IsEmpty())
            return;
        LPCSTR p = lpszName;
        int nRead = 0;
        while (nRead < nWant && *p != '\0' && nChars < 64)
        {
            int nLen = CharLength(p);
            CharReadings& c = chars[nChars];
            // A character without letters does not advance nChars and its slot is reused, so each
            // stored one has nCount >= 1 and the index nCount - 1 below is valid.
            c.nCount = CharLetters(map, p, nLen, c.letters, MAX_READINGS);
            if (c.nCount > 0)
                nChars++;
            p += nLen;
            nRead += nLen;
        }
    }

    // Variants count from 0 here: variant 1, slot 2 is byte 6. Letters beyond a small buffer are
    // dropped.
    auto place = [&](int nVariant, int nSlot, char ch) {
        int nPos = nVariant * 4 + nSlot;
        if (nPos < nSize)
            pOut[nPos] = ch;
    };

    // Variant 1: first readings; counts the characters of several readings
    // among those it uses, up to 2.
    int nMulti = 0;
    // Characters with the letters C,Z then H then A,E give CHA, ZHE, CHE and ZHA in the four
    // variants; each fourth byte stays 0.
    int nPlaced = 0;
    for (int i = 0; i < nChars && nPlaced < 4; i++)
    {
        place(0, nPlaced++, chars[i].letters[0]);
        if (chars[i].nCount >= 2 && nMulti < 2)
            nMulti++;
    }
    if (nMulti >= 1)
    {
        // Variant 2: last readings.
        nPlaced = 0;
        for (int i = 0; i < nChars && nPlaced < 4; i++)
            place(1, nPlaced++, chars[i].letters[chars[i].nCount - 1]);
    }
    if (nMulti == 2)
    {
        // Variant 3: the first character of several readings its first, later
        // ones their second; variant 4: the first one its second, all others
        // their first.
        bool bFirstSeen = false;
        nPlaced = 0;
        for (int i = 0; i < nChars && nPlaced < 4; i++)
        {
            char ch = chars[i].letters[0];
            if (chars[i].nCount >= 2)
            {
                if (bFirstSeen)
                    ch = chars[i].letters[1];
                bFirstSeen = true;
            }
            place(2, nPlaced++, ch);
        }
        bFirstSeen = false;
        nPlaced = 0;
        for (int i = 0; i < nChars && nPlaced < 4; i++)
        {
            char ch = chars[i].letters[0];
            if (chars[i].nCount >= 2 && !bFirstSeen)
            {
                ch = chars[i].letters[1];
                bFirstSeen = true;
            }
            place(3, nPlaced++, ch);
        }
    }
}
