/*
 * Builds the record on the stack and sends it synchronously, so the receiver must copy whatever it
 * wants to keep after answering.
 */
#include "datastore/ProgressRecord.h"
#include "base/RegisteredMessages.h"
#include <string.h>

LRESULT SendProgress(HWND hWnd, long lState, long lTotal, long lCurrent, LPCSTR lpszText)
{
    if (hWnd == NULL || !IsWindow(hWnd))
        return 0;
    ProgressRecord record = {};
    record.lState = lState;
    record.lTotal = lTotal;
    record.lCurrent = lCurrent;
    // At most 255 characters are copied; the zeroed record supplies the closing NUL.
    if (lpszText != NULL)
        strncpy(record.szText, lpszText, sizeof(record.szText) - 1);
    return SendMessageA(hWnd, g_nMsgDownloadData, PROGRESS_WPARAM, (LPARAM)&record);
}
