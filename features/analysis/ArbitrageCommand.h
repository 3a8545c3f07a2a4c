// The page frame's command 30058 (套利分析): the arbitrage dialog, made
// without a parent, run modally and destroyed.
#pragma once

class CWnd;

void RunArbitrageDialog(CWnd* pFrame);
// The page frame's hooks for 30058 and for 29809 (联动分析, the one linked
// analysis window) (pages/PageCommandHooks.h).
void InstallArbitrageCommand();
