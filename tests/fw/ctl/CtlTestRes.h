// Resource ids of the control tests.
#pragma once
#define IDD_CONTROLS    100
#define IDC_PLAY        1001
#define IDC_LAYERS      1002
#define IDC_OTHER       1003
