/*
 * Builds the three-value text that asks for the grade of an index value, and hands the answer
 * unchanged to InfoServiceRequest.
 */
#include "features/account/RankByIndexRequest.h"
#include "features/account/InfoServiceText.h"

RankByIndexRequest::RankByIndexRequest() : InfoServiceRequest((short)FUNCTION)
{
}

RankByIndexRequest::~RankByIndexRequest()
{
}

CString RankByIndexRequest::FormatText(int nDepartNo, LPCSTR lpszUserNo, float fIndex)
{
    CStringArray values;
    values.Add(InfoValue(nDepartNo));
    values.Add(CString(lpszUserNo));
    // The index is a float, so the third conversion in the template is %f and this value must stay
    // third.
    values.Add(InfoValue(fIndex));
    return FormatInfoServiceText("3,1,l_depart_no,vc_user_no,en_index,%d,%s,%f,", values);
}

CString RankByIndexRequest::DefaultText() const
{
    return FormatText(10000, "", 0.0f);
}

int RankByIndexRequest::ParseAnswer(const BYTE* pInner, int nSize)
{
    return InfoServiceRequest::ParseAnswer(pInner, nSize);
}
