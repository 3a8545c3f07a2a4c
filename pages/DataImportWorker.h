// The data tools' worker of the page frames: runs an import or export job
// record (DataImportRequest, DataExportRequest) on a thread of its own
// through the data installer, one job at a time.
#pragma once
#include "fw/afxwin.h"

// Starts the worker on the record (its leading flags tell the kind: 0x0800
// without 0x0008 an export). While a job runs nothing starts; the user is
// asked "当前正在处理...，是否终止？" and Yes stops the running job. A
// record without a notify window gets the frame's. Returns once the worker
// has copied the record (1), or 0 when nothing was started.
int StartDataImportWorker(CWnd* pFrame, void* pRecord);
// The running job's continue flag: 1 while a job runs, 0 when none runs or
// the user stopped it. Its address is the answer to a job's first progress
// message.
volatile LONG* GetDataJobContinueFlag();
BOOL IsDataJobRunning();
// The user stops the running job (it ends at its next check).
void StopDataJob();
