// Resource ids of the tip popup.
#pragma once

#define IDD_TIP_POPUP           10011
#define IDC_TIP_POPUP_TEXT      10091
