/*
 * Joins nonce, user id and link id, in that order and without separators, into one message and
 * returns the result of the HMAC call.
 */
#include "LoginProof.h"
#include "base/HmacSha256.h"
#include <vector>

bool ComputeLoginProof(const std::string& strPassword, const BYTE* pNonce, int nNonce, const std::string& strUserId,
                       long lLinkId, BYTE (&proof)[32])
{
    std::vector<BYTE> message(pNonce, pNonce + nNonce);
    message.insert(message.end(), strUserId.begin(), strUserId.end());
    // Low byte first: link id 0x1000 adds 00 10 00 00.
    for (int i = 0; i < 4; i++)
        message.push_back((BYTE)((unsigned long)lLinkId >> (8 * i)));
    // An empty password is a key of no bytes.
    return HmacSha256((const BYTE*)strPassword.data(), (int)strPassword.size(), message.data(), (int)message.size(),
                      proof);
}
