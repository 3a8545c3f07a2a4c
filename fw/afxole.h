// OLE data transfer: start-up, data objects and sources for the clipboard
// and drag and drop, drop targets and sources.
#pragma once
#include "fw/afx.h"
#include <ole2.h>
#include "fw/OleException.h"
#include "fw/OleInit.h"
#include "fw/OleDataObject.h"
#include "fw/OleDataSource.h"
#include "fw/OleDropSource.h"
#include "fw/OleDropTarget.h"
