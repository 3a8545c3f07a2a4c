/*
 * Turns the columns of a service answer into typed values and copies them to the user's service
 * information and the profile. ReadAuthAnswer fills an AuthAnswerValues, with ReadRankConfig
 * decoding the packed configuration column; ApplyAuthValues then stores the result and marks the
 * information as loaded. Reading writes nothing outside the values, so it must come before
 * applying. Separate helpers split reminder texts and strip their field labels.
 */
#include "features/dormant/AuthAnswer.h"
#include "base/IniFile.h"
#include "base/UserServiceInfo.h"
#include "features/account/InfoServiceText.h"
#include <stdio.h>
#include <string.h>

namespace {

// A missing column and a column without values both give an empty string; pbPresent tells the
// caller whether a value was there.
CString FirstValue(const ServiceAnswerMap& map, LPCSTR lpszColumn, BOOL* pbPresent = NULL)
{
    CStringArray* pValues = GetServiceColumn(map, lpszColumn);
    if (pbPresent != NULL)
        *pbPresent = pValues != NULL && pValues->GetSize() > 0;
    return pValues != NULL && pValues->GetSize() > 0 ? (*pValues)[0] : CString();
}

// Text that does not start with a number gives 0, so a missing column also reads as 0.
int IntValue(const CString& strText)
{
    int nValue = 0;
    if (sscanf(strText, "%d", &nValue) != 1)
        return 0;
    return nValue;
}

void SetUrlKey(AuthAnswerValues& values, LPCSTR lpszKey, const CString& strValue)
{
    // Keys and values are parallel arrays joined by index, so both must grow together.
    values.arrSetUrlKeys.Add(lpszKey);
    values.arrSetUrlValues.Add(strValue);
}

} // namespace

int SplitReminders(const CString& strValue, CStringArray& arrReminders)
{
    arrReminders.RemoveAll();
    return SplitFields(strValue, '\x02', arrReminders);
}

// Removes the field labels and rebuilds the text from the non-empty lines, each ended by a line
// break. A line "l_service_date = 20240105" becomes "20240105". The result is TRUE when some line
// held the third label.
BOOL ReminderText(const CString& strReminder, CString& strText)
{
    static const char* const s_labels[] = { "l_service_date =", "l_cancel_date =", "c_rank_status =" };
    strText.Empty();
    BOOL bQuestion = FALSE;
    CStringArray arrLines;
    SplitFields(strReminder, '\r', arrLines);
    for (INT_PTR i = 0; i < arrLines.GetSize(); i++)
    {
        CString strLine = arrLines[i];
        for (int k = 0; k < 3; k++)
        {
            const int nAt = strLine.Find(s_labels[k]);
            if (nAt >= 0)
            {
                strLine = strLine.Left(nAt) + strLine.Mid(nAt + (int)strlen(s_labels[k]));
                if (k == 2)
                    bQuestion = TRUE;
                // At most one label is removed from a line, the first that matches in table order.
                break;
            }
        }
        strLine.Trim();
        if (!strLine.IsEmpty())
            strText += strLine + "\r\n";
    }
    return bQuestion;
}

void ReadRankConfig(const CString& strConfig, AuthAnswerValues& values)
{
    CStringArray arrItems;
    SplitFields(strConfig, '\x02', arrItems);
    for (INT_PTR i = 0; i < arrItems.GetSize(); i++)
    {
        CStringArray arrParts;
        // An item needs four parts split by '|' and a first part of 3: "3|0|703501|20" sets
        // nStockCount to 20 and records STOCKCOUNT. Other items are skipped.
        if (SplitFields(arrItems[i], '|', arrParts) < 4 || IntValue(arrParts[0]) != 3)
            continue;
        const CString& strValue = arrParts[3];
        switch (IntValue(arrParts[2]))
        {
        case 703401: values.nSearchCount = IntValue(strValue); SetUrlKey(values, "SearchCount", strValue); break;
        case 703402: values.nSearchTopCount = IntValue(strValue); SetUrlKey(values, "SearchTopCount", strValue); break;
        case 703403: values.strSearchUrl = strValue; SetUrlKey(values, "SearchUrl", strValue); break;
        case 703501: values.nStockCount = IntValue(strValue); SetUrlKey(values, "STOCKCOUNT", strValue); break;
        case 703502: values.nTopCount = IntValue(strValue); SetUrlKey(values, "TOPCOUNT", strValue); break;
        case 703503: values.strUrl = strValue; SetUrlKey(values, "URL", strValue); break;
        // 703601 and 703602 fill the same members as 703501 and 703502, so the later item wins
        // there; the recorded keys differ, so both texts reach the profile.
        case 703601: values.nStockCount = IntValue(strValue); SetUrlKey(values, "Gsgg_COUNT", strValue); break;
        case 703602: values.nTopCount = IntValue(strValue); SetUrlKey(values, "Gsgg_TOPCOUNT", strValue); break;
        default: break;
        }
    }
}

