/*
 * Keeps a display name; percent signs in it stay literal.
 */
#include "base/NamedObj.h"

void CNamedObj::SetName(LPCSTR lpszName)
{
    if (lpszName == NULL)
        return;
    m_strName.Format("%s", lpszName);
}

CString CNamedObj::GetName() const
{
    return m_strName;
}
