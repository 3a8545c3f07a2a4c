// Reading the main server's address and login for a data tool's own link.
#include "market/CurrentServerAddress.h"
#include "market/CommSiteConfig.h"
#include "market/ServerConfigBlock.h"

#include <string.h>

namespace {

// Copies a field that may lack its terminator into a terminated one.
void CopyField(char* pTarget, size_t nTargetSize, const char* pSource, size_t nSourceSize)
{
    // Stops at the source's end or one byte short of the target's, whichever is first, and zeroes
    // the rest: 20 characters without an end going into 16 bytes give 15 characters and a zero.
    const size_t nLength = strnlen(pSource, nSourceSize < nTargetSize - 1 ? nSourceSize : nTargetSize - 1);
    memcpy(pTarget, pSource, nLength);
    memset(pTarget + nLength, 0, nTargetSize - nLength);
}

} // namespace

BOOL ReadCurrentServerAddress(LoginRecord* pLogin, CString* pName)
{
    if (pLogin == NULL)
        return FALSE;
    ServerConfigBlock block;
    memset(&block, 0, sizeof(block));
    CCommSiteConfig config;
    const bool bLoaded = config.LoadServerConfig(&block, GetMainServerKind(), NULL);
    // The caller's record is touched only after a successful load. The block's password is wiped
    // on both outcomes; the copy in the record stays with the caller.
    if (bLoaded)
    {
        pLogin->wPort = block.wPort;
        CopyField(pLogin->szAddress, sizeof(pLogin->szAddress), block.szAddress, sizeof(block.szAddress));
        CopyField(pLogin->szUserId, sizeof(pLogin->szUserId), block.szUserId, sizeof(block.szUserId));
        CopyField(pLogin->szPassword, sizeof(pLogin->szPassword), block.szPassword, sizeof(block.szPassword));
        // The length is bounded because a name may fill its field without a terminator.
        if (pName != NULL)
            *pName = CString(block.szServerName, (int)strnlen(block.szServerName, sizeof(block.szServerName)));
    }
    ::SecureZeroMemory(block.szPassword, sizeof(block.szPassword));
    return bLoaded ? TRUE : FALSE;
}
