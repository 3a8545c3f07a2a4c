#include "LoginProof.h"
#include <bcrypt.h>
#include <vector>

bool ComputeLoginProof(const std::string& strPassword, const BYTE* pNonce, int nNonce, const std::string& strUserId,
                       long lLinkId, BYTE (&proof)[32])
{
    std::vector<BYTE> message(pNonce, pNonce + nNonce);
    message.insert(message.end(), strUserId.begin(), strUserId.end());
    for (int i = 0; i < 4; i++)
        message.push_back((BYTE)((unsigned long)lLinkId >> (8 * i)));

    BCRYPT_ALG_HANDLE hAlgorithm = NULL;
    if (BCryptOpenAlgorithmProvider(&hAlgorithm, BCRYPT_SHA256_ALGORITHM, NULL, BCRYPT_ALG_HANDLE_HMAC_FLAG) != 0)
        return false;
    // An empty password is a key of no bytes.
    static BYTE s_empty = 0;
    PUCHAR pKey = strPassword.empty() ? &s_empty : (PUCHAR)strPassword.data();
    BCRYPT_HASH_HANDLE hHash = NULL;
    bool bDone = BCryptCreateHash(hAlgorithm, &hHash, NULL, 0, pKey, (ULONG)strPassword.size(), 0) == 0 &&
                 BCryptHashData(hHash, message.data(), (ULONG)message.size(), 0) == 0 &&
                 BCryptFinishHash(hHash, proof, sizeof(proof), 0) == 0;
    if (hHash != NULL)
        BCryptDestroyHash(hHash);
    BCryptCloseAlgorithmProvider(hAlgorithm, 0);
    return bDone;
}
