// The path of the advanced-file configuration, Setting\AdvanceFile.cfg.
#pragma once
#include "fw/afx.h"

// Built on first use and kept (user-interface thread).
CString GetAdvanceFileCfgPath();
