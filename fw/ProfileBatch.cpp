/*
 * Ties the thread's batch depth to an object's lifetime, so nested batches write only when the
 * outermost is destroyed.
 */
#include "fw/ProfileBatch.h"
#include "fw/ProfileFile.h"

CProfileBatch::CProfileBatch()
{
    CProfileFile::EnterBatch();
}

CProfileBatch::~CProfileBatch()
{
    CProfileFile::LeaveBatch();
}
