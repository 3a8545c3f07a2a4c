// The stand-in library's formula dialect. Its texts may name an output line
// by a security code ("600000:\"600000$close\";" and later "600000*2"); the
// program's formula language wants names that begin with a letter. Before
// the program's compiler sees a text, every line name made only of ASCII
// digits becomes that name behind the letter 'S', here and wherever the
// same digits stand alone outside quotes; everything else stays as it is.
#pragma once
#include <string>

std::string ProgramFormulaText(const char* pszText);
