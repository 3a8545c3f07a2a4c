// Sending the reading report of an information item: information-service
// function 20096 with one row (index number, send date, service number,
// title) in a frame of type 0x0C0A, through the active page frame.
#pragma once
#include "fw/afxwin.h"

struct InfoItem;

// The whole frame of the report into buffer; its size, 0 when the text
// cannot be made (a title holding the field separator).
int BuildInfoReadReport(const InfoItem* pItem, long lCaller, class CDataBuffer& frame);
// Sends the report by the active page frame (nothing without one or an
// item); the browser's hook.
void SendInfoReadReport(CWnd* pSender, const InfoItem* pItem);
