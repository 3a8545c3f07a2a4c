// Recursive averages (EMA, SMA) that are operands of one operator run
// side by side once the operands are evaluated: the lines are bit for bit
// those of the same averages run one by one (inside REF(X,0), or one line
// each), over series with bars
// without value (leading ones of different lengths, holes), of different
// lengths, with averages nested in the arguments and periods, and with
// more averages than two. Averages of ABS(X), MAX(X,c) or MIN(X,c) take X
// through the call: their lines are bit for bit those of the averages of
// the calls' lines. Where the averages run block by block with the
// operators over them (in one line, or a line of operators over the names
// of two lines of averages before it), every line is bit for bit that of
// the same lines computed apart, for series around the block's length.
#include "BuiltinFixture.h"

using namespace builtin_test;

namespace {

struct BatchCase
{
    const char* pszTogether;   // line R with averages side by side
    const char* pszApart;      // the same, each average inside REF(...,0), which runs it alone
};

const BatchCase s_cases[] = {
    {"R:EMA(XS,5)-SMA(YS,7,2);", "R:REF(EMA(XS,5),0)-REF(SMA(YS,7,2),0);"},
    {"R:SMA(MAX(XS,0),6,1)/SMA(ABS(YS),6,1)*100;", "R:REF(SMA(MAX(XS,0),6,1),0)/REF(SMA(ABS(YS),6,1),0)*100;"},
    {"R:EMA(XS,3)+EMA(YS,4)*EMA(ZS,5)-SMA(XS,9,2);",
     "R:REF(EMA(XS,3),0)+REF(EMA(YS,4),0)*REF(EMA(ZS,5),0)-REF(SMA(XS,9,2),0);"},
    {"R:EMA(EMA(XS,3),4)-EMA(XS,3);", "R:REF(EMA(EMA(XS,3),4),0)-REF(EMA(XS,3),0);"},
    {"R:EMA(XS,2+EMA(YS,2)*0)-EMA(YS,3);", "R:REF(EMA(XS,2+EMA(YS,2)*0),0)-REF(EMA(YS,3),0);"},
    {"R:EMA(XS,12)-EMA(XS,26);", "R:REF(EMA(XS,12),0)-REF(EMA(XS,26),0);"},
};

// The same averages one line each (the lines span the data source's bars,
// so this holds for series as long as it).
const BatchCase s_lineCases[] = {
    {"R:EMA(XS,5)-SMA(YS,7,2);", "A:=EMA(XS,5);B:=SMA(YS,7,2);R:A-B;"},
    {"R:SMA(MAX(XS,0),6,1)/SMA(ABS(YS),6,1)*100;", "A:=SMA(MAX(XS,0),6,1);B:=SMA(ABS(YS),6,1);D:=A/B;R:D*100;"},
    {"R:EMA(XS,3)+EMA(YS,4)*EMA(ZS,5)-SMA(XS,9,2);",
     "A:=EMA(XS,3);B:=EMA(YS,4);D:=EMA(ZS,5);E:=SMA(XS,9,2);F:=B*D;G:=A+F;R:G-E;"},
};

// Averages of an element-wise call of a series with a number (ABS(X),
// MAX(X,c), MAX(c,X), MIN(...)) take each bar of X through the call: the
// line is that of the average of the call's line (computed apart), also
// where the average runs beside another one or is nested in one.
const BatchCase s_takenCases[] = {
    {"R:SMA(MAX(XS,0),6,1);", "M:=MAX(XS,0);R:SMA(M,6,1);"},
    {"R:SMA(MAX(0,XS),6,1);", "M:=MAX(0,XS);R:SMA(M,6,1);"},
    {"R:EMA(MIN(XS,10.5),4);", "M:=MIN(XS,10.5);R:EMA(M,4);"},
    {"R:EMA(MIN(0,XS),1);", "M:=MIN(0,XS);R:EMA(M,1);"},
    {"R:SMA(ABS(XS-YS),5,2);", "M:=ABS(XS-YS);R:SMA(M,5,2);"},
    {"R:SMA(ABS(XS),1,1);", "M:=ABS(XS);R:SMA(M,1,1);"},
    {"R:EMA(ABS(XS),5000);", "M:=ABS(XS);R:EMA(M,5000);"},
    // Two series: no number to take them through.
    {"R:EMA(MAX(XS,YS),3);", "M:=MAX(XS,YS);R:EMA(M,3);"},
    {"R:EMA(MAX(XS,0),3)-EMA(ABS(XS),5);", "M:=MAX(XS,0);N:=ABS(XS);A:=EMA(M,3);B:=EMA(N,5);R:A-B;"},
    {"R:EMA(ABS(EMA(MAX(XS,9),2)),5);", "M:=MAX(XS,9);A:=EMA(M,2);N:=ABS(A);R:EMA(N,5);"},
    {"A:EMA(MAX(XS,0),3);B:EMA(ABS(YS),4);R:EMA(MIN(A,0.5),2);",
     "M:=MAX(XS,0);N:=ABS(YS);A:=EMA(M,3);B:=EMA(N,4);G:=MIN(A,0.5);R:EMA(G,2);"},
};

// Two averages (taken through calls, of periods 1 and longer than the
// series) among the operands of operators, some computing no bar: the line
// is that of the averages and operators computed one line each.
const BatchCase s_operatorCases[] = {
    {"LC:=REF(XS,1);R:SMA(MAX(XS-LC,0),6,1)/SMA(ABS(XS-LC),6,1)*100;",
     "LC:=REF(XS,1);M:=MAX(XS-LC,0);N:=ABS(XS-LC);A:=SMA(M,6,1);B:=SMA(N,6,1);D:=A/B;R:D*100;"},
    {"R:(EMA(XS,5)-SMA(YS,7,2))*ZS+1;", "A:=EMA(XS,5);B:=SMA(YS,7,2);D:=A-B;F:=D*ZS;R:F+1;"},
    {"R:2*(EMA(XS,12)-EMA(XS,26)>0);", "A:=EMA(XS,12);B:=EMA(XS,26);D:=A-B;F:=D>0;R:2*F;"},
    {"R:SQRT(EMA(XS,3)-EMA(YS,9))*|EMA(XS,3)-EMA(YS,9)|;",
     "A:=EMA(XS,3);B:=EMA(YS,9);D:=A-B;F:=SQRT(D);G:=|D|;R:F*G;"},
    // A divisor 0 over the first bars, one 0 at every bar (no bar
    // computed), one without value.
    {"R:EMA(YS,3)/EMA(XS>10.5,4)*100;", "A:=EMA(YS,3);B:=EMA(XS>10.5,4);D:=A/B;R:D*100;"},
    {"R:EMA(XS,3)/EMA(XS-XS,5)+1;", "A:=EMA(XS,3);B:=EMA(XS-XS,5);D:=A/B;R:D+1;"},
    {"R:(EMA(XS,3)-EMA(YS,5))/REF(XS,5000);", "A:=EMA(XS,3);B:=EMA(YS,5);D:=A-B;F:=REF(XS,5000);R:D/F;"},
    // Periods of 1 and longer than the series; a number among the operands.
    {"R:(SMA(XS,1,1)+EMA(YS,1))/2;", "A:=SMA(XS,1,1);B:=EMA(YS,1);D:=A+B;R:D/2;"},
    {"R:EMA(XS,2000)*3-SMA(YS,900,1);", "A:=EMA(XS,2000);B:=SMA(YS,900,1);D:=A*3;R:D-B;"},
    // The second average reads the first: not side by side.
    {"R:EMA(EMA(XS,3),4)/EMA(XS,3)*2;", "A:=EMA(XS,3);B:=EMA(A,4);D:=B/A;R:D*2;"},
    // An average landing on the mark of no value at some bars.
    {"R:SMA(IF(XS>10.5,2147483648,2147483646),2,1)-SMA(XS-XS,1,1);",
     "A:=SMA(IF(XS>10.5,2147483648,2147483646),2,1);B:=SMA(XS-XS,1,1);R:A-B;"},
};

// Averages among the leaves of a chain of operators run block by block
// ahead of the chain's blocks: the line is that of the averages and
// operators computed one line each, also where another leaf reads an
// average's series (so it is written whole) or an operator computes no
// bar (then the operators run one by one after the averages).
const BatchCase s_blockCases[] = {
    {"LC:=REF(XS,1);R:SMA(MAX(XS-LC,0),6,1)/SMA(ABS(XS-LC),6,1)*100;",
     "LC:=REF(XS,1);M:=MAX(XS-LC,0);N:=ABS(XS-LC);A:=SMA(M,6,1);B:=SMA(N,6,1);D:=A/B;R:D*100;"},
    {"R:EMA(XS,3)/EMA(YS,4)*REF(EMA(XS,3),1)-1;",
     "A:=EMA(XS,3);B:=EMA(YS,4);F:=REF(A,1);D:=A/B;G:=D*F;R:G-1;"},
    {"R:(SMA(MIN(XS,10),1,1)+EMA(EMA(YS,2),3))*ZS;", "M:=MIN(XS,10);A:=SMA(M,1,1);E:=EMA(YS,2);B:=EMA(E,3);D:=A+B;R:D*ZS;"},
    {"R:EMA(XS,3000)-SMA(MAX(0,YS),700,3)*2;", "M:=MAX(0,YS);A:=EMA(XS,3000);B:=SMA(M,700,3);D:=B*2;R:A-D;"},
    {"R:EMA(YS,3)/EMA(XS-XS,5)*100;", "A:=EMA(YS,3);B:=EMA(XS-XS,5);D:=A/B;R:D*100;"},
    // The averages are written a block at a time into the batch's cells:
    // one averaging another's block, a divisor 0 that sends the operators
    // one by one after the last block (every average run again into its
    // series), and more averages than a batch takes (the rest run alone
    // into their series).
    {"R:(EMA(EMA(YS,2),3)+SMA(XS,4,1))/EMA(XS-XS,5);",
     "E:=EMA(YS,2);B:=EMA(E,3);A:=SMA(XS,4,1);Z:=EMA(XS-XS,5);D:=B+A;R:D/Z;"},
    {"R:EMA(EMA(YS,2),3)-SMA(SMA(XS,3,1),4,1)*2;", "E:=EMA(YS,2);B:=EMA(E,3);F:=SMA(XS,3,1);A:=SMA(F,4,1);D:=A*2;R:B-D;"},
    {"R:EMA(XS,2)-EMA(YS,3)+EMA(ZS,4)-EMA(XS,5)+EMA(YS,6)-EMA(ZS,7)+EMA(XS,8)-EMA(YS,9)+EMA(ZS,10);",
     "A1:=EMA(XS,2);A2:=EMA(YS,3);A3:=EMA(ZS,4);A4:=EMA(XS,5);A5:=EMA(YS,6);A6:=EMA(ZS,7);A7:=EMA(XS,8);"
     "A8:=EMA(YS,9);A9:=EMA(ZS,10);K1:=A1-A2;K2:=K1+A3;K3:=K2-A4;K4:=K3+A5;K5:=K4-A6;K6:=K5+A7;K7:=K6-A8;R:K7+A9;"},
};

// Two averages, their operator and at most one operator of that with a
// number: the operators step each bar in the averages' own loop. The line
// is that of the averages and operators computed one line each, where a
// divisor is 0 at some bars, at every bar or is the number, the number
// comes first (and divides), an average lands on the mark of no value, or
// an average takes its series through MAX with a number above that mark.
// Averages of one series through MAX and ABS (RSI's, of XS or of a
// difference) read it once a bar: with MAX's number 0, below 0 and above
// the mark, an operator or none after, and the other way round.
const BatchCase s_steppedCases[] = {
    {"R:SMA(MAX(XS,0),6,1)/SMA(ABS(XS),6,1)*100;", "A:=SMA(MAX(XS,0),6,1);B:=SMA(ABS(XS),6,1);D:=A/B;R:D*100;"},
    {"LC:=REF(XS,1);R:SMA(MAX(XS-LC,0),6,1)/SMA(ABS(XS-LC),6,1)*100;",
     "LC:=REF(XS,1);M:=MAX(XS-LC,0);N:=ABS(XS-LC);A:=SMA(M,6,1);B:=SMA(N,6,1);D:=A/B;R:D*100;"},
    {"LC:=REF(CLOSE,1);R:SMA(MAX(CLOSE-LC,0),6,1)/SMA(ABS(CLOSE-LC),6,1)*100;",
     "LC:=REF(CLOSE,1);M:=MAX(CLOSE-LC,0);N:=ABS(CLOSE-LC);A:=SMA(M,6,1);B:=SMA(N,6,1);D:=A/B;R:D*100;"},
    {"R:100-SMA(MAX(XS,-1),3,1)/SMA(ABS(XS),5,2);", "A:=SMA(MAX(XS,-1),3,1);B:=SMA(ABS(XS),5,2);D:=A/B;R:100-D;"},
    {"R:SMA(MAX(XS,0.5),4,1)/EMA(ABS(XS),3);", "A:=SMA(MAX(XS,0.5),4,1);B:=EMA(ABS(XS),3);R:A/B;"},
    {"R:SMA(MAX(XS,3000000000),6,1)/SMA(ABS(XS),6,1)*100;",
     "A:=SMA(MAX(XS,3000000000),6,1);B:=SMA(ABS(XS),6,1);D:=A/B;R:D*100;"},
    {"R:SMA(ABS(XS),6,1)/SMA(MAX(XS,0),6,1)*100;", "A:=SMA(ABS(XS),6,1);B:=SMA(MAX(XS,0),6,1);D:=A/B;R:D*100;"},
    {"R:SMA(MAX(XS,0),6,1)/SMA(ABS(XS),6,1)/3;", "A:=SMA(MAX(XS,0),6,1);B:=SMA(ABS(XS),6,1);D:=A/B;R:D/3;"},
    {"R:SMA(MAX(XS,0),6,1)/SMA(ABS(YS),6,1)*100;", "A:=SMA(MAX(XS,0),6,1);B:=SMA(ABS(YS),6,1);D:=A/B;R:D*100;"},
    {"R:EMA(XS,3)/EMA(YS>10,1)*100;", "A:=EMA(XS,3);B:=EMA(YS>10,1);D:=A/B;R:D*100;"},
    {"R:EMA(XS,3)/EMA(XS-XS,5)-1;", "A:=EMA(XS,3);B:=EMA(XS-XS,5);D:=A/B;R:D-1;"},
    {"R:(EMA(XS,3)+SMA(YS,4,1))/0;", "A:=EMA(XS,3);B:=SMA(YS,4,1);D:=A+B;R:D/0;"},
    {"R:100-EMA(XS,3)/EMA(ABS(YS),4);", "A:=EMA(XS,3);B:=EMA(ABS(YS),4);D:=A/B;R:100-D;"},
    {"R:100/(EMA(XS,3)-EMA(YS>10,1));", "A:=EMA(XS,3);B:=EMA(YS>10,1);D:=A-B;R:100/D;"},
    {"R:2+EMA(ZS,2)*SMA(MAX(XS,-1),3,2);", "A:=EMA(ZS,2);B:=SMA(MAX(XS,-1),3,2);D:=A*B;R:2+D;"},
    {"R:SMA(IF(XS>10.5,2147483648,2147483646),2,1)/EMA(YS,3)*2;",
     "A:=SMA(IF(XS>10.5,2147483648,2147483646),2,1);B:=EMA(YS,3);D:=A/B;R:D*2;"},
    {"R:SMA(MAX(XS,3000000000),6,1)/SMA(ABS(YS),6,1)*100;",
     "A:=SMA(MAX(XS,3000000000),6,1);B:=SMA(ABS(YS),6,1);D:=A/B;R:D*100;"},
    {"R:EMA(XS,4)/EMA(MIN(YS,10),4);", "A:=EMA(XS,4);B:=EMA(MIN(YS,10),4);R:A/B;"},
};

// Three lines: two of averages computed together (an operator of two and
// an average of it, two apart, one over the other) and a chain of
// operators over names and numbers after them, whose blocks run with the
// averages' blocks. Every line is that of the same lines computed where
// nothing runs together.
struct LentCase
{
    const char* pszTogether;
    const char* pszApart;
};

const LentCase s_lentCases[] = {
    {"DIF:EMA(XS,12)-EMA(XS,26);DEA:EMA(DIF,9);R:(DIF-DEA)*2;",
     "A:=EMA(XS,12);B:=EMA(XS,26);DIF:A-B;DEA:EMA(DIF,9);X:=0;R:(DIF-DEA)*2;"},
    {"DIF:SMA(MAX(XS,0),6,1)-EMA(YS,1);DEA:EMA(DIF,900);R:(DIF-DEA)/(DIF-DIF)+1;",
     "A:=SMA(MAX(XS,0),6,1);B:=EMA(YS,1);DIF:A-B;DEA:EMA(DIF,900);X:=0;R:(DIF-DEA)/(DIF-DIF)+1;"},
    {"DIF:EMA(XS,12);DEA:EMA(YS,50);R:DIF/DEA*100-1;", "DIF:EMA(XS,12);X:=0;DEA:EMA(YS,50);Y:=0;R:DIF/DEA*100-1;"},
    {"DIF:SMA(XS,3,1);DEA:SMA(DIF,3,1);R:3*DIF-2*DEA;", "DIF:SMA(XS,3,1);X:=0;DEA:SMA(DIF,3,1);Y:=0;R:3*DIF-2*DEA;"},
    // Averages taken through ABS and MAX; an average, and the operator's
    // value alone, landing on the mark of no value at some bars.
    {"DIF:SMA(ABS(XS),3,1)-SMA(MAX(YS,0),4,1);DEA:EMA(DIF,5);R:(DIF-DEA)*2;",
     "A:=SMA(ABS(XS),3,1);B:=SMA(MAX(YS,0),4,1);DIF:A-B;DEA:EMA(DIF,5);X:=0;R:(DIF-DEA)*2;"},
    {"DIF:SMA(IF(XS>10.5,2147483648,2147483646),2,1)-SMA(XS-XS,1,1);DEA:EMA(DIF,3);R:(DIF-DEA)*2;",
     "A:=SMA(IF(XS>10.5,2147483648,2147483646),2,1);B:=SMA(XS-XS,1,1);DIF:A-B;DEA:EMA(DIF,3);X:=0;R:(DIF-DEA)*2;"},
    {"DIF:SMA(IF(XS>10.5,2147483648,2147483646),2,1)-SMA(XS-XS,1,1);DEA:EMA(YS,3);R:(DIF-DEA)*2;",
     "A:=SMA(IF(XS>10.5,2147483648,2147483646),2,1);B:=SMA(XS-XS,1,1);DIF:A-B;DEA:EMA(YS,3);X:=0;R:(DIF-DEA)*2;"},
    {"DIF:SMA(IF(XS>10.5,4294967296,4294967292),2,1)*SMA(XS*0+0.5,1,1);DEA:EMA(DIF,3);R:(DIF-DEA)*2;",
     "A:=SMA(IF(XS>10.5,4294967296,4294967292),2,1);B:=SMA(XS*0+0.5,1,1);DIF:A*B;DEA:EMA(DIF,3);X:=0;"
     "R:(DIF-DEA)*2;"},
    // A third line that reads the lines otherwise than as names.
    {"DIF:EMA(XS,12)-EMA(YS,26);DEA:EMA(DIF,9);R:REF(DIF,1)*2-DEA;",
     "A:=EMA(XS,12);B:=EMA(YS,26);DIF:A-B;DEA:EMA(DIF,9);X:=0;R:REF(DIF,1)*2-DEA;"},
    {"DIF:EMA(XS,12)-EMA(YS,26);DEA:EMA(DIF,9);R:-(DIF-DEA)*(2+3);",
     "A:=EMA(XS,12);B:=EMA(YS,26);DIF:A-B;DEA:EMA(DIF,9);X:=0;R:-(DIF-DEA)*(2+3);"},
    // The operators of the two lines in other shapes: the lines the other
    // way round, no operator after, a number first, an operator after
    // that computes no bar.
    {"DIF:EMA(XS,12)-EMA(YS,26);DEA:EMA(DIF,9);R:DEA*DIF+1;",
     "A:=EMA(XS,12);B:=EMA(YS,26);DIF:A-B;DEA:EMA(DIF,9);X:=0;R:DEA*DIF+1;"},
    {"DIF:EMA(XS,12)+EMA(YS,26);DEA:EMA(DIF,9);R:DEA-DIF;",
     "A:=EMA(XS,12);B:=EMA(YS,26);DIF:A+B;DEA:EMA(DIF,9);X:=0;R:DEA-DIF;"},
    {"DIF:EMA(XS,12)*EMA(YS,26);DEA:EMA(DIF,9);R:DIF+DEA;",
     "A:=EMA(XS,12);B:=EMA(YS,26);DIF:A*B;DEA:EMA(DIF,9);X:=0;R:DIF+DEA;"},
    {"DIF:EMA(XS,12)-EMA(YS,26);DEA:EMA(DIF,9);R:2*(DIF-DEA);",
     "A:=EMA(XS,12);B:=EMA(YS,26);DIF:A-B;DEA:EMA(DIF,9);X:=0;R:2*(DIF-DEA);"},
    {"DIF:EMA(XS,12)-EMA(YS,26);DEA:EMA(DIF,9);R:(DIF-DEA)/0;",
     "A:=EMA(XS,12);B:=EMA(YS,26);DIF:A-B;DEA:EMA(DIF,9);X:=0;R:(DIF-DEA)/0;"},
    {"DIF:EMA(XS,12)-EMA(YS,26);DEA:EMA(DIF,9);R:(DIF-DEA)/2;",
     "A:=EMA(XS,12);B:=EMA(YS,26);DIF:A-B;DEA:EMA(DIF,9);X:=0;R:(DIF-DEA)/2;"},
    // A line of averages over the line of averages before it, and the
    // operators over the two in other shapes: the other way round, a
    // number times one (landing on the mark of no value), the average
    // landing on the mark, an operator after that computes no bar.
    {"DIF:SMA(XS,3,1);DEA:SMA(DIF,3,1);R:DEA*2-DIF;", "DIF:SMA(XS,3,1);X:=0;DEA:SMA(DIF,3,1);Y:=0;R:DEA*2-DIF;"},
    {"DIF:EMA(XS,5);DEA:EMA(DIF,4);R:(DIF-3*DEA)+1;", "DIF:EMA(XS,5);X:=0;DEA:EMA(DIF,4);Y:=0;R:(DIF-3*DEA)+1;"},
    {"DIF:SMA(IF(XS>10.5,4294967294,4),1,1);DEA:SMA(DIF,3,1);R:0.5*DIF-DEA;",
     "DIF:SMA(IF(XS>10.5,4294967294,4),1,1);X:=0;DEA:SMA(DIF,3,1);Y:=0;R:0.5*DIF-DEA;"},
    {"DIF:SMA(IF(XS>10.5,2147483648,2147483646),1,1);DEA:SMA(DIF,2,1);R:DIF*DEA;",
     "DIF:SMA(IF(XS>10.5,2147483648,2147483646),1,1);X:=0;DEA:SMA(DIF,2,1);Y:=0;R:DIF*DEA;"},
    {"DIF:SMA(XS,3,1);DEA:SMA(DIF,3,1);R:(DIF+DEA)/0;", "DIF:SMA(XS,3,1);X:=0;DEA:SMA(DIF,3,1);Y:=0;R:(DIF+DEA)/0;"},
    {"DIF:SMA(XS,3,1);DEA:SMA(DIF,3,1);R:DIF*0-DEA;", "DIF:SMA(XS,3,1);X:=0;DEA:SMA(DIF,3,1);Y:=0;R:DIF*0-DEA;"},
    // An operator of two terms of the two lines, each a line alone or a
    // line and a number (before or after it, + - *), stepped with the
    // averages: the same line in both terms, a number 0 before and after
    // (the signs of zeros), averages over a series whose first bars have
    // no value (YS: a line that starts late or never, an operator that
    // computes no bar).
    {"DIF:SMA(XS,3,1);DEA:SMA(DIF,3,1);R:(100-DIF)*(DEA+2);",
     "DIF:SMA(XS,3,1);X:=0;DEA:SMA(DIF,3,1);Y:=0;R:(100-DIF)*(DEA+2);"},
    {"DIF:EMA(XS,5);DEA:EMA(DIF,4);R:(DEA-0.5)+(3+DIF);", "DIF:EMA(XS,5);X:=0;DEA:EMA(DIF,4);Y:=0;R:(DEA-0.5)+(3+DIF);"},
    {"DIF:SMA(XS,3,1);DEA:SMA(DIF,3,1);R:DIF*2-DIF;", "DIF:SMA(XS,3,1);X:=0;DEA:SMA(DIF,3,1);Y:=0;R:DIF*2-DIF;"},
    {"DIF:SMA(XS-XS,3,1);DEA:SMA(DIF,3,1);R:(0-DEA)*(DIF-0);",
     "DIF:SMA(XS-XS,3,1);X:=0;DEA:SMA(DIF,3,1);Y:=0;R:(0-DEA)*(DIF-0);"},
    {"DIF:SMA(YS,3,1);DEA:SMA(DIF,3,1);R:3*DIF-2*DEA;", "DIF:SMA(YS,3,1);X:=0;DEA:SMA(DIF,3,1);Y:=0;R:3*DIF-2*DEA;"},
    // The average of the operator's line alone landing on the mark of no
    // value (halfway between 2147483646 and 2147483648).
    {"DIF:SMA(IF(XS>10.5,2147483648,2147483646),1,1)-SMA(XS-XS,1,1);DEA:EMA(DIF,3);R:(DIF-DEA)*2;",
     "A:=SMA(IF(XS>10.5,2147483648,2147483646),1,1);B:=SMA(XS-XS,1,1);DIF:A-B;DEA:EMA(DIF,3);X:=0;R:(DIF-DEA)*2;"},
};

class RecursionBatchTest : public BuiltinTest
{
protected:
    // The line of the name, computed with the other lines of the text.
    std::vector<double> LineOf(const char* pszText, const char* pszLine)
    {
        CExpValue value;
        CExpression* pFormula = new CExpression;
        value.SetValuePtr(pFormula);
        pFormula->SetSource(pszText);
        FormulaLineSet lines;
        EXPECT_GT(value.ComputeLines(m_pSource, lines), 0) << pszText << " " << GetFormulaErrorCount();
        const FormulaLine* pLine = lines.Find(pszLine);
        std::vector<double> values;
        for (long i = 0; pLine != NULL && i < pLine->count; i++)
            values.push_back(pLine->data[i].value);
        return values;
    }

