// The login proof: HMAC-SHA256 keyed with the password over the server's
// nonce, the user id and the link id (see WireProtocol.h).
#pragma once
#include <windows.h>
#include <string>

bool ComputeLoginProof(const std::string& strPassword, const BYTE* pNonce, int nNonce, const std::string& strUserId,
                       long lLinkId, BYTE (&proof)[32]);
