// Common dialogs.
#pragma once
#include "fw/afxwin.h"
