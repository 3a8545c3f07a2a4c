// CPsapiProcessList: the processes the process-status library lists, named
// by the full path of their first module (empty when the process cannot be
// opened or its modules cannot be listed).
#pragma once
#include "base/ProcessList.h"

class CPsapiProcessList : public CProcessList
{
public:
    BOOL Refresh() override;
};
