// The headers nearly every source of the program reads: the framework with
// the Windows headers under it, and the standard containers. Built once per
// build as a precompiled header and read first by every program library.
#pragma once
// The sockets header has to come before the Windows headers.
#include <winsock2.h>
#include "fw/afxwin.h"
#include <algorithm>
#include <map>
#include <string>
#include <vector>
