/*
 * Turns sections of the scheme files into live display settings and formats live settings back
 * into rows. Loading picks a scheme name, reads its section as split rows, applies those whose
 * first field and length fit, then frees them. Saving formats an item as a row and writes it under
 * the profile's current scheme. Both directions work on the shared display settings object, so the
 * field order in the Format functions must match the indices read in the Apply functions.
 */
#include "base/SettingSchemes.h"
#include "base/DeviceNames.h"
#include "base/FontStyleItem.h"
#include "base/IniFile.h"
#include "base/LineStyleItem.h"
#include "base/PublicData.h"
#include "base/SysOptionItem.h"
#include "base/SysPath.h"
#include <stdlib.h>
#include <string.h>

namespace {

// Never returns 0, because FormatFontRow divides by the result. Missing settings count as zoom 1.
float FontZoom()
{
    CPublicData* pData = GetDisplaySettings();
    float f = pData != NULL ? pData->GetFontZoom() : 1.0f;
    return f == 0.0f ? 1.0f : f;
}

// The profile key is the scheme file's own name, for example ColorTempl.cfg in section "system".
// Without an application object the name is empty, which callers take as no scheme.
CString CurrentSchemeOfFile(int nKind)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return CString();
    return pApp->GetProfileString(SCHEME_PROFILE_SECTION, GetConfigFileName(nKind), "");
}

