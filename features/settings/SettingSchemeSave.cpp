/*
 * Turns list rows into key and value lines of an ini section named after the scheme. For
 * SCHEME_COLUMNS the item data is a column id; for other kinds it is a KqListBoxItem pointer, and
 * each row's own kind selects the lookup, the formatter and the file. After the rows the name is
 * recorded as a style template, while a list without rows goes to the profile clean-up at the end.
 */
#include "features/settings/SettingSchemeSave.h"
#include "base/FontStyleItem.h"
#include "base/IniFile.h"
#include "base/LineStyleItem.h"
#include "base/PublicData.h"
#include "base/RunLog.h"
#include "base/SettingSchemes.h"
#include "base/SysOptionItem.h"
#include "controls/KqListBoxItem.h"
#include "grid/ColumnCatalogue.h"

void SaveSettingScheme(LPCSTR lpszName, CListBox* pList, int nKind)
{
    if (lpszName == NULL || *lpszName == '\0' || !IsUsableSchemeName(lpszName))
        return;
    CPublicData* pData = GetDisplaySettings();
    if (nKind == SCHEME_COLUMNS)
        WriteIniString(lpszName, NULL, NULL, GetConfigFilePath(SCHEME_COLUMNS));
    // A NULL list, or one whose window does not exist, counts as having no rows.
    const int nRows = pList != NULL && pList->m_hWnd != NULL ? pList->GetCount() : 0;
    int nWorking = nKind;
    bool bColorsEmptied = false, bFontsEmptied = false;
    for (int i = 0; i < nRows; i++)
    {
        const DWORD_PTR dwData = pList->GetItemData(i);
        if (nKind == SCHEME_COLUMNS)
        {
            // Keys are row numbers, so a skipped row leaves a gap: with row 1 unknown in a list of
            // three, keys 0 and 2 are written.
            if (GetColProperty((WORD)dwData) != NULL)
            {
                CString strKey, strValue;
                strKey.Format("%i", i);
                strValue.Format("%i", (int)dwData);
                WriteIniString(lpszName, strKey, strValue, GetConfigFilePath(SCHEME_COLUMNS));
            }
            continue;
        }
        const KqListBoxItem* pItem = (const KqListBoxItem*)dwData;
        // GetItemData reports failure as LB_ERR, which must be ruled out before the value is used
        // as a pointer.
        if (pItem == NULL || dwData == (DWORD_PTR)LB_ERR)
            continue;
        CString strKey, strRow;
        int nFile = 0;
        if (pItem->nKind == KQLB_COLOR)
        {
            LineStyleItem* pColour = pData->FindColorItem(pItem->EntryId());
            if (pColour == NULL)
                continue;
            // The id after the name keeps keys apart when two items share a name: name "K" with id
            // 12 gives "K-12".
            strKey.Format("%s-%i", (LPCSTR)pColour->m_strName, (int)pItem->EntryId());
            strRow = FormatColorRow(pItem->EntryId());
            nFile = SCHEME_COLORS;
        }
        else if (pItem->nKind == KQLB_FONT)
        {
            FontStyleItem* pFont = pData->FindFontItem(pItem->EntryId());
            if (pFont == NULL)
                continue;
            strKey.Format("%s-%i", (LPCSTR)pFont->m_strName, (int)pItem->EntryId());
            strRow = FormatFontRow(pItem->EntryId());
            nFile = SCHEME_FONTS;
        }
        else if (pItem->nKind == KQLB_OPTION)
        {
            SysOptionItem* pOption = pData->FindOptionItem(pItem->EntryId());
            if (pOption == NULL)
                continue;
            strKey.Format("%s-%i", (LPCSTR)pOption->m_strName, (int)pOption->m_nId);
            strRow = FormatOptionRow(pOption, SCHEME_OPTIONS);
            nFile = SCHEME_COLORS;
        }
        else
        {
            continue;
        }
        const CString strFile = GetConfigFilePath(nFile);
        // A reference, so that setting it below marks the right file for the rest of the loop.
        // Emptying the section again at a later row would lose the rows already written.
        bool& bEmptied = nFile == SCHEME_COLORS ? bColorsEmptied : bFontsEmptied;
        if (!bEmptied && pItem->nKind != KQLB_OPTION)
        {
            WriteIniString(lpszName, NULL, NULL, strFile);
            bEmptied = true;
        }
        WriteIniString(lpszName, strKey, strRow, strFile);
        if (pItem->nKind == KQLB_COLOR)
            nWorking = SCHEME_COLORS;
        else if (pItem->nKind == KQLB_FONT)
            nWorking = SCHEME_FONTS;
    }
    if (nRows > 0)
    {
        if (nWorking & SCHEME_COLORS)
            pData->SetStyleTemplates(lpszName, "", "");
        else if (nWorking & SCHEME_FONTS)
            pData->SetStyleTemplates("", lpszName, "");
        return;
    }
    CWinApp* pApp = AfxGetApp();
    const CString strFileName = GetConfigFileName(nKind);
    // The entry is removed only if it names this very scheme; a NULL value makes
    // WriteProfileString delete it.
    if (pApp != NULL && pApp->GetProfileString(SCHEME_PROFILE_SECTION, strFileName, "") == lpszName)
        pApp->WriteProfileString(SCHEME_PROFILE_SECTION, strFileName, NULL);
    WriteRunLog("Velmoran: .\\DlgColorSetting(957): 色彩出错喽");
}
