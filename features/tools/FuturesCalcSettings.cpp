/*
 * Holds the futures calculator's varieties and inputs in memory and keeps them in an INI file. The
 * constructor loads and the destructor saves and then frees, so changes made through the pointers
 * from GetVariety reach the file without a further call. The list owns its FuturesVariety objects:
 * they enter through Load or AddVariety and are deleted by RemoveVariety or FreeAll.
 */
#include "features/tools/FuturesCalcSettings.h"
#include "base/IniFile.h"
#include "base/RunLog.h"
#include "base/SysPath.h"
#include <stdlib.h>

namespace {

const char kFutures[] = "futures";
const char kSystem[] = "system";

float ReadFloat(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszFile)
{
    CString strValue;
    ReadIniString(lpszSection, lpszKey, strValue, lpszFile);
    return (float)atof(strValue);
}

int ReadInt(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszFile)
{
    int nValue = 0;
    ReadIniInt(lpszSection, lpszKey, nValue, lpszFile);
    return nValue;
}

} // namespace

FuturesCalcSettings::FuturesCalcSettings(LPCSTR lpszFile)
    : m_fMinProfit(0), m_fMaxLoss(0), m_nDirection(0), m_nSelected(0), m_nT0(0)
{
    m_strFile = lpszFile != NULL ? CString(lpszFile) : GetSysPath(SYSPATH_SETTING) + "FuturesCalc.ini";
    Load();
}

FuturesCalcSettings::~FuturesCalcSettings()
{
    // Saving has to come first: Save rewrites the section from the list, and an emptied list would
    // leave no varieties in the file.
    Save();
    FreeAll();
}

void FuturesCalcSettings::FreeAll()
{
    for (INT_PTR i = 0; i < m_varieties.GetSize(); i++)
        delete static_cast<FuturesVariety*>(m_varieties[i]);
    m_varieties.RemoveAll();
}

BOOL FuturesCalcSettings::ParseVarietyValue(LPCSTR lpszValue, FuturesVariety& variety)
{
    CStringArray arrPieces;
    // The count is checked before anything is stored, so a short value leaves the variety
    // unchanged. "8;2.5;10;1;0;0" reads as a margin of 8 percent, a fee of 2.5 yuan per hand and
    // 10 tons per hand.
    if (SplitString(lpszValue, ";", arrPieces) < 6)
        return FALSE;
    variety.fMargin = (float)atof(arrPieces[0]);
    variety.fFee = (float)atof(arrPieces[1]);
    variety.fUnit = (float)atof(arrPieces[2]);
    variety.bFeePerHand = (BYTE)atoi(arrPieces[3]);
    variety.fFeeT0 = (float)atof(arrPieces[4]);
    variety.bFeeT0PerHand = (BYTE)atoi(arrPieces[5]);
    return TRUE;
}

CString FuturesCalcSettings::FormatVarietyValue(const FuturesVariety& variety)
{
    CString strValue;
    strValue.Format("%.3f;%.3f;%2f;%d;%.3f;%d", variety.fMargin, variety.fFee, variety.fUnit,
                    (int)variety.bFeePerHand, variety.fFeeT0, (int)variety.bFeeT0PerHand);
    return strValue;
}

void FuturesCalcSettings::Load()
{
    // Makes a second Load replace the list rather than add to it.
    FreeAll();
    CStringArray arrKeys;
    ReadIniSectionKeys(kFutures, arrKeys, m_strFile);
    for (INT_PTR i = 0; i < arrKeys.GetSize(); i++)
    {
        CString strValue;
        ReadIniString(kFutures, arrKeys[i], strValue, m_strFile);
        if (strValue.IsEmpty())
            continue;
        FuturesVariety* pVariety = new FuturesVariety;
        pVariety->strName = arrKeys[i];
        if (!ParseVarietyValue(strValue, *pVariety))
        {
            // A value of too few pieces is logged, and its object is freed here because the list
            // never took it.
            WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, "FuturesCalc", 0, strValue));
            delete pVariety;
            continue;
        }
        m_varieties.Add(pVariety);
    }
    m_fMaxLoss = ReadFloat(kSystem, "Loss", m_strFile);
    m_fMinProfit = ReadFloat(kSystem, "minprofit", m_strFile);
    m_nDirection = ReadInt(kSystem, "Type", m_strFile);
    m_nSelected = ReadInt(kSystem, "Market", m_strFile);
    m_nT0 = ReadInt(kSystem, "T0", m_strFile);
}

void FuturesCalcSettings::Save()
{
    // With a null key the whole section goes, as in the Windows profile functions, so that removed
    // or renamed varieties do not come back with the next Load.
    WriteIniString(kFutures, NULL, NULL, m_strFile);
    for (INT_PTR i = 0; i < m_varieties.GetSize(); i++)
    {
        const FuturesVariety* pVariety = static_cast<const FuturesVariety*>(m_varieties[i]);
        WriteIniString(kFutures, pVariety->strName, FormatVarietyValue(*pVariety), m_strFile);
    }
    CString strValue;
    strValue.Format("%.3f", m_fMaxLoss);
    WriteIniString(kSystem, "Loss", strValue, m_strFile);
    strValue.Format("%.3f", m_fMinProfit);
    WriteIniString(kSystem, "minprofit", strValue, m_strFile);
    WriteIniInt(kSystem, "Type", m_nDirection, m_strFile);
    WriteIniInt(kSystem, "Market", m_nSelected, m_strFile);
    WriteIniInt(kSystem, "T0", m_nT0, m_strFile);
}

FuturesVariety* FuturesCalcSettings::GetVariety(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_varieties.GetSize() ? static_cast<FuturesVariety*>(m_varieties[nIndex]) : NULL;
}

int FuturesCalcSettings::FindByName(LPCSTR lpszName) const
{
    for (INT_PTR i = 0; i < m_varieties.GetSize(); i++)
        if (static_cast<const FuturesVariety*>(m_varieties[i])->strName == lpszName)
            return (int)i;
    return -1;
}

int FuturesCalcSettings::AddVariety(FuturesVariety* pVariety)
{
    if (pVariety == NULL)
        return -1;
    // From here the list owns the object. Names are keys in the file, so they must differ;
    // NameExists tells beforehand.
    return (int)m_varieties.Add(pVariety);
}

void FuturesCalcSettings::RemoveVariety(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_varieties.GetSize())
        return;
    // Pointers to this variety from GetVariety end here. Later varieties move down by one index,
    // and m_nSelected stays as it is.
    delete static_cast<FuturesVariety*>(m_varieties[nIndex]);
    m_varieties.RemoveAt(nIndex);
}
