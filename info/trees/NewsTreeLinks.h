// The information library's part of the bars' trees: fills g_newsTreeHooks
// (the tree control, its operations, the information-tree bar's tab strip,
// the listener list and the notice window) and makes the dock-bar cache
// build the information-tree bar (kind 4101). Called once at start-up.
#pragma once

void InstallNewsTreeLinks();
