/*
 * Builds the text of a grade application and leaves reading the answer to InfoServiceRequest.
 * FormatText turns its arguments into strings and passes them with a template to
 * FormatInfoServiceText; DefaultText goes the same way with preset values.
 */
#include "features/account/RankApplyRequest.h"
#include "features/account/InfoServiceText.h"

RankApplyRequest::RankApplyRequest() : InfoServiceRequest((short)FUNCTION)
{
}

RankApplyRequest::~RankApplyRequest()
{
}

CString RankApplyRequest::FormatText(int nDepartNo, LPCSTR lpszUserNo, char cFeeType, LPCSTR lpszRankFee, char cApplicationType, LPCSTR lpszOriginRank, LPCSTR lpszRankNo, char cState, char cServiceType, int nActionIn)
{
    CStringArray values;
    // The values follow the order of the names in the template, and its leading 10 is their
    // number: a new field needs a value, a name, a conversion and a higher count.
    values.Add(InfoValue(nDepartNo));
    values.Add(CString(lpszUserNo));
    values.Add(InfoValue(cFeeType));
    values.Add(CString(lpszRankFee));
    values.Add(InfoValue(cApplicationType));
    values.Add(CString(lpszOriginRank));
    values.Add(CString(lpszRankNo));
    values.Add(InfoValue(cState));
    values.Add(InfoValue(cServiceType));
    values.Add(InfoValue(nActionIn));
    return FormatInfoServiceText("10,1,l_depart_no,vc_user_no,c_fee_type,en_rank_fee,c_application_type,vc_origin_rank,vc_rank_no,c_state,c_service_type,l_action_in,%d,%s,%c,%s,%c,%s,%s,%c,%c,%d,", values);
}

CString RankApplyRequest::DefaultText() const
{
    return FormatText(10000, "", '0', "0", '3', "0", "0", '1', '1', 1);
}

int RankApplyRequest::ParseAnswer(const BYTE* pInner, int nSize)
{
    return InfoServiceRequest::ParseAnswer(pInner, nSize);
}
