/*
 * Keeps extra texts per market, read from ini files in the Setting folder and looked up by market
 * and text key. LoadMarketTextList must run first, as it fills the list of markets and their
 * files; LoadMarketTexts then reads one market's file, and GetMarketText only searches what is
 * loaded. The state map ties these together: "1" lets the next load read the file, "0" makes it
 * return at once.
 */
#include "market/MarketTexts.h"
#include "base/DeviceNames.h"
#include "base/IniFile.h"
#include "base/SysPath.h"
#include <map>
#include <memory>
#include <string>

namespace {

struct MarketTextTables
{
    std::map<CString, CString> state;       // key -> "1" listed, "0" loaded
    std::map<CString, CString> files;       // key -> file name in Setting\ .
    std::map<CString, std::unique_ptr<std::map<CString, CString>>> texts;
};

MarketTextTables& Tables()
{
    static MarketTextTables s_tables;
    return s_tables;
}

// The name is appended to the Setting path, so separators and dot names, which could lead out of
// that folder, are refused: "..\a.ini" fails on its backslash.
bool IsPlainFileName(const CString& strName)
{
    return !strName.IsEmpty() && strName.FindOneOf("\\/:*?\"<>|") < 0 && strName != "." && strName != ".." &&
           !IsDeviceFileName(strName);
}

} // namespace

CString GetMarketTextKey(WORD wMarketType)
{
    CString strKey;
    // The cast to short sign-extends types from 0x8000 up, so 0xF000 prints as fffff000 and
    // Right(4) cuts it back. 0x114A gives "1140"; small values are not padded, so 0x0010 gives
    // "10".
    strKey.Format("%0x", (unsigned)(int)(short)(wMarketType & 0xFFF0));
    strKey = strKey.Right(4);
    strKey.MakeUpper();
    return strKey;
}

void LoadMarketTextList()
{
    MarketTextTables& t = Tables();
    t.state.clear();
    t.files.clear();
    const CString strIndex = GetSysPath(SYSPATH_SETTING) + "NegativeIndex.ini";
    CStringArray arrKeys;
    if (GetFileAttributesA(strIndex) != INVALID_FILE_ATTRIBUTES && ReadIniSectionKeys("SHOWVALUE", arrKeys, strIndex))
    {
        for (INT_PTR i = 0; i < arrKeys.GetSize(); i++)
        {
            CString strKey = arrKeys[i];
            strKey.Trim();
            // Upper case matches what GetMarketTextKey makes; the value is still read under the
            // key as the file spells it.
            strKey.MakeUpper();
            CString strFile = GetIniString("SHOWVALUE", arrKeys[i], "", strIndex);
            strFile.Trim();
            if (strFile.IsEmpty())
                strFile = strKey + ".ini";
            if (strKey.IsEmpty() || !IsPlainFileName(strFile))
                continue;   // a value must name a file in Setting\ and nothing else
            t.state[strKey] = "1";
            t.files[strKey] = strFile;
        }
    }
    t.texts.clear();
}

void LoadMarketTexts(WORD wMarketType, BOOL bLoad)
{
    MarketTextTables& t = Tables();
    const CString strKey = GetMarketTextKey(wMarketType);
    auto itState = t.state.find(strKey);
    if (itState == t.state.end())
        return;
    if (!bLoad)
    {
        if (t.texts.erase(strKey) > 0)
            itState->second = "1";
        return;
    }
    if (itState->second == "0")
        return;
    t.texts.erase(strKey);
    const CString strFile = GetSysPath(SYSPATH_SETTING) + t.files[strKey];
    // The state stays "1" without a file, so a later call tries again.
    if (GetFileAttributesA(strFile) == INVALID_FILE_ATTRIBUTES)
        return;
    std::unique_ptr<std::map<CString, CString>> pTexts(new std::map<CString, CString>);
    CStringArray arrCodes;
    ReadIniSectionKeys("INFO", arrCodes, strFile);
    for (INT_PTR i = 0; i < arrCodes.GetSize(); i++)
    {
        const CString strValue = GetIniString("INFO", arrCodes[i], "", strFile);
        CStringArray arrItems;
        SplitString(strValue, "\x02", arrItems);
        for (INT_PTR k = 0; k < arrItems.GetSize(); k++)
        {
            // Only the first equals sign splits an item: "A=x=y" under code 600000 is stored as
            // "600000-A" with the text "x=y". Items without a name are skipped.
            const int nEq = arrItems[k].Find('=');
            if (nEq <= 0)
                continue;
            (*pTexts)[arrCodes[i] + "-" + arrItems[k].Left(nEq)] = arrItems[k].Mid(nEq + 1);
        }
    }
    t.texts[strKey] = std::move(pTexts);
    itState->second = "0";
}

BOOL GetMarketText(LPCSTR lpszKey, WORD wMarketType, CString& strText)
{
    strText.Empty();
    MarketTextTables& t = Tables();
    const CString strMarket = GetMarketTextKey(wMarketType);
    if (lpszKey == NULL || t.state.find(strMarket) == t.state.end())
        return FALSE;
    auto itTexts = t.texts.find(strMarket);
    if (itTexts == t.texts.end())
        return FALSE;
    // The key has the form code-name as built by LoadMarketTexts, and case counts. A stored empty
    // text still returns TRUE.
    auto it = itTexts->second->find(lpszKey);
    if (it == itTexts->second->end())
        return FALSE;
    strText = it->second;
    return TRUE;
}

BOOL HasMarketTexts(WORD wMarketType)
{
    MarketTextTables& t = Tables();
    if (t.texts.empty())
        return FALSE;
    auto it = t.texts.find(GetMarketTextKey(wMarketType));
    return it != t.texts.end() && !it->second->empty();
}

void FreeMarketTexts()
{
    MarketTextTables& t = Tables();
    t.state.clear();
    t.files.clear();
    t.texts.clear();
}

int MarkMarketTextFileReceived(LPCSTR lpszFileName)
{
    if (lpszFileName == NULL || *lpszFileName == '\0')
        return 0;
    MarketTextTables& t = Tables();
    const CString strName = lpszFileName;
    int nMarked = 0;
    for (auto& entry : t.state)
    {
        auto itFile = t.files.find(entry.first);
        const CString strFile = itFile != t.files.end() ? itFile->second : CString();
        // A file may arrive as "1140", "1140.ini" or its listed name, in any case. The loop goes
        // on after a match because several markets can share one file.
        if (entry.first.CompareNoCase(strName) == 0 || strFile.CompareNoCase(strName) == 0 ||
            strFile.CompareNoCase(strName + ".ini") == 0)
        {
            t.texts.erase(entry.first);
            entry.second = "1";
            nMarked++;
        }
    }
    return nMarked;
}

CString GetMarketTextState(LPCSTR lpszKey)
{
    MarketTextTables& t = Tables();
    // Unlike the match above, this lookup is case-sensitive, so the key must be in upper case.
    auto it = t.state.find(CString(lpszKey));
    return it != t.state.end() ? it->second : CString();
}
