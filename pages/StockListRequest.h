// The multi-stock request of the page frame's start-up and refresh
// requests: a PacketHead (type, serial, routing byte with the server kind
// in bits 2-7, count n) with n stock keys from offset 20 and 8 zero bytes,
// 28 + 8n bytes. With several servers a kind takes only its own stocks;
// with one server kind 1 takes them all (every request goes to the quote
// link then).
#pragma once
#include "fw/afxwin.h"
#include "base/StockKey.h"

// The stocks (StockEntry*, nulls skipped) of the kind as a new[] packet;
// *pnLength its length. Never null.
BYTE* BuildStockListRequest(WORD wType, BYTE cSerial, int nServerKind, const CPtrArray& stocks, int* pnLength);
// The count field of a built request.
short StockListRequestCount(const BYTE* pPacket);
// Sets the type and puts the server kind into bits 2-7 of the routing byte
// (bits 0-1 stay).
void StampStockListRequest(BYTE* pPacket, WORD wType, int nServerKind);
// Appends packets and lengths; packets come from new[].
void FreeRequestPackets(CPtrArray& packets);
