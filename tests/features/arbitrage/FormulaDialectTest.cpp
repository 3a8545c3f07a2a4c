// The stand-in formula library's dialect: line names made of digits (the
// arbitrage text names its price lines by security codes) are renamed for
// the program's formula language, everywhere they stand alone outside
// quotes; everything else is left as it is.
#include "FormulaDialect.h"
#include <gtest/gtest.h>
#include <string>

TEST(FormulaDialect, CodeNamedLinesGetALetter)
{
    const struct
    {
        const char* what;
        const char* text;
        const char* program;
    } cases[] = {
        {"the arbitrage text",
         "600000:\"600000$close\",1073807360;\r\n000001:\"000001$close\",1073807360;\r\n计算结果:600000*2-000001;\r\n",
         "S600000:\"600000$close\",1073807360;\r\nS000001:\"000001$close\",1073807360;\r\n"
         "计算结果:S600000*2-S000001;\r\n"},
        {"nothing code-named", "A:CLOSE;\r\nB:A*2+600000;", "A:CLOSE;\r\nB:A*2+600000;"},
        {"numbers that are no line name stay", "600000:CLOSE;\r\nX:600000+6000001+1.600000;",
         "S600000:CLOSE;\r\nX:S600000+6000001+1.600000;"},
        {"a blank before the colon", " 600000 :CLOSE; X:600000;", " S600000 :CLOSE; X:S600000;"},
        {"quoted and GBK-quoted texts stay", "600000:\"600000$close\";X:'600000'+\xA1\xB0" "600000$open\xA1\xB1;",
         "S600000:\"600000$close\";X:'600000'+\xA1\xB0" "600000$open\xA1\xB1;"},
        {"digits inside a name stay", "600000:CLOSE;MA600000:600000;", "S600000:CLOSE;MA600000:S600000;"},
        {"a colon not after a statement's start", "X:600000:1;", "X:600000:1;"},
        {"an unclosed quote ends the text", "600000:CLOSE;X:\"600000", "S600000:CLOSE;X:\"600000"},
        {"empty", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(c.program), ProgramFormulaText(c.text)) << c.what;
    EXPECT_EQ("", ProgramFormulaText(NULL));
}
