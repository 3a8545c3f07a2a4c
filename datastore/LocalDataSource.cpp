/*
 * Holds one program-wide folder text behind a setter and getter; NULL is stored as empty.
 */
#include "datastore/LocalDataSource.h"

namespace {

CString& SourceRoot()
{
    static CString s_strRoot;
    return s_strRoot;
}

} // namespace

void SetBarSourceRoot(LPCSTR lpszRoot)
{
    SourceRoot() = lpszRoot != NULL ? lpszRoot : "";
}

CString GetBarSourceRoot()
{
    return SourceRoot();
}
