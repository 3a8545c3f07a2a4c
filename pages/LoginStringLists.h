// The two string lists that a login's settings text brings: the server
// strings (the answer's groups) and the expressions of the main data
// source. Each accepted login replaces both. UI thread only.
#pragma once
#include "fw/afxcoll.h"

CStringArray& ServerStringList();
CStringArray& DataSourceStringList();
