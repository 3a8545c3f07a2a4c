// The request submitter: every request cycle of the chart pages, report
// grids, frames and dialogs passes through SubmitRequests. It sorts the
// packets by the server kind that must answer them, merges each kind's
// packets into one composite (0x8FFE) with the push registrations of the
// cycle's securities, and hands each composite to SendRequest. Unless told
// to send at once it waits 150 ms on a one-shot timer of a hidden window; a
// newer cycle meanwhile replaces the waiting one's requests of its own
// requesters, so a burst of one page sends only its last cycle, and takes
// the others' requests along. The push-reset composite of a cycle goes out during the call.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "base/StockKey.h"
#include <vector>

// Flags word of a cycle (also handed to SendRequest).
enum
{
    REQUEST_FLAG_NO_GROUP_PUSH = 0x100,   // the groups' composites carry no registrations
    REQUEST_FLAG_ROUTING_ONE = 0x200,     // routing byte 1
    REQUEST_FLAG_NO_PUSH = 0x800,         // no reset composite, no registrations
    REQUEST_FLAG_AT_ONCE = 0x1000,        // no 150 ms wait
    REQUEST_FLAG_KEEP_WAITING = 0x2000,   // an equal waiting cycle wins
};

enum
{
    REQUEST_BATCH_DELAY_MS = 150,
    COMPOSITE_PART_MAX = 32767,           // a part's length must fit the int16 table
};

// (index, packets (new[] BYTE*), lengths, StockEntry pointers, flags): takes
// over every routed packet (its slot becomes null, its length 0); slots with
// a null packet or a length of 0 or less are left. Always 1.
int SubmitRequests(BYTE cIndex, CPtrArray* pPackets, CDWordArray* pLengths, CPtrArray* pStocks, int nFlags);

// Merges the packets (and, with nWithRegistration, the registrations of the
// stocks for the kind) into one composite and frees them, leaving both
// arrays empty. Without ppOut it sends the composite (flags, kind) and frees
// it; with ppOut the caller owns *ppOut (*pnOutLength bytes). 0 when there
// is no part. A part too long for the length table is dropped with a run-log
// line.
int BuildCompositeRequest(BYTE cIndex, CPtrArray& packets, CDWordArray& lengths, const std::vector<StockKey>& stocks,
                          int nWithRegistration, int nFlags, int nServerKind, BYTE cRouting, BYTE** ppOut,
                          int* pnOutLength = NULL);

// The timer callback of the hidden window (the timer id names the batch).
void CALLBACK RequestBatchTimerProc(HWND hWnd, UINT nMsg, UINT_PTR nIdEvent, DWORD dwTime);

// Installs SubmitRequests behind g_pfnSubmitRequests of the main data object.
void InstallRequestSubmitter();
// A requester (the field at +4) goes: its requests in the waiting batch are
// dropped, and the batch with them when nothing else is left in it. An
// answer would find no one, and a later object with the same field would
// take it for its own. 0 drops nothing.
void DropWaitingRequestsOf(long lRequester);
// Whether a batch waits for its timer (for tests and diagnostics).
bool IsRequestBatchWaiting();
