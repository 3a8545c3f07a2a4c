/*
 * Fills and empties a pair of pointers that the caller owns. NULL marks a missing object, so
 * creating can be repeated without replacing anything, and works again after a release.
 */
#include "calc/WorkerDataObjects.h"
#include "datastore/KqDisk.h"
#include "formula/KqDataSource.h"

void EnsureWorkerDataObjects(CKqDisk*& pReader, CKqDataSource*& pSource)
{
    if (pReader == NULL)
        pReader = new CKqDisk;
    if (pSource == NULL)
        pSource = new CKqDataSource(NULL, DATA_SOURCE_DEFAULT_FLAGS);
}

void ReleaseWorkerDataObjects(CKqDisk*& pReader, CKqDataSource*& pSource)
{
    delete pReader;
    pReader = NULL;
    delete pSource;
    pSource = NULL;
}