void SplitRow(const CString& strValue, CStringArray& fields)
{
    int nStart = 0;
    const int nLength = strValue.GetLength();
    while (nStart < nLength)
    {
        int nEnd = strValue.Find(';', nStart);
        if (nEnd < 0)
            nEnd = nLength;
        // Empty fields are dropped, so later ones move down: "1;5;;2" gives "1", "5", "2". Callers
        // therefore check the field count before using an index.
        if (nEnd > nStart)
            fields.Add(strValue.Mid(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
}

// Needs existing display settings, which LoadSettingScheme checks first. Rows with unknown ids are
// skipped.
void ApplyColorRows(LPCSTR lpszName)
{
    CPublicData* pData = GetDisplaySettings();
    CPtrArray rows;
    ReadSchemeRows(lpszName, rows, SCHEME_COLORS);
    for (INT_PTR i = 0; i < rows.GetSize(); i++)
    {
        const CStringArray& f = *(CStringArray*)rows[i];
        // Index 0 is present in each row, since ReadSchemeRows discards rows without fields.
        const int nFirst = atoi(f[0]);
        if (nFirst == 1 && f.GetSize() >= 5)
        {
            LineStyleItem* pItem = pData->FindColorItem((short)atoi(f[1]));
            if (pItem != NULL)
            {
                pItem->m_nPenStyle = atol(f[2]);
                pItem->m_nPenWidth = atol(f[3]);
                pItem->m_crColor = (COLORREF)strtoul(f[4], NULL, 10);
                // FormatColorRow prints the colour as a signed int, so a value with the top bit
                // set comes back negative: 0xFF000000 is written as -16777216 and atol restores
                // the same bits.
                if (f[4].GetLength() > 0 && f[4][0] == '-')
                    pItem->m_crColor = (COLORREF)atol(f[4]);
            }
        }
        else if (nFirst == 8 && f.GetSize() >= 4)
        {
            SysOptionItem* pOption = pData->FindOptionItem((short)atoi(f[1]));
            if (pOption == NULL)
                continue;
            // Kind 1 is an on/off option: a nonzero value sets the bits of its key and 0 clears
            // them. Other kinds take the field as text.
            if (atoi(f[2]) == 1)
            {
                if (atol(f[3]) != 0)
                    pData->SetOptionBits((DWORD)pOption->m_nKey, 0);
                else
                    pData->ClearOptionBits((DWORD)pOption->m_nKey, 0);
            }
            else
            {
                pOption->m_strText = f[3];
            }
        }
    }
    DeleteSchemeRows(rows);
}

void ApplyFontRows(LPCSTR lpszName)
{
    CPublicData* pData = GetDisplaySettings();
    const float fZoom = FontZoom();
    CPtrArray rows;
    ReadSchemeRows(lpszName, rows, SCHEME_FONTS);
    for (INT_PTR i = 0; i < rows.GetSize(); i++)
    {
        const CStringArray& f = *(CStringArray*)rows[i];
        // Sixteen fields are the row kind 2, the id and fourteen font fields.
        if (atoi(f[0]) != 2 || f.GetSize() < 16)
            continue;
        LOGFONT lf = {};
        // Files hold unzoomed sizes. At zoom 1.5 a stored -12 becomes -18 here, and FormatFontRow
        // divides it back to -12.
        lf.lfHeight = (LONG)(atol(f[2]) * fZoom);
        lf.lfWidth = (LONG)(atol(f[3]) * fZoom);
        lf.lfEscapement = atol(f[4]);
        lf.lfOrientation = atol(f[5]);
        lf.lfWeight = atol(f[6]);
        lf.lfItalic = (BYTE)atoi(f[7]);
        lf.lfUnderline = (BYTE)atoi(f[8]);
        lf.lfStrikeOut = (BYTE)atoi(f[9]);
        lf.lfCharSet = (BYTE)atoi(f[10]);
        lf.lfOutPrecision = (BYTE)atoi(f[11]);
        lf.lfClipPrecision = (BYTE)atoi(f[12]);
        lf.lfQuality = (BYTE)atoi(f[13]);
        lf.lfPitchAndFamily = (BYTE)atoi(f[14]);
        // Copies at most 31 characters and the terminator, the size of lfFaceName.
        lstrcpynA(lf.lfFaceName, f[15], 32);
        CFont* pFont = new CFont;
        // The new font is made before the old one is touched, so a failure leaves the item with
        // its present font.
        if (!pFont->CreateFontIndirect(&lf))
        {
            delete pFont;
            continue;
        }
        FontStyleItem* pItem = pData->FindFontItem((short)atoi(f[1]));
        if (pItem == NULL)
        {
            delete pFont;
            continue;
        }
        // The item owns its font. Pointers to the old CFont kept elsewhere are invalid from here
        // on.
        delete pItem->m_pFont;
        pItem->m_pFont = pFont;
    }
    DeleteSchemeRows(rows);
}

} // namespace

// The first matching bit wins: 3 (colours and fonts) gives ColorTempl.cfg. Code that handles both
// must pass one bit at a time, as LoadSettingScheme does.
CString GetConfigFileName(int nKind)
{
    if (nKind & SCHEME_COLORS)
        return "ColorTempl.cfg";
    if (nKind & SCHEME_FONTS)
        return "FontTempl.cfg";
    if (nKind & SCHEME_PROGRAMS)
        return "外部程序";
    return "TableColGroup.cfg";
}

CString GetConfigFilePath(int nKind)
{
    const CString strPath = GetSysPath(SYSPATH_SETTING) + GetConfigFileName(nKind);
    if (::GetFileAttributesA(strPath) == INVALID_FILE_ATTRIBUTES)
    {
        // CREATE_NEW fails if another process has made the file since the test, so its content is
        // not emptied. The path is returned even when creation fails.
        HANDLE h = ::CreateFileA(strPath, GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
    }
    return strPath;
}

int ReadSchemeRows(LPCSTR lpszSection, CPtrArray& rows, int nKind)
{
    if (lpszSection == NULL || *lpszSection == '\0')
        return 0;
    const CString strFile = GetConfigFilePath(nKind);
    CStringArray values;
    if (!ReadIniSectionValues(lpszSection, values, strFile))
        return 0;
    int nRows = 0;
    for (INT_PTR i = 0; i < values.GetSize(); i++)
    {
        CStringArray* pFields = new CStringArray;
        // Only the first 1023 bytes of a value are split; the rest is ignored.
        SplitRow(values[i].Left(1023), *pFields);
        if (pFields->GetSize() == 0)
        {
            delete pFields;
            continue;
        }
        // Ownership passes to rows, which is not cleared first; DeleteSchemeRows frees the arrays.
        rows.Add(pFields);
        nRows++;
    }
    return nRows;
}

void DeleteSchemeRows(CPtrArray& rows)
{
    for (INT_PTR i = 0; i < rows.GetSize(); i++)
        delete (CStringArray*)rows[i];
    rows.RemoveAll();
}

// The colour argument also carries the column-group name when kind 4 is asked for. A result of 0
// means that a name was found, not that a row was applied.
int LoadSettingScheme(LPCSTR lpszColor, LPCSTR lpszFont, int nKind, CPtrArray* pRows)
{
    CPublicData* pData = GetDisplaySettings();
    if (pData == NULL)
        return -1;
    CString strColorTemplate, strFontTemplate, strHotKey;
    pData->GetStyleTemplates(strColorTemplate, strFontTemplate, strHotKey);
    CString strColor = lpszColor != NULL ? lpszColor : "";
    CString strFont = lpszFont != NULL ? lpszFont : "";
    if (strColor.IsEmpty())
        strColor = (nKind & SCHEME_COLORS) ? strColorTemplate : CurrentSchemeOfFile(nKind);
    if (strColor.IsEmpty())
        return -1;
    if (strFont.IsEmpty())
        strFont = strFontTemplate;
    // Returns before the apply steps, so other bits in nKind have no effect when rows are wanted.
    if ((nKind & SCHEME_COLUMNS) && pRows != NULL)
        return ReadSchemeRows(strColor, *pRows, SCHEME_COLUMNS);
    if (nKind & SCHEME_COLORS)
        ApplyColorRows(strColor);
    if (nKind & SCHEME_FONTS)
        ApplyFontRows(strFont);
    return 0;
}

int ApplySettingScheme(LPCSTR lpszName, int nKind, CPtrArray* pRows)
{
    // An exact comparison: kind 3 passes the name as the colour scheme and leaves the font scheme
    // to the current template.
    if (nKind == SCHEME_FONTS)
        return LoadSettingScheme("", lpszName, nKind, pRows);
    return LoadSettingScheme(lpszName, "", nKind, pRows);
}

BOOL WriteCurrentSchemeEntry(LPCSTR lpszKey, LPCSTR lpszValue, int nKind)
{
    const CString strScheme = CurrentSchemeOfFile(nKind);
    // The name becomes a section of the file, so one that could break its syntax is refused and
    // nothing is written.
    if (strScheme.IsEmpty() || !IsUsableSchemeName(strScheme))
        return FALSE;
    return WriteIniString(strScheme, lpszKey, lpszValue, GetConfigFilePath(nKind));
}

CString FormatColorRow(short nId)
{
    CString str;
    LineStyleItem* pItem = GetDisplaySettings()->FindColorItem(nId);
    if (pItem != NULL)
        str.Format("%i;%i;%i;%i;%i", 1, (int)nId, (int)pItem->m_nPenStyle, (int)pItem->m_nPenWidth,
                   (int)pItem->m_crColor);
    return str;
}

CString FormatFontRow(short nId)
{
    CString str;
    FontStyleItem* pItem = GetDisplaySettings()->FindFontItem(nId);
    if (pItem == NULL)
        return str;
    // An item without a font yields zeros and an empty face name. Split again, that row has 15
    // fields, so ApplyFontRows skips it.
    LOGFONT lf = {};
    if (pItem->m_pFont != NULL)
        pItem->m_pFont->GetLogFont(&lf);
    const float fZoom = FontZoom();
    str.Format("%i;%i;%i;%i;%i;%i;%i;%i;%i;%i;%i;%i;%i;%i;%i;%s", 2, (int)nId, (int)(lf.lfHeight / fZoom),
               (int)(lf.lfWidth / fZoom), (int)lf.lfEscapement, (int)lf.lfOrientation, (int)lf.lfWeight,
               (int)lf.lfItalic, (int)lf.lfUnderline, (int)lf.lfStrikeOut, (int)lf.lfCharSet,
               (int)lf.lfOutPrecision, (int)lf.lfClipPrecision, (int)lf.lfQuality, (int)lf.lfPitchAndFamily,
               lf.lfFaceName);
    return str;
}

// An on/off option stores its masked bits, not 1: key 0x40 gives 64 when set and 0 when clear. The
// reader tests only for nonzero.
CString FormatOptionRow(const SysOptionItem* pOption, int nRowKind)
{
    CString str;
    if (pOption->m_nKind == SYSOPTION_VALUE)
        str.Format("%i;%i;%i;%s", nRowKind, (int)pOption->m_nId, (int)pOption->m_nKind,
                   (LPCSTR)pOption->m_strText);
    else
        str.Format("%i;%i;%i;%i", nRowKind, (int)pOption->m_nId, (int)pOption->m_nKind,
                   (int)((DWORD)pOption->m_nKey & GetDisplaySettings()->GetDisplayOptions()));
    return str;
}

// The text changes in memory before the row is formatted and stays changed if the write fails. For
// an on/off option lpszValue is ignored, so its display bits must be set before the call.
BOOL SaveOptionToScheme(SysOptionItem* pOption, int nRowKind, LPCSTR lpszValue)
{
    if (pOption == NULL)
        return FALSE;
    if (pOption->m_nKind == SYSOPTION_VALUE && lpszValue != NULL)
        pOption->m_strText = lpszValue;
    CString strKey;
    strKey.Format("%s-%i", (LPCSTR)pOption->m_strName, (int)pOption->m_nId);
    return WriteCurrentSchemeEntry(strKey, FormatOptionRow(pOption, nRowKind), SCHEME_COLORS);
}

BOOL IsUsableSchemeName(LPCSTR lpszName)
{
    if (lpszName == NULL || *lpszName == '\0')
        return FALSE;
    for (const unsigned char* p = (const unsigned char*)lpszName; *p != '\0'; p++)
    {
        // A trail byte can equal a forbidden character: 0x81 0x5C is one character and passes,
        // while a lone 0x5C is a backslash and is refused. Testing p[1] keeps the loop from
        // stepping over the terminator.
        if (*p >= 0x81 && *p <= 0xFE && p[1] != '\0')
        {
            p++;   // the trail byte of a double-byte character
            continue;
        }
        if (*p < 0x20 || strchr("[]=;/\\:*?\"<>|", *p) != NULL)
            return FALSE;
    }
    return !IsDeviceFileName(lpszName);
}
