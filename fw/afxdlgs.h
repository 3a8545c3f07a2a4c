// Common dialogs.
#pragma once
#include "fw/afxwin.h"
#include "fw/CommonDialog.h"
#include "fw/FileDialog.h"
#include "fw/ColorDialog.h"
#include "fw/FontDialog.h"
#include "fw/PrintDialog.h"
#include "fw/PageSetupDialog.h"
#include "fw/FindReplaceDialog.h"
#include "fw/PropertyPage.h"
#include "fw/PropertySheet.h"
