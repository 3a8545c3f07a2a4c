/*
 * Seals a new password under a key derived from the old one, opens such a seal again, and frames
 * the sealed fields as a packet. Sealing and opening share the same three helpers, ChangeKey, Pad
 * and Tag, so a change to one of them changes both ends of the exchange. The user field must be
 * filled before sealing, because the key depends on it, and must reach the packet unaltered.
 */
#include "features/account/PasswordChange.h"
#include "base/HmacSha256.h"
#include "market/PacketHead.h"
#include <bcrypt.h>

namespace {

const char LABEL[] = "password change";

// K = HMAC(old password, label | nonce | user field).
bool ChangeKey(const char* pOld, int nOld, const BYTE* pNonce, const char* pUser, BYTE (&key)[32])
{
    // The sizes leave out the label's terminator: 15 + 16 + 64 = 95 bytes are hashed. The whole
    // user field counts, including its padding, so stray bytes after the name would give another
    // key.
    BYTE message[sizeof(LABEL) - 1 + PASSWORD_NONCE_SIZE + PASSWORD_FIELD_SIZE];
    memcpy(message, LABEL, sizeof(LABEL) - 1);
    memcpy(message + sizeof(LABEL) - 1, pNonce, PASSWORD_NONCE_SIZE);
    memcpy(message + sizeof(LABEL) - 1 + PASSWORD_NONCE_SIZE, pUser, PASSWORD_FIELD_SIZE);
    return HmacSha256((const BYTE*)pOld, nOld, message, (int)sizeof(message), key);
}

// The 64-byte pad HMAC(K, 1) | HMAC(K, 2).
bool Pad(const BYTE (&key)[32], BYTE (&pad)[64])
{
    // One HMAC gives 32 bytes and the field needs 64, so two are joined. The differing message
    // bytes keep the halves distinct, and Tag starts its message with 3 to stay apart from both.
    BYTE one = 1, two = 2;
    BYTE first[32], second[32];
    if (!HmacSha256(key, 32, &one, 1, first) || !HmacSha256(key, 32, &two, 1, second))
        return false;
    memcpy(pad, first, 32);
    memcpy(pad + 32, second, 32);
    WipeBytes(first, sizeof(first));
    WipeBytes(second, sizeof(second));
    return true;
}

// The tag HMAC(K, 3 | new field).
bool Tag(const BYTE (&key)[32], const BYTE* pNewField, BYTE (&tag)[32])
{
    BYTE message[1 + PASSWORD_FIELD_SIZE];
    message[0] = 3;
    memcpy(message + 1, pNewField, PASSWORD_FIELD_SIZE);
    return HmacSha256(key, 32, message, (int)sizeof(message), tag);
}

} // namespace

void WipeBytes(void* p, size_t n)
{
    // Writing through a volatile pointer keeps the compiler from dropping stores to memory that is
    // not read again.
    volatile BYTE* q = (volatile BYTE*)p;
    while (n-- > 0)
        *q++ = 0;
}

void WipeText(CString& strText)
{
    if (!strText.IsEmpty())
    {
        // The length is taken before the buffer is overwritten, since zeros would hide it
        // afterwards; ReleaseBuffer(0) then sets the length explicitly.
        const int nLength = strText.GetLength();
        WipeBytes(strText.GetBuffer(nLength), (size_t)nLength);
        strText.ReleaseBuffer(0);
    }
    strText.Empty();
}

