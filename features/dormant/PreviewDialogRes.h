// Resource number of the settings preview dialog.
#pragma once

#define IDD_SETTINGS_PREVIEW 10217
