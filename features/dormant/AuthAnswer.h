// The information service's authentication answer (type 3332) as the
// container login reads it: the reminders of vc_remind_info, the user's
// grade (vc_rank_no "x|number|name"), department, user number and the rank
// configuration items of vc_getrankconfig ("3|x|number|value", 0x02
// between items), which set the research search limits and are kept in
// [SETURL] of the profile.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "market/UserServiceCodec.h"

class CUserServiceInfo;

#define SETURL_SECTION "SETURL"

// The reminders of a vc_remind_info value (separated by the byte 0x02).
int SplitReminders(const CString& strValue, CStringArray& arrReminders);
// The text of one reminder: its lines (separated by CR) without their
// label, trimmed, each non-empty one followed by CR LF. TRUE when the
// reminder is a question (it has a "c_rank_status =" line).
BOOL ReminderText(const CString& strReminder, CString& strText);

struct AuthAnswerValues
{
    CString strRankNo;
    CString strRankName;
    int nQuoteDepart = 0;
    int nDepartNo = 0;
    CString strUserNo;
    int nInfoDate = 0;
    int nAssetApply = 0;
    int nMemberApply = 0;
    int nOpenStar = 0;
    CString strUserName;
    // Rank configuration, with their defaults.
    int nSearchCount = 0;
    int nSearchTopCount = 0;
    CString strSearchUrl;
    int nStockCount = 0;
    int nTopCount = 0;
    CString strUrl;              // no built-in address: empty
    // The [SETURL] keys and values in the order the items came.
    CStringArray arrSetUrlKeys;
    CStringArray arrSetUrlValues;
};

// The values of the answer's columns (missing ones keep their defaults).
void ReadAuthAnswer(const ServiceAnswerMap& map, AuthAnswerValues& values);
// The rank configuration items of a vc_getrankconfig value into values.
void ReadRankConfig(const CString& strConfig, AuthAnswerValues& values);
// Stores the values in the user service information, writes the [SETURL]
// keys to the profile, reads the [OpenClickZXCount] values and marks the
// object loaded.
void ApplyAuthValues(const AuthAnswerValues& values, CUserServiceInfo& info, LPCSTR lpszProfile);
