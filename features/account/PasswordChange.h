// The password change request of the quote link (type 268, 228 bytes): the
// 20-byte head, the user field and the two sealed password fields. The
// passwords never travel in clear or in a reversible form:
//   N = 16 random bytes, U = the 64-byte user field as sent,
//   K = HMAC-SHA256(key = old password, "password change" | N | U);
//   new field = the new password zero-padded to 64 bytes
//               XOR HMAC-SHA256(K, 0x01) | HMAC-SHA256(K, 0x02);
//   old field = N | HMAC-SHA256(K, 0x03 | new field) | 16 zero bytes.
// The server, which knows the old password, checks the tag and recovers the
// new password; an empty old password is a key of no bytes.
#pragma once
#include "fw/afx.h"

enum
{
    PACKET_PASSWORD_CHANGE = 268,
    PASSWORD_FIELD_SIZE = 64,
    PASSWORD_NONCE_SIZE = 16,
    PASSWORD_CHANGE_SIZE = 228,
    PASSWORD_CHANGE_COUNT = 25,
    // The longest new password the dialog takes: the program's login fields
    // and saved settings keep a terminator, so a password of the whole
    // field could be sent but never logged in with again.
    PASSWORD_NEW_MAX = PASSWORD_FIELD_SIZE - 1,
};

#pragma pack(push, 1)
struct PasswordChangeFields
{
    char szUser[PASSWORD_FIELD_SIZE];     // zero-padded, no terminator when full
    BYTE oldField[PASSWORD_FIELD_SIZE];   // nonce, tag, zeros
    BYTE newField[PASSWORD_FIELD_SIZE];   // the sealed new password
};
#pragma pack(pop)
static_assert(sizeof(PasswordChangeFields) == 192, "wire record");

// Seals the passwords into the fields (the user field is taken as it
// stands). pNonce gives the 16 nonce bytes (tests); null draws them from
// the system's random source. False when no random bytes or HMAC could be
// had, or the new password is longer than 64 bytes (the fields then zero).
bool SealPasswordChange(PasswordChangeFields& fields, const char* pOld, int nOld, const char* pNew, int nNew,
                        const BYTE* pNonce = NULL);
// The server's side: checks the tag with the old password in constant time
// and recovers the new password (its bytes up to the first zero). False for
// a wrong old password or a damaged packet.
bool OpenPasswordChange(const PasswordChangeFields& fields, const char* pOld, int nOld, CString& strNew);
// The 228-byte request: head (type 268, request index, requester, count 25)
// and the fields; the reserved bytes 212-227 zero.
void BuildPasswordChangePacket(const PasswordChangeFields& fields, BYTE cRequestIndex, long lRequester,
                               BYTE (&packet)[PASSWORD_CHANGE_SIZE]);
// Overwrites memory the compiler may not leave out (typed passwords).
void WipeBytes(void* p, size_t n);
void WipeText(CString& strText);

// The text of a type-268 answer (zero-terminated at offset 24, read only
// within the nLength bytes received); empty when there is none. A non-empty
// text is what the page frame shows in a "修改密码" box.
CString PasswordChangeAnswerText(const BYTE* pPacket, int nLength);