    // The lines of the names, computed into the set with the other lines
    // of the text.
    std::vector<std::vector<double>> LinesOf(CExpValue& value, FormulaLineSet& lines,
                                             std::initializer_list<const char*> names)
    {
        lines.RemoveAll();
        EXPECT_GT(value.ComputeLines(m_pSource, lines), 0) << GetFormulaErrorCount();
        std::vector<std::vector<double>> result;
        for (const char* pszName : names)
        {
            const FormulaLine* pLine = lines.Find(pszName);
            result.emplace_back();
            for (long i = 0; pLine != NULL && i < pLine->count; i++)
                result.back().push_back(pLine->data[i].value);
        }
        return result;
    }

    static void SetText(CExpValue& value, const char* pszText)
    {
        CExpression* pFormula = new CExpression;
        value.SetValuePtr(pFormula);
        pFormula->SetSource(pszText);
    }

    // Every named line of the two texts holds the same bits. The lines of
    // the first are computed into a set that computed them before over
    // other values (as a screen over the market does), so that a line that
    // read cells not yet computed shows it.
    void ExpectSameNamedLines(const char* pszTogether, const char* pszApart, std::initializer_list<const char*> names,
                              const char* pszWhat)
    {
        CExpValue apartValue, value;
        SetText(apartValue, pszApart);
        SetText(value, pszTogether);
        FormulaLineSet apartLines, lines;
        const std::vector<std::vector<double>> apart = LinesOf(apartValue, apartLines, names);
        std::vector<FormulaCell> saved[3];
        for (int n = 0; n < 3; n++)
        {
            saved[n] = TestSeries(n);
            for (FormulaCell& cell : TestSeries(n))
                cell.value = cell.value != NV ? cell.value * 3 + 1 : NV;
        }
        LinesOf(value, lines, names);
        for (int n = 0; n < 3; n++)
            TestSeries(n) = saved[n];
        const std::vector<std::vector<double>> together = LinesOf(value, lines, names);
        for (size_t k = 0; k < apart.size(); k++)
        {
            const char* pszName = names.begin()[k];
            ASSERT_EQ(apart[k].size(), together[k].size()) << pszTogether << " " << pszName;
            int nDiffer = 0;
            int nFirst = -1;
            for (size_t i = 0; i < together[k].size(); i++)
            {
                if (memcmp(&together[k][i], &apart[k][i], sizeof(double)) != 0)
                {
                    nDiffer++;
                    nFirst = nFirst < 0 ? (int)i : nFirst;
                }
            }
            EXPECT_EQ(0, nDiffer) << pszTogether << " " << pszName << " over " << pszWhat << ", first at bar "
                                  << nFirst;
        }
    }

