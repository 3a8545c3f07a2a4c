// Common control and common dialog wrappers: the standard controls (also
// part of afxwin.h in the framework's layout), the common controls and the
// bitmap button.
#pragma once
#include "fw/afxwin.h"
#include "fw/CommCtrlInit.h"
// Standard controls
#include "fw/Static.h"
#include "fw/Button.h"
#include "fw/Edit.h"
#include "fw/ListBox.h"
#include "fw/CheckListBox.h"
#include "fw/ComboBox.h"
#include "fw/ScrollBar.h"
#include "fw/BitmapButton.h"
// Common controls
#include "fw/DragListBox.h"
#include "fw/ComboBoxEx.h"
#include "fw/ListCtrl.h"
#include "fw/TreeCtrl.h"
#include "fw/HeaderCtrl.h"
#include "fw/TabCtrl.h"
#include "fw/ToolTipCtrl.h"
#include "fw/ProgressCtrl.h"
#include "fw/SliderCtrl.h"
#include "fw/SpinButtonCtrl.h"
#include "fw/DateTimeCtrl.h"
#include "fw/MonthCalCtrl.h"
#include "fw/IPAddressCtrl.h"
#include "fw/HotKeyCtrl.h"
#include "fw/AnimateCtrl.h"
#include "fw/ToolBarCtrl.h"
#include "fw/StatusBarCtrl.h"
#include "fw/ReBarCtrl.h"
