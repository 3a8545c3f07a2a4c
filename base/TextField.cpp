/*
 * Turns a fixed-size byte field into a string.
 */
#include "base/TextField.h"

CString TextOfField(const char* pField, int nSize)
{
    int n = 0;
    // The bound is tested first, so a full field is not read past its end.
    while (n < nSize && pField[n] != '\0')
        n++;
    return CString(pField, n);
}