    template <size_t N>
    void ExpectSameLines(const BatchCase (&cases)[N], const char* pszWhat)
    {
        for (const BatchCase& c : cases)
        {
            const std::vector<double> together = LineOf(c.pszTogether, "R");
            const std::vector<double> apart = LineOf(c.pszApart, "R");
            ASSERT_FALSE(together.empty()) << c.pszTogether;
            ASSERT_EQ(apart.size(), together.size()) << c.pszTogether;
            int nDiffer = 0;
            int nFirst = -1;
            for (size_t i = 0; i < together.size(); i++)
            {
                if (memcmp(&together[i], &apart[i], sizeof(double)) != 0)
                {
                    nDiffer++;
                    nFirst = nFirst < 0 ? (int)i : nFirst;
                }
            }
            EXPECT_EQ(0, nDiffer) << c.pszTogether << " over " << pszWhat << ", first at bar " << nFirst;
        }
    }

    // n values: a walk with no value before bar nLeading and at every
    // nHole-th bar after it.
    static std::vector<double> Walk(int n, int nLeading, int nHole, double dStep)
    {
        std::vector<double> values;
        double d = 10.0;
        for (int i = 0; i < n; i++)
        {
            d += ((i * 7) % 11 - 5) * dStep;
            values.push_back(i < nLeading || (nHole > 0 && i % nHole == nHole - 1) ? NV : d);
        }
        return values;
    }
};

TEST_F(RecursionBatchTest, AveragesSideBySideGiveTheValuesOfAveragesApart)
{
    SetSeries(0, Walk(900, 0, 0, 0.37));
    SetSeries(1, Walk(900, 0, 0, 0.11));
    SetSeries(2, Walk(900, 0, 0, 0.29));
    ExpectSameLines(s_cases, "series with every value");
    ExpectSameLines(s_lineCases, "series with every value");
}

TEST_F(RecursionBatchTest, LeadingBarsAndHolesWithoutValue)
{
    SetSeries(0, Walk(900, 3, 17, 0.37));
    SetSeries(1, Walk(900, 40, 0, 0.11));
    SetSeries(2, Walk(900, 899, 0, 0.29));
    ExpectSameLines(s_cases, "series with bars without value");
    ExpectSameLines(s_lineCases, "series with bars without value");
    SetSeries(1, Walk(900, 900, 0, 0.11));
    ExpectSameLines(s_cases, "a series without any value");
}

TEST_F(RecursionBatchTest, SeriesOfDifferentLengths)
{
    // (The data source takes as many bars as the last series set.)
    SetSeries(2, Walk(20, 0, 0, 0.29));
    SetSeries(1, Walk(450, 5, 0, 0.11));
    SetSeries(0, Walk(600, 0, 13, 0.37));
    ExpectSameLines(s_cases, "series of different lengths");
}

TEST_F(RecursionBatchTest, AveragesTakeTheirSeriesThroughElementwiseCalls)
{
    SetSeries(0, Walk(900, 3, 17, 0.37));
    SetSeries(1, Walk(900, 40, 0, 0.11));
    SetSeries(2, Walk(900, 0, 0, 0.29));
    ExpectSameLines(s_takenCases, "series with bars without value");
    // Zeros of both signs and not-a-number: MAX(X,0) and MAX(0,X) differ
    // on them (the first operand unless the second is strictly larger).
    std::vector<double> zeros;
    for (int i = 0; i < 60; i++)
        zeros.push_back(i % 7 == 3 ? NV : i == 40 ? nan("") : i % 2 == 0 ? -0.0 : 0.0);
    SetSeries(0, zeros);
    SetSeries(1, zeros);
    SetSeries(2, zeros);
    ExpectSameLines(s_takenCases, "zeros of both signs and not-a-number");
}

TEST_F(RecursionBatchTest, OperatorsOfTwoAveragesGiveTheValuesOfLinesApart)
{
    SetSeries(0, Walk(900, 3, 17, 0.37));
    SetSeries(1, Walk(900, 40, 0, 0.11));
    SetSeries(2, Walk(900, 0, 0, 0.29));
    ExpectSameLines(s_operatorCases, "series with bars without value");
    ExpectSameLines(s_takenCases, "series with bars without value");
    SetSeries(1, Walk(900, 0, 5, 0.11));
    SetSeries(2, Walk(900, 890, 0, 0.29));
    ExpectSameLines(s_operatorCases, "a series starting late");
    SetSeries(1, Walk(900, 900, 0, 0.11));
    ExpectSameLines(s_operatorCases, "a series without any value");
}

TEST_F(RecursionBatchTest, AveragesAndTheirOperatorsStepInOneLoop)
{
    SetSeries(0, Walk(900, 3, 17, 0.37));
    SetSeries(1, Walk(900, 40, 0, 0.11));
    SetSeries(2, Walk(900, 0, 0, 0.29));
    ExpectSameLines(s_steppedCases, "series with bars without value");
    SetSeries(1, Walk(900, 0, 5, 0.11));
    SetSeries(2, Walk(900, 890, 0, 0.29));
    ExpectSameLines(s_steppedCases, "a series starting late");
    SetSeries(1, Walk(900, 900, 0, 0.11));
    ExpectSameLines(s_steppedCases, "a series without any value");
    // Zeros of both signs, not-a-number and the mark of no value itself.
    std::vector<double> zeros;
    for (int i = 0; i < 60; i++)
        zeros.push_back(i % 7 == 3 ? NV : i == 40 ? nan("") : i % 2 == 0 ? -0.0 : 0.0);
    zeros[50] = -NV;
    for (int n = 0; n < 3; n++)
        SetSeries(n, zeros);
    ExpectSameLines(s_steppedCases, "zeros of both signs and not-a-number");
    for (int n : {1, 2, 3, 255, 256, 257})
    {
        SetSeries(0, Walk(n, 0, 0, 0.37));
        SetSeries(1, Walk(n, n - 1, 0, 0.11));
        SetSeries(2, Walk(n, 0, 0, 0.29));
        ExpectSameLines(s_steppedCases, "short series");
    }
}

// The system's RSI: three lines of ratios of averages of one difference
// through MAX and ABS, over bars whose closes rise and fall (and over
// fewer bars than the longest period): each line is that of its averages
// and operators computed one line each.
TEST_F(RecursionBatchTest, RsiLinesGiveTheValuesOfLinesApart)
{
    const char* pszRsi = "LC:=REF(CLOSE,1);RSI1:SMA(MAX(CLOSE-LC,0),6,1)/SMA(ABS(CLOSE-LC),6,1)*100;"
                         "RSI2:SMA(MAX(CLOSE-LC,0),12,1)/SMA(ABS(CLOSE-LC),12,1)*100;"
                         "RSI3:SMA(MAX(CLOSE-LC,0),24,1)/SMA(ABS(CLOSE-LC),24,1)*100;";
    const char* pszApart = "LC:=REF(CLOSE,1);M:=MAX(CLOSE-LC,0);N:=ABS(CLOSE-LC);A1:=SMA(M,6,1);B1:=SMA(N,6,1);"
                           "D1:=A1/B1;RSI1:D1*100;A2:=SMA(M,12,1);B2:=SMA(N,12,1);D2:=A2/B2;RSI2:D2*100;"
                           "A3:=SMA(M,24,1);B3:=SMA(N,24,1);D3:=A3/B3;RSI3:D3*100;";
    for (int n : {900, 20, 2})
    {
        LoadBars(MakeBars(n));
        ExpectSameNamedLines(pszRsi, pszApart, {"RSI1", "RSI2", "RSI3"}, "bars of rising and falling closes");
    }
}

TEST_F(RecursionBatchTest, ShortSeries)
{
    for (int n : {1, 2, 3})
    {
        SetSeries(0, Walk(n, 0, 0, 0.37));
        SetSeries(1, Walk(n, 0, 0, 0.11));
        SetSeries(2, Walk(n, 0, 0, 0.29));
        ExpectSameLines(s_cases, "short series");
        ExpectSameLines(s_takenCases, "short series");
        ExpectSameLines(s_operatorCases, "short series");
    }
}

// Series as long as a block of bars, one bar shorter and longer, two
// blocks and around them; averages and chains starting in the first
// block, at a block's last bar, at its first, and in a later one; holes.
TEST_F(RecursionBatchTest, AveragesRunBlockByBlockWithTheirOperators)
{
    struct Shape
    {
        int nBars;
        int nLeading;   // of YS
        int nHole;      // of XS
    };
    const Shape shapes[] = {{255, 0, 0}, {256, 3, 17}, {257, 255, 0}, {511, 256, 9},
                            {512, 257, 0}, {513, 300, 31}, {1000, 999, 0}, {770, 0, 256}};
    for (const Shape& shape : shapes)
    {
        SetSeries(0, Walk(shape.nBars, 0, shape.nHole, 0.37));
        SetSeries(1, Walk(shape.nBars, shape.nLeading, 0, 0.11));
        SetSeries(2, Walk(shape.nBars, shape.nLeading / 2, 0, 0.29));
        const std::string strWhat = "series of " + std::to_string(shape.nBars) + " bars";
        for (const BatchCase& c : s_blockCases)
            ExpectSameNamedLines(c.pszTogether, c.pszApart, {"R"}, strWhat.c_str());
        ExpectSameLines(s_operatorCases, strWhat.c_str());
        for (const LentCase& c : s_lentCases)
            ExpectSameNamedLines(c.pszTogether, c.pszApart, {"DIF", "DEA", "R"}, strWhat.c_str());
    }
}

TEST_F(RecursionBatchTest, ShortSeriesBlockByBlock)
{
    for (int n : {1, 2, 3})
    {
        SetSeries(0, Walk(n, 0, 0, 0.37));
        SetSeries(1, Walk(n, n - 1, 0, 0.11));
        SetSeries(2, Walk(n, 0, 0, 0.29));
        for (const BatchCase& c : s_blockCases)
            ExpectSameNamedLines(c.pszTogether, c.pszApart, {"R"}, "short series");
        for (const LentCase& c : s_lentCases)
            ExpectSameNamedLines(c.pszTogether, c.pszApart, {"DIF", "DEA", "R"}, "short series");
    }
}

// REF of a series by a number: every bar the looked-back one, no value
// where there is none to look back on (before the first bar and past the
// last for a negative number), holes kept.
TEST_F(RecursionBatchTest, RefLooksBackOnEveryBar)
{
    const std::vector<double> xs = Walk(40, 2, 7, 0.37);
    SetSeries(0, xs);
    const int n = (int)xs.size();
    for (int s : {0, 1, 3, 39, 40, 41, 5000, -1, -39, -40, -41})
    {
        const std::string strText = "REF(XS," + std::to_string(s) + ")";
        const std::vector<double> got = SeriesOf(strText.c_str());
        ASSERT_EQ((size_t)n, got.size()) << strText;
        int nDiffer = 0;
        for (int j = 0; j < n; j++)
        {
            const long long k = (long long)j - s;
            const double e = k >= 0 && k < n ? xs[(size_t)k] : NV;
            nDiffer += memcmp(&e, &got[(size_t)j], sizeof(double)) != 0 ? 1 : 0;
        }
        EXPECT_EQ(0, nDiffer) << strText;
    }
}

} // namespace
