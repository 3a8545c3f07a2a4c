/*
 * Builds the three-value request text of function 20054 and hands answers to the base parser
 * unchanged.
 */
#include "features/account/UserServiceRequest.h"
#include "features/account/InfoServiceText.h"

UserServiceRequest::UserServiceRequest() : InfoServiceRequest((short)FUNCTION)
{
}

UserServiceRequest::~UserServiceRequest()
{
}

CString UserServiceRequest::FormatText(int nDepartNo, LPCSTR lpszUserNo, int nCrcZx)
{
    // Values go in the order of the column names and of the marks %d,%s,%d: DefaultText gives
    // 10000, an empty user number and 0.
    CStringArray values;
    values.Add(InfoValue(nDepartNo));
    values.Add(CString(lpszUserNo));
    values.Add(InfoValue(nCrcZx));
    return FormatInfoServiceText("3,1,l_depart_no,vc_user_no,l_crc_zx,%d,%s,%d,", values);
}

CString UserServiceRequest::DefaultText() const
{
    return FormatText(10000, "", 0);
}

int UserServiceRequest::ParseAnswer(const BYTE* pInner, int nSize)
{
    return InfoServiceRequest::ParseAnswer(pInner, nSize);
}