bool SealPasswordChange(PasswordChangeFields& fields, const char* pOld, int nOld, const char* pNew, int nNew,
                        const BYTE* pNonce)
{
    // Both fields are cleared before any check, so an early false return leaves no old contents in
    // them.
    memset(fields.oldField, 0, sizeof(fields.oldField));
    memset(fields.newField, 0, sizeof(fields.newField));
    if (nOld < 0 || nNew < 0 || nNew > PASSWORD_FIELD_SIZE)
        return false;
    BYTE nonce[PASSWORD_NONCE_SIZE];
    if (pNonce != NULL)
        memcpy(nonce, pNonce, sizeof(nonce));
    else if (BCryptGenRandom(NULL, nonce, sizeof(nonce), BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
        return false;
    BYTE key[32], pad[64], tag[32];
    bool bDone = ChangeKey(pOld, nOld, nonce, fields.szUser, key) && Pad(key, pad);
    if (bDone)
    {
        // Past the end of the password the pad byte itself is stored: with nNew = 6, bytes 6 to 63
        // are pure pad, so the field does not show the length.
        for (int i = 0; i < PASSWORD_FIELD_SIZE; i++)
            fields.newField[i] = (BYTE)((i < nNew ? (BYTE)pNew[i] : 0) ^ pad[i]);
        // The tag covers the sealed bytes, so it can only be made once the loop above has
        // finished.
        bDone = Tag(key, fields.newField, tag);
    }
    if (bDone)
    {
        // Nonce and tag fill 16 + 32 = 48 bytes; the last 16 keep the zeros set at the start,
        // which OpenPasswordChange requires.
        memcpy(fields.oldField, nonce, PASSWORD_NONCE_SIZE);
        memcpy(fields.oldField + PASSWORD_NONCE_SIZE, tag, sizeof(tag));
    }
    else
        memset(fields.newField, 0, sizeof(fields.newField));
    WipeBytes(key, sizeof(key));
    WipeBytes(pad, sizeof(pad));
    return bDone;
}

bool OpenPasswordChange(const PasswordChangeFields& fields, const char* pOld, int nOld, CString& strNew)
{
    strNew.Empty();
    BYTE key[32], pad[64], tag[32];
    // The nonce is read from the first 16 bytes of the old field, where sealing put it.
    if (!ChangeKey(pOld, nOld, fields.oldField, fields.szUser, key) || !Pad(key, pad) ||
        !Tag(key, fields.newField, tag))
        return false;
    // Constant time over the whole tag and the zero tail.
    BYTE diff = 0;
    for (int i = 0; i < 32; i++)
        diff |= (BYTE)(tag[i] ^ fields.oldField[PASSWORD_NONCE_SIZE + i]);
    for (int i = PASSWORD_NONCE_SIZE + 32; i < PASSWORD_FIELD_SIZE; i++)
        diff |= fields.oldField[i];
    bool bOpen = diff == 0;
    if (bOpen)
    {
        // One byte more than the field, so that a password filling all 64 bytes still gets a
        // terminator.
        char szNew[PASSWORD_FIELD_SIZE + 1];
        for (int i = 0; i < PASSWORD_FIELD_SIZE; i++)
            szNew[i] = (char)(fields.newField[i] ^ pad[i]);
        szNew[PASSWORD_FIELD_SIZE] = 0;
        strNew = szNew;
        WipeBytes(szNew, sizeof(szNew));
    }
    WipeBytes(key, sizeof(key));
    WipeBytes(pad, sizeof(pad));
    return bOpen;
}

void BuildPasswordChangePacket(const PasswordChangeFields& fields, BYTE cRequestIndex, long lRequester,
                               BYTE (&packet)[PASSWORD_CHANGE_SIZE])
{
    memset(packet, 0, sizeof(packet));
    PacketHead head;
    memset(&head, 0, sizeof(head));
    head.wType = PACKET_PASSWORD_CHANGE;
    head.cRequestIndex = cRequestIndex;
    head.lRequester = lRequester;
    head.nCount = PASSWORD_CHANGE_COUNT;
    memcpy(packet, &head, sizeof(head));
    memcpy(packet + sizeof(head), &fields, sizeof(fields));
}

CString PasswordChangeAnswerText(const BYTE* pPacket, int nLength)
{
    // More than 24 bytes also covers the 20-byte head copied below. strnlen then stops at the last
    // received byte if no zero comes first.
    const int nTextAt = 24;
    if (pPacket == NULL || nLength <= nTextAt)
        return CString();
    PacketHead head;
    memcpy(&head, pPacket, sizeof(head));
    if (head.wType != PACKET_PASSWORD_CHANGE)
        return CString();
    const char* pText = (const char*)pPacket + nTextAt;
    return CString(pText, (int)strnlen(pText, (size_t)(nLength - nTextAt)));
}
