// The settings page base.
#include "controls/KqPropertyPageBase.h"

// Adds an owner window pointer to the property page class. Only the constructor taking a window
// sets it; the others leave it NULL, so users of m_pOwnerFrame must allow for that.
IMPLEMENT_DYNAMIC(CKqPropertyPageBase, CPimPropertyPage)

BEGIN_MESSAGE_MAP(CKqPropertyPageBase, CPimPropertyPage)
END_MESSAGE_MAP()

CKqPropertyPageBase::CKqPropertyPageBase() : m_pOwnerFrame(NULL)
{
}

CKqPropertyPageBase::CKqPropertyPageBase(UINT nIDTemplate, UINT nIDCaption)
    : CPimPropertyPage(nIDTemplate, nIDCaption), m_pOwnerFrame(NULL)
{
}

CKqPropertyPageBase::CKqPropertyPageBase(LPCTSTR lpszTemplateName, UINT nIDCaption)
    : CPimPropertyPage(lpszTemplateName, nIDCaption), m_pOwnerFrame(NULL)
{
}

CKqPropertyPageBase::CKqPropertyPageBase(UINT nIDTemplate, CWnd* pOwner)
    : CPimPropertyPage(nIDTemplate, 0), m_pOwnerFrame(pOwner)
{
}

CKqPropertyPageBase::~CKqPropertyPageBase()
{
}

// Transfers nothing and does not call the base class.
void CKqPropertyPageBase::DoDataExchange(CDataExchange*)
{
}
