/*
 * Builds the six-value text that asks for the services of a grade, and lets InfoServiceRequest
 * read the answer.
 */
#include "features/account/RankServiceRequest.h"
#include "features/account/InfoServiceText.h"

RankServiceRequest::RankServiceRequest() : InfoServiceRequest((short)FUNCTION)
{
}

RankServiceRequest::~RankServiceRequest()
{
}

CString RankServiceRequest::FormatText(int nDepartNo, int nRankNo, int nServiceNo, int nTitle, LPCSTR lpszAuditNo, int nAuditDepart)
{
    CStringArray values;
    // Four numbers come first, then a text, then a number, to match %d,%d,%d,%d,%s,%d; two numbers
    // swapped here would still format, but under each other's names.
    values.Add(InfoValue(nDepartNo));
    values.Add(InfoValue(nRankNo));
    values.Add(InfoValue(nServiceNo));
    values.Add(InfoValue(nTitle));
    values.Add(CString(lpszAuditNo));
    values.Add(InfoValue(nAuditDepart));
    return FormatInfoServiceText("6,1,l_depart_no,l_rank_no,l_service_no,l_title,vc_audit_no,vc_audit_depart,%d,%d,%d,%d,%s,%d,", values);
}

CString RankServiceRequest::DefaultText() const
{
    return FormatText(10000, 0, 0, 0, "", 0);
}

int RankServiceRequest::ParseAnswer(const BYTE* pInner, int nSize)
{
    return InfoServiceRequest::ParseAnswer(pInner, nSize);
}
