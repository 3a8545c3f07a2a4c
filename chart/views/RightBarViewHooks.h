// The right dock bars (toolbars library) host the chart library's
// right-hand panel view: this fills their view hooks.
#pragma once

void InstallRightBarViewHooks();