void ReadAuthAnswer(const ServiceAnswerMap& map, AuthAnswerValues& values)
{
    CStringArray arrRank;
    // The rank column needs at least three parts: "1|7|Gold" gives number 7 and name Gold. With
    // fewer, both members keep their earlier values.
    if (SplitFields(FirstValue(map, "vc_rank_no"), '|', arrRank) >= 3)
    {
        values.strRankNo = arrRank[1];
        values.strRankName = arrRank[2];
    }
    values.nQuoteDepart = IntValue(FirstValue(map, "l_hq_depart"));
    values.nDepartNo = IntValue(FirstValue(map, "l_depart_no"));
    values.strUserNo = FirstValue(map, "vc_user_no");
    values.nInfoDate = IntValue(FirstValue(map, "l_date_zx"));
    ReadRankConfig(FirstValue(map, "vc_getrankconfig"), values);
    values.nAssetApply = IntValue(FirstValue(map, "l_zb_appliction"));
    values.nMemberApply = IntValue(FirstValue(map, "l_vip_appliction"));
    values.nOpenStar = IntValue(FirstValue(map, "l_open_star"));
    values.strUserName = FirstValue(map, "vc_user_name");
}

void ApplyAuthValues(const AuthAnswerValues& values, CUserServiceInfo& info, LPCSTR lpszProfile)
{
    info.m_strRankNo = values.strRankNo;
    info.m_strRankName = values.strRankName;
    info.m_lGroupId = values.nQuoteDepart;
    info.m_lDepartNo = values.nDepartNo;
    info.m_strUserNo = values.strUserNo;
    info.m_lInfoDate = values.nInfoDate;
    info.m_lSearchCount = values.nSearchCount;
    info.m_lSearchTopCount = values.nSearchTopCount;
    info.m_mapNamedTexts.SetAt("SearchUrl", values.strSearchUrl);
    info.m_lStockCount = values.nStockCount;
    info.m_lTopCount = values.nTopCount;
    info.m_strResearchUrl = values.strUrl;
    // Only keys found in the configuration are written; other profile entries stay as they were.
    for (INT_PTR i = 0; i < values.arrSetUrlKeys.GetSize(); i++)
        WriteIniString(SETURL_SECTION, values.arrSetUrlKeys[i], values.arrSetUrlValues[i], lpszProfile);
    info.m_lAssetApply = values.nAssetApply;
    info.m_lMemberApply = values.nMemberApply;
    info.m_lOpenStar = values.nOpenStar;
    // strncpy adds no closing zero when the name fills the space, so the buffer is cleared first
    // and its last byte left alone. Longer names are cut.
    memset(info.m_szUserName, 0, sizeof(info.m_szUserName));
    strncpy(info.m_szUserName, values.strUserName, sizeof(info.m_szUserName) - 1);
    CString strNumber;
    // The two day counters come from the profile, not from the answer, and default to 1.
    strNumber.Format("%d", GetIniInt("OpenClickZXCount", "OpenZXViewJour", 1, lpszProfile));
    info.m_mapNamedTexts.SetAt("OpenZXViewJour", strNumber);
    strNumber.Format("%d", GetIniInt("OpenClickZXCount", "OpenZXClickJour", 1, lpszProfile));
    info.m_mapNamedTexts.SetAt("OpenZXClickJour", strNumber);
    // The rights are the rank number read as an integer, so an empty or non-numeric rank gives 0.
    info.m_dwRights = (DWORD)IntValue(values.strRankNo);
    // Set last, once the fields above hold their new values.
    info.SetLoaded(1);
}
