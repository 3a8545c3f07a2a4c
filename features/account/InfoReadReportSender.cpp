/*
 * Builds and sends the report that an item was opened. BuildInfoReadReport formats the item's
 * values as text, makes a service request of it and wraps that in the outer frame;
 * SendInfoReadReport passes the finished bytes to the active page frame, and sends nothing when
 * the length is not positive.
 */
#include "features/account/InfoReadReportSender.h"
#include "features/account/InfoItemOpenedRequest.h"
#include "features/account/InfoServiceText.h"
#include "datastore/DataBuffer.h"
#include "base/AddressField.h"
#include "base/InfoItem.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"

int BuildInfoReadReport(const InfoItem* pItem, long lCaller, CDataBuffer& frame)
{
    if (pItem == NULL)
        return 0;
    CString strDate;
    strDate.Format("%d", (int)pItem->lDate);
    const CString strText = InfoItemOpenedRequest::FormatText((int)pItem->lIndexNumber, strDate,
                                                              (int)pItem->lService, pItem->GetTitle());
    CDataBuffer inner;
    if (BuildInfoServiceRequest(strText, (short)InfoItemOpenedRequest::FUNCTION, lCaller, inner) <= 0)
        return 0;
    return WrapServiceFrame(inner, frame, lCaller);
}

void SendInfoReadReport(CWnd* pSender, const InfoItem* pItem)
{
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (pItem == NULL || pFrame == NULL || pFrame->GetSafeHwnd() == NULL)
        return;
    CDataBuffer frame;
    // The sender's address, reduced to a field value, goes as the caller into both the request and
    // the frame around it.
    const int nLength = BuildInfoReadReport(pItem, (long)AddressToField32(pSender), frame);
    if (nLength > 0)
        pFrame->SendPacket(frame.m_pData, nLength, 1, 0);
}
