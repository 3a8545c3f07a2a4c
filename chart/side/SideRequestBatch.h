// One request batch of a side-panel page: the next request index, the
// packets the page's children make for it, and SubmitRequests with the flags
// 0x801. Nothing goes out without a view, on a small view (style bit 2) or
// on a view host with style 0x1000000.
#pragma once
#include "fw/afx.h"
#include <functional>

class CKqView;
class StockEntry;

// fnMake appends new[] packets and their lengths for the index; the batch
// frees them. Returns 1 when a batch went out.
int SubmitSideBatch(CKqView* pView, StockEntry* pStock,
                    const std::function<void(BYTE, CPtrArray&, CDWordArray&)>& fnMake);
// Appends a packet (freed when its length is not positive).
void AppendPacket(BYTE* pPacket, int nLength, CPtrArray& packets, CDWordArray& lengths);
