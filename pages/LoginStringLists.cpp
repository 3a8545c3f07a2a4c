/*
 * Keeps two string lists, each created on first call and shared afterwards.
 */
#include "pages/LoginStringLists.h"

CStringArray& ServerStringList()
{
    static CStringArray* s_pList = new CStringArray;
    return *s_pList;
}

CStringArray& DataSourceStringList()
{
    static CStringArray* s_pList = new CStringArray;
    return *s_pList;
}
