// The navigation bar's hooks into the layers above it.
#include "toolbars/NavigationBarHooks.h"

NavigationBarHooks g_navigationBarHooks = {};
