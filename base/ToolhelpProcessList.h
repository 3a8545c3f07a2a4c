// CToolhelpProcessList: the processes of a Toolhelp snapshot, named by the
// snapshot's executable name field.
#pragma once
#include "base/ProcessList.h"

class CToolhelpProcessList : public CProcessList
{
public:
    BOOL Refresh() override;
};
