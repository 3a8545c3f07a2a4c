// The page frame's command 30058 (套利分析): the arbitrage dialog, made
// without a parent, run modally and destroyed.
#pragma once

class CWnd;

void RunArbitrageDialog(CWnd* pFrame);
// The page frame's hook for 30058 (pages/PageCommandHooks.h).
void InstallArbitrageCommand();
