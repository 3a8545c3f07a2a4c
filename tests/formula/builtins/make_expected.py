#!/usr/bin/env python3
"""Reference values of the six indicator texts over the 300 generated day
bars of IndicatorFileTest.cpp, computed straight from the functions'
definitions (every window summed or scanned afresh), independent of the
engine. Writes IndicatorExpected.h beside this script:

    python3 make_expected.py
"""
import math
import os

NV = 2147483647.0
BARS = 300


def make_bars():
    """The same generator as MakeDayBars in IndicatorFileTest.cpp."""
    x = 20071231
    close = 2500
    bars = []
    for i in range(BARS):
        x = (x * 1103515245 + 12345) & 0xFFFFFFFF
        open_ = close
        step = ((x >> 8) % 81) - 40
        close = max(close + step, 200)
        high = max(open_, close) + 1 + (x >> 20) % 12
        low = min(open_, close) - 1 - (x >> 24) % 12
        bars.append((open_, high, low, close))
    return bars


def has(v):
    return v != NV


# Operators: a bar where an operand has no value (or a division by zero)
# gives 0, except the bars before the first computed one: no value.
def binary(a, b, op):
    n = max(len(v) for v in (a, b) if isinstance(v, list))
    out = []
    first = -1
    for i in range(n):
        x = a[i] if isinstance(a, list) else a
        y = b[i] if isinstance(b, list) else b
        r = None
        if has(x) and has(y):
            r = op(x, y)
        if r is None:
            out.append(0.0)
        else:
            if first < 0:
                first = i
            out.append(r)
    for i in range(max(first, 0)):
        out[i] = NV
    return out


def sub(a, b): return binary(a, b, lambda x, y: x - y)
def add(a, b): return binary(a, b, lambda x, y: x + y)
def mul(a, b): return binary(a, b, lambda x, y: x * y)
def div(a, b): return binary(a, b, lambda x, y: None if y == 0 else x / y)


def first_valid(x):
    for i, v in enumerate(x):
        if has(v):
            return i
    return len(x)


def ma(x, p):
    n = len(x)
    r = [NV] * n
    m = first_valid(x)
    for i in range(m + p - 1, n):
        w = [v for v in x[i - p + 1:i + 1] if has(v)]
        if w:
            r[i] = sum(w) / p
    return r


def ema(x, k):
    r = [NV] * len(x)
    acc = None
    for i, v in enumerate(x):
        if not has(v):
            continue
        if acc is None:
            acc = (v * (k - 1) + 2 * v) / (k + 1)
        else:
            acc = (acc * (k - 1) + 2 * v) / (k + 1)
            r[i] = acc
    return r


def sma(x, n, m):
    r = [NV] * len(x)
    acc = None
    for i, v in enumerate(x):
        if not has(v):
            continue
        if acc is None:
            acc = (m * v + (n - m) * v) / n
        else:
            acc = ((n - m) * acc + m * v) / n
            r[i] = acc
    return r


def extreme(x, p, pick):
    r = [NV] * len(x)
    for i in range(first_valid(x), len(x)):
        k = 0 if i < p else i - p + 1
        w = [v for v in x[k:i + 1] if has(v)]
        if w:
            r[i] = pick(w)
    return r


def ref(x, s):
    return [x[j - s] if 0 <= j - s < len(x) else NV for j in range(len(x))]


def larger(a, c):
    return [(v if v > c else c) if has(v) else NV for v in a]


def absolute(a):
    return [abs(v) if has(v) else NV for v in a]


def std(x, k):
    n = len(x)
    r = [NV] * n
    for i in range(first_valid(x) + k - 1, n):
        w = [v for v in x[i - k + 1:i + 1] if has(v)]
        sx = sum(w)
        sxx = sum(v * v for v in w)
        if sx != 0 and sxx != 0:
            r[i] = math.sqrt(max((k * sxx - sx * sx) / (k * (k - 1)), 0.0))
    return r


def indicators(bars):
    o = [b[0] / 100 for b in bars]
    h = [b[1] / 100 for b in bars]
    l = [b[2] / 100 for b in bars]
    c = [b[3] / 100 for b in bars]
    lines = {}
    lines["MA"] = [("M5", ma(c, 5)), ("M10", ma(c, 10)), ("M20", ma(c, 20)), ("M60", ma(c, 60))]
    lines["EMA"] = [("E12", ema(c, 12)), ("E50", ema(c, 50))]
    dif = sub(ema(c, 12), ema(c, 26))
    dea = ema(dif, 9)
    lines["MACD"] = [("DIF", dif), ("DEA", dea), ("MACD", mul(sub(dif, dea), 2))]
    llv = extreme(l, 9, min)
    rsv = mul(div(sub(c, llv), sub(extreme(h, 9, max), llv)), 100)
    k = sma(rsv, 3, 1)
    d = sma(k, 3, 1)
    lines["KDJ"] = [("K", k), ("D", d), ("J", sub(mul(3, k), mul(2, d)))]
    lc = ref(c, 1)
    rsi = mul(div(sma(larger(sub(c, lc), 0), 6, 1), sma(absolute(sub(c, lc)), 6, 1)), 100)
    lines["RSI"] = [("RSI", rsi)]
    mid = ma(c, 20)
    lines["BOLL"] = [("MID", mid), ("UPPER", add(mid, mul(2, std(c, 20)))),
                     ("LOWER", sub(mid, mul(2, std(c, 20))))]
    return lines


def main():
    bars = make_bars()
    lines = indicators(bars)
    out = ["// Made by make_expected.py from the definitions of the functions; do not edit.",
           "#pragma once", "", "namespace indicator_expected {", "",
           "const int BARS = %d;" % BARS, "const double NV = 2147483647.0;   // no value", ""]
    names = []
    for indicator in ["MA", "EMA", "MACD", "KDJ", "RSI", "BOLL"]:
        for name, values in lines[indicator]:
            ident = "%s_%s" % (indicator, name)
            names.append((indicator, name, ident))
            body = ",".join("NV" if v == NV else repr(float(v)) for v in values)
            out.append("const double %s[BARS] = {%s};" % (ident, body))
    out.append("")
    out.append("struct ExpectedLine")
    out.append("{")
    out.append("    const char* indicator;")
    out.append("    const char* line;")
    out.append("    const double* values;")
    out.append("};")
    out.append("")
    out.append("const ExpectedLine LINES[] = {")
    for indicator, name, ident in names:
        out.append('    {"%s", "%s", %s},' % (indicator, name, ident))
    out.append("};")
    out.append("")
    out.append("} // namespace indicator_expected")
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "IndicatorExpected.h")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
