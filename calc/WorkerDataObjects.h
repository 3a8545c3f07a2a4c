// The data reader and data source a calculation worker reads bars through:
// the batch worker and the alarm monitor each keep a pair of their own.
#pragma once

class CKqDisk;
class CKqDataSource;

// Creates whichever of the pair is missing.
void EnsureWorkerDataObjects(CKqDisk*& pReader, CKqDataSource*& pSource);
// Deletes both and leaves them NULL.
void ReleaseWorkerDataObjects(CKqDisk*& pReader, CKqDataSource*& pSource);
