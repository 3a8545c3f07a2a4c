/*
 * Builds a property sheet around one member page, added in the constructor so that it is there
 * before the window.
 */
#include "info/ticker/ScollSetSheet.h"

IMPLEMENT_DYNAMIC(CScollSetSheet, CKqPropertySheetBase)

BEGIN_MESSAGE_MAP(CScollSetSheet, CKqPropertySheetBase)
END_MESSAGE_MAP()

CScollSetSheet::CScollSetSheet(LPCTSTR pszCaption, CWnd* pParent) : CKqPropertySheetBase(pszCaption, pParent)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    AddPage(&m_page);
}

CScollSetSheet::~CScollSetSheet()
{
}
