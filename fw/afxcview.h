// Views over the common list and tree controls.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcmn.h"
#include "fw/ListView.h"
#include "fw/TreeView.h"
