/*
 * Builds the comma-separated request text for the department list and leaves the sending format
 * and the answer parsing to InfoServiceRequest.
 */
#include "features/account/DepartmentListRequest.h"
#include "features/account/InfoServiceText.h"

DepartmentListRequest::DepartmentListRequest() : InfoServiceRequest((short)FUNCTION)
{
}

DepartmentListRequest::~DepartmentListRequest()
{
}

CString DepartmentListRequest::FormatText(int nCompanyNo, int nDepartNo, LPCSTR lpszBranchNo, LPCSTR lpszRegionNo, LPCSTR lpszAuditNo, int nAuditDepart)
{
    // The order must follow both the field names and the placeholders in the format below: two
    // numbers, three texts, one number. Numbers are turned into text by InfoValue first.
    CStringArray values;
    values.Add(InfoValue(nCompanyNo));
    values.Add(InfoValue(nDepartNo));
    values.Add(CString(lpszBranchNo));
    values.Add(CString(lpszRegionNo));
    values.Add(CString(lpszAuditNo));
    values.Add(InfoValue(nAuditDepart));
    return FormatInfoServiceText("6,1,l_company_no,l_depart_no,vc_branch_no,vc_region_no,vc_audit_no,vc_audit_depart,%d,%d,%s,%s,%s,%d,", values);
}

CString DepartmentListRequest::DefaultText() const
{
    return FormatText(1, 10000, "", "", "", 0);
}

int DepartmentListRequest::ParseAnswer(const BYTE* pInner, int nSize)
{
    return InfoServiceRequest::ParseAnswer(pInner, nSize);
}
