#!/usr/bin/env bash
# The test quote server's 0x0802 finance history: a few years of 160-byte
# report records per share from the market model, several reports a year,
# oldest first; the annual report of the last full year is the model's own
# figures, the statement package agrees with the history.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import struct, sys
import finance_answers as fin
import frame_answers as fa
import market_model
import quote_server as qs

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

def request(code, mtype=0x1101, index=9, requester=0x4321, size=28):
    key = struct.pack("<H6s", mtype, code.encode())
    return (struct.pack("<HBBi8shh", 0x0802, index, 0, requester, key, 1, 0) + key)[:size]

model = market_model.MarketModel(5)
server = qs.QuoteServer([], open_login=True, model=model)
share = model.security((0x1101, "990001"))
(answer,) = server.answer(request("990001"))
count = struct.unpack_from("<h", answer, 16)[0]
check("0x0802 echoes index, requester and key",
      answer[2] == 9 and struct.unpack_from("<i", answer, 4)[0] == 0x4321
      and answer[8:16] == struct.pack("<H6s", 0x1101, b"990001"))
check("the answer is n x 160 + 20 bytes", len(answer) == 20 + 160 * count and count > 0)
records = [struct.unpack_from("<i39f", answer, 20 + 160 * i) for i in range(count)]
dates = [r[0] for r in records]
years = [d // 10000 for d in dates]
year = model.date.year
check("four full years of four quarters and the running year's ended quarters",
      sorted(set(years)) == list(range(year - 4, year + (1 if any(y == year for y in years) else 0)))
      and all(years.count(y) == 4 for y in range(year - 4, year))
      and all(d < model.date_number() for d in dates))
check("the reports go oldest first: every year has its annual report, the last of the year's",
      dates == sorted(dates) and all(d in dates for d in [y * 10000 + 1231 for y in range(year - 4, year)]))
annual = dict((r[0], r[1:]) for r in records)[(year - 1) * 10000 + 1231]
figures = model.finance(share)
check("the last full year's annual report is the model's figures",
      all(abs(a - f) <= 1e-3 * max(1.0, abs(f)) for a, f in zip(annual, figures)))
march = dict((r[0], r[1:]) for r in records)[(year - 1) * 10000 + 331]
check("a March report holds a quarter of the year's main income (item 22) and the full share capital",
      abs(march[21] - figures[21] / 4) <= 1e-3 * abs(figures[21]) and abs(march[2] - figures[2]) < 1e-3)
check("every share's main income (item 22) is above its total profit (item 30) and its net profit (item 32)",
      all(f[21] > abs(f[29]) and f[21] > abs(f[31])
          for wide in [market_model.MarketModel(40)]
          for f in (wide.finance(s) for s in wide.listed(lambda s: not s.is_index))))
earlier = dict((r[0], r[1:]) for r in records)[(year - 2) * 10000 + 1231]
check("the year before has smaller amounts (total assets, item 12) and the same earnings per share",
      earlier[11] < annual[11] and abs(earlier[34] - annual[34]) < 1e-6)
index = model.listed(lambda s: s.is_index)[0]
(index_answer,) = server.answer(request(index.code, mtype=index.mtype))
check("an index or an unknown key gets a count of 0 and nothing more",
      index_answer[16:] == struct.pack("<hh", 0, 0)
      and server.answer(request("NOSUCH"))[0][16:] == struct.pack("<hh", 0, 0))
check("a request shorter than 28 bytes gets no answer", server.answer(request("990001", size=24)) == [])
package = fa.statements_file(model)
first = package[16:16 + 486]
report = struct.unpack_from("<i", first, 6)[0]
values = struct.unpack_from("<39f", first, 14)
check("the statement package's report has the history's figures",
      all(abs(a - b) <= 1e-3 * max(1.0, abs(b)) for a, b in zip(values, fin.report_values(model, model.listed(lambda s: not s.is_index)[0], report))))
sys.exit(1 if failures else 0)
PY
