/*
 * Collects request packets from a callback and submits them under one request index, with nothing
 * sent when the callback adds none.
 */
#include "chart/side/SideRequestBatch.h"
#include "chart/requests/RequestSubmitter.h"
#include "chart/viewhost/KqView.h"
#include "market/PimMain.h"

// Takes over the new[] packet: it is either added with its length at the same index or deleted
// here.
void AppendPacket(BYTE* pPacket, int nLength, CPtrArray& packets, CDWordArray& lengths)
{
    if (pPacket == NULL)
        return;
    if (nLength <= 0)
    {
        delete[] pPacket;
        return;
    }
    packets.Add(pPacket);
    lengths.Add((DWORD)nLength);
}

int SubmitSideBatch(CKqView* pView, StockEntry* pStock,
                    const std::function<void(BYTE, CPtrArray&, CDWordArray&)>& fnMake)
{
    if (pView == NULL || pView->HasViewStyle(0x2) || pView->TestOptions(0x1000000))
        return 0;
    const BYTE cIndex = AdvanceRequestIndex(1);
    CPtrArray packets, stocks;
    CDWordArray lengths;
    fnMake(cIndex, packets, lengths);
    if (packets.GetSize() == 0)
        return 0;
    if (pStock != NULL)
        stocks.Add(pStock);
    SubmitRequests(cIndex, &packets, &lengths, &stocks, 0x801);
    // The batch owns its packets, so they are freed once SubmitRequests has returned.
    for (INT_PTR i = 0; i < packets.GetSize(); i++)
        delete[] static_cast<BYTE*>(packets[i]);
    return 1;
}
