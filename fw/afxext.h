// Extensions: CBitmapButton and others.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcmn.h"
#include "fw/afxdlgs.h"
#include "fw/EditView.h"
