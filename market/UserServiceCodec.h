// The user-service codec: table requests that travel in packets of type
// 0x0C0A (fields separated by the byte 0x01), request templates with %d,
// %s and %c placeholders, and the checks and table parsing of the answers
// (an optional "2003" length prefix, a 16-byte header with a check word, a
// 19-byte body header, then the table text).
//
// Values given to a template are data, never structure: a value holding the
// separator byte 0x01 is refused, and commas and CR LF pairs of a value are
// kept as they are (only those of the template separate fields and lines).
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

enum : WORD
{
    PACKET_USER_SERVICE = 0x0C0A,
};

enum
{
    SERVICE_FUNCTION_USER_NUMBER = 20054,
    SERVICE_FUNCTION_VERIFY = -30000,
    SERVICE_FIELD_SEPARATOR = 0x01,
    SERVICE_PACKET_HEAD_SIZE = 24,    // 0x0C0A packet before the service request
    SERVICE_ANSWER_HEAD_SIZE = 16,    // answer header with the check word
    SERVICE_VERIFY_TEXT_OFFSET = 563, // text of a verification answer
};

// The caller word of the quote link's own service requests (four bytes 8).
const DWORD SERVICE_DEFAULT_CALLER = 0x08080808;

#pragma pack(push, 1)
// The 19-byte header of a service request and of an answer body.
struct ServiceBodyHeader
{
    BYTE cVersion;        // 1
    BYTE cZero;
    WORD wOne;            // 1
    short nFunction;      // SERVICE_FUNCTION_*; -30000 a verification answer
    DWORD dwCaller;       // the requester's word; SERVICE_DEFAULT_CALLER for the link's own
    BYTE cZero2;
    DWORD dwTextLength;   // little-endian
    long lResult;         // 0 in requests; in answers 0 = success
};

// The 0x0C0A packet head.
struct ServicePacketHead
{
    WORD wType;           // 0x0C0A
    WORD wZero;
    long lRequester;
    BYTE cZero[8];
    WORD wTotalLength;    // low 16 bits of the packet length
    WORD wZero2;
    long lRequestLength;  // the service request that follows
};
#pragma pack(pop)
static_assert(sizeof(ServiceBodyHeader) == 19, "wire record");
static_assert(sizeof(ServicePacketHead) == 24, "wire record");

// Answer map: column name -> CStringArray* of its values, one per row;
// FreeServiceAnswerMap frees the arrays.
typedef CMapStringToOb ServiceAnswerMap;
void FreeServiceAnswerMap(ServiceAnswerMap& map);
// The values of a column, NULL when the map has no such column.
CStringArray* GetServiceColumn(const ServiceAnswerMap& map, LPCSTR lpszColumn);

// Parts of the text between occurrences of the separator, in order (the
// text after the last separator only when not empty); the array is emptied
// first. An empty text or separator returns 0 and leaves the array as it
// was. Returns the number of parts.
int SplitToArray(const CString& strText, CStringArray& arrParts, const CString& strSeparator);

// The text of a request template filled with the values, in order: %d
// (decimal value of the text), %s (the text), %c (its first byte, '0' for
// an empty one), %f (six decimals); CR LF pairs of the template go and only
// its single-byte commas become separators, so a value's commas stay data.
// Placeholders after the last value are left out. False (nothing made)
// without values, with more values than placeholders, or for a value that
// holds the separator byte.
bool FormatServiceText(const CStringArray& arrValues, LPCSTR lpszTemplate, CString& strText);

// Header and text; the total length, 0 for an empty buffer.
int BuildServiceRequest(short nFunction, const CString& strText, CByteArray& arrRequest,
                        DWORD dwCaller = SERVICE_DEFAULT_CALLER);
// The 0x0C0A packet of 24 + request length bytes; the total length.
int WrapServiceRequest(const CByteArray& arrRequest, CByteArray& arrPacket, long lRequester);
// Fills the template with the values and wraps the request; the packet
// length, 0 (nothing built) when there are no values, more values than
// placeholders, or a value that holds the separator byte.
int BuildServiceRequestFromTemplate(const CStringArray& arrValues, LPCSTR lpszTemplate, CByteArray& arrPacket,
                                    long lRequester, short nFunction);

// Checks a service answer (the bytes from offset 20 of the answer packet)
// and parses its table into the map: 0 on success, the answer's result
// code, or a negative error (-1 short prefix, -2 prefix length, -3 short
// header, -4 check word, -5 body length, -10 short verification answer,
// -1 or -99 from the table); strError receives the error text.
int CheckServicePacket(ServiceAnswerMap& map, const BYTE* pBytes, int nLength, CString& strError);
// The framing checks of CheckServicePacket alone: on success (0) the body
// (its 19-byte header, then the text) and its byte count; else the error
// of CheckServicePacket (-1 to -5) and its text.
int LocateServiceBody(const BYTE* pBytes, int nLength, const BYTE** ppBody, int* pnBody, CString& strError);
int ParseServiceAnswer(ServiceAnswerMap& map, const ServiceBodyHeader* pHeader, const char* pText, int nTextLength,
                       CString& strError);

// The check word of a 16-byte answer header (bytes 4-11 as stored).
DWORD ServiceCheckWord(const BYTE* pHeader16);
