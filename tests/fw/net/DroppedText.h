// The text (CF_TEXT) a drop carries, or an empty string without one.
#pragma once
#include "fw/afxole.h"
#include <string>

inline std::string DroppedText(COleDataObject* pDataObject)
{
    std::string strText;
    HGLOBAL hText = pDataObject->GetGlobalData(CF_TEXT);
    if (hText != NULL)
    {
        strText = (const char*)::GlobalLock(hText);
        ::GlobalUnlock(hText);
        ::GlobalFree(hText);
    }
    return strText;
}
