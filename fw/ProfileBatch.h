// CProfileBatch: while one lives on a thread, that thread's changes of
// profile files (CProfileFile, and so CWinApp's profile calls) are held,
// and each changed file is replaced once when the outermost batch ends:
// a handler that writes many values writes each file once. Reads through
// the profile objects see the changes at once; a kill before the end
// leaves the files as they were before the batch.
#pragma once
#include "fw/afx.h"

class CProfileBatch
{
public:
    CProfileBatch();
    ~CProfileBatch();
private:
    CProfileBatch(const CProfileBatch&);
    CProfileBatch& operator=(const CProfileBatch&);
};
