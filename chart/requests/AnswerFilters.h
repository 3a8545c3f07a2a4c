// Filters of the answer side: whether an answer belongs to the latest request
// cycle, or is of a given type. With the requester field (CKqBase::IsMyRequest)
// they let each chart object pick its answers out of the stream.
#pragma once
#include "fw/FwDefs.h"

// 0 for null; 1 for pushed data (types 0x0A00-0x0AFF) whatever its index;
// otherwise 1 only when byte 2 is the current request index or the index
// of the last request its requester (the field at +4) sent through the
// request submitter. So a page's answer still counts after another page
// asked, and an answer to a page's earlier request does not. The packet
// holds at least its 20-byte head.
int IsAnswerOfLastRequest(const void* pPacket);
// Notes the index (byte 2) of a request as its requester's last (the
// request submitter does, for every request it routes).
void NoteRequestOfRequester(const void* pPacket, int nLength);
// Forgets the requester's last request (its object goes).
void ForgetRequester(long lRequester);
// 0 for null; type 0 asks for 0x0A01; else the packet's type equals wType.
int IsAnswerType(const void* pPacket, WORD wType);
int IsAnswerType0A06(const void* pPacket);
