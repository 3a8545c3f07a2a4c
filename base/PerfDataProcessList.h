// CPerfDataProcessList: the processes of the registry's performance data
// (object "Process", counter "ID Process"), named by their instance names
// with ".exe"; the idle process and the total (id 0) are left out.
#pragma once
#include "base/ProcessList.h"

class CPerfDataProcessList : public CProcessList
{
public:
    BOOL Refresh() override;
};
