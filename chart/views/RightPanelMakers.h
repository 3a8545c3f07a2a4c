// The side tables of the right-hand panel's tabs 财/盘/配/单/值 (40030-40034)
// as the tab strip's window makers.
#pragma once

void InstallRightPanelMakers();
