// The information library's hooks for the bars' tree controls.
#include "toolbars/NewsTreeHooks.h"

NewsTreeHooks g_newsTreeHooks = {};
