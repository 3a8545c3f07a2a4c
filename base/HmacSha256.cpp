/*
 * Runs one HMAC-SHA256 through a bcrypt provider and hash that live only for this call.
 */
#include "base/HmacSha256.h"
#include <bcrypt.h>

bool HmacSha256(const BYTE* pKey, int nKey, const BYTE* pMessage, int nMessage, BYTE (&mac)[32])
{
    BCRYPT_ALG_HANDLE hAlgorithm = NULL;
    if (BCryptOpenAlgorithmProvider(&hAlgorithm, BCRYPT_SHA256_ALGORITHM, NULL, BCRYPT_ALG_HANDLE_HMAC_FLAG) != 0)
        return false;
    // Empty keys and messages still need valid pointers.
    static BYTE s_empty = 0;
    // A null pointer counts as no bytes, whatever length came with it.
    PUCHAR pKeyBytes = nKey > 0 && pKey != NULL ? (PUCHAR)pKey : &s_empty;
    const ULONG ulKey = nKey > 0 && pKey != NULL ? (ULONG)nKey : 0;
    PUCHAR pMessageBytes = nMessage > 0 && pMessage != NULL ? (PUCHAR)pMessage : &s_empty;
    const ULONG ulMessage = nMessage > 0 && pMessage != NULL ? (ULONG)nMessage : 0;
    BCRYPT_HASH_HANDLE hHash = NULL;
    // The chain stops at the first failing step, so mac is a result only when true is returned.
    bool bDone = BCryptCreateHash(hAlgorithm, &hHash, NULL, 0, pKeyBytes, ulKey, 0) == 0 &&
                 BCryptHashData(hHash, pMessageBytes, ulMessage, 0) == 0 &&
                 BCryptFinishHash(hHash, mac, sizeof(mac), 0) == 0;
    // Still null when creation failed; a created hash goes before its provider.
    if (hHash != NULL)
        BCryptDestroyHash(hHash);
    BCryptCloseAlgorithmProvider(hAlgorithm, 0);
    return bDone;
}
