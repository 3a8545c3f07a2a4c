/*
 * Builds a six-value request for grades; DefaultText calls FormatText with preset values, and the
 * answer goes straight to InfoServiceRequest.
 */
#include "features/account/RankListRequest.h"
#include "features/account/InfoServiceText.h"

RankListRequest::RankListRequest() : InfoServiceRequest((short)FUNCTION)
{
}

RankListRequest::~RankListRequest()
{
}

CString RankListRequest::FormatText(int nDepartNo, int nRankNo, char cIndexType, int nRankType, LPCSTR lpszAuditNo, int nAuditDepart)
{
    CStringArray values;
    values.Add(InfoValue(nDepartNo));
    values.Add(InfoValue(nRankNo));
    values.Add(InfoValue(cIndexType));
    values.Add(InfoValue(nRankType));
    values.Add(CString(lpszAuditNo));
    // The sixth value belongs to vc_audit_depart, which is sent as %d in spite of its vc_ prefix;
    // the audit number before it is text and uses %s.
    values.Add(InfoValue(nAuditDepart));
    return FormatInfoServiceText("6,1,l_depart_no,l_rank_no,c_index_type,l_rank_type,vc_audit_no,vc_audit_depart,%d,%d,%c,%d,%s,%d,", values);
}

CString RankListRequest::DefaultText() const
{
    return FormatText(10000, 0, '0', 3, "", 0);
}

int RankListRequest::ParseAnswer(const BYTE* pInner, int nSize)
{
    return InfoServiceRequest::ParseAnswer(pInner, nSize);
}
