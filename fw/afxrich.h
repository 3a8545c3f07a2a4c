// Rich edit: the control and its view.
#pragma once
#include "fw/afxext.h"
#include "fw/RichEditCtrl.h"
#include "fw/RichEditView.h"
