// The program's start-up: every program-wide object in one fixed order,
// before WinMain, whatever order the linker gives the initialisers of the
// source files.
#pragma once

// Runs the start-up order once; later calls do nothing.
void RunProgramStartup();

// The formula data source's quote reader: the quote-field table of the
// local data library over a live quote record (StockQuoteRecord).
double ReadQuoteFieldForFormula(const void* pQuoteRecord, int nFieldId, double dPriceUnit, int nOption);
