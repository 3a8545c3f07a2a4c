// Common control and common dialog wrappers.
#pragma once
#include "fw/afxwin.h"
