// The export of infoDll.dll (see base/InfoPushIndex.h for kind 257 and
// base/OutDataBuffer.h for the buffer).
#include "InfoPushReader.h"
#include "base/OutDataBuffer.h"

// Kind 257: the pushed index in the buffer becomes groups handed to the
// sink. 0 for another kind, an empty buffer, a missing sink or a short or
// damaged packet.
extern "C" int WINAPI GetOutData(COutDataBuffer* pBuffer, void* pParam, int nKind)
{
    if (nKind != INFO_PUSH_KIND || pBuffer == NULL || pParam == NULL)
        return 0;
    if (pBuffer->m_pData == NULL || pBuffer->m_nSize <= 0)
        return 0;
    try
    {
        CInfoPushReader reader;
        if (!reader.Read(pBuffer->m_pData, pBuffer->m_nSize))
            return 0;
        return reader.HandTo(static_cast<const InfoPushSink*>(pParam));
    }
    catch (...)
    {
        return 0;   // out of memory: nothing handed over
    }
}
