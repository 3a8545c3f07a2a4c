#!/usr/bin/env bash
# The research-report lists of the test web responder (research_answers.py):
# reports and announcements of the listed shares among the codes, at most
# topcount each, quoted fields, a header-only list for unlisted codes, the
# documents, and the 302.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import csv, io, sys, urllib.error, urllib.request
import market_model, web_answers

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

model = market_model.MarketModel(5)
web = web_answers.make(0, model)
web_answers.serve(web)
base = "http://127.0.0.1:%d" % web.server_address[1]

class NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args):
        return None
opener = urllib.request.build_opener(NoRedirect)

def get(path):
    try:
        with opener.open(base + path, timeout=60) as answer:
            return answer.status, answer.read().decode("gbk")
    except urllib.error.HTTPError as error:
        return error.code, error.read().decode("gbk", "replace")

def rows(text):
    return list(csv.reader(io.StringIO(text.replace("\r\n", "\n"))))

shares = [s for s in model.listed() if not s.is_index][:2]
codes = ",".join(s.code for s in shares)
status, text = get("/YCPJ/YJBGByCodes.aspx?codes=%s,999999&topcount=2" % codes)
table = rows(text)
check("report list: 200, CR LF lines", status == 200 and text.endswith("\r\n") and "\n" not in text.replace("\r\n", ""))
check("report header", table[0] == "WJ,BBRQ,BT,CC,ZZ,PJ,CODE,JC,LX".split(","))
check("two reports of each listed share", len(table) == 5 and [r[6] for r in table[1:]] == [shares[0].code] * 2 + [shares[1].code] * 2)
check("every row as wide as the header", all(len(r) == 9 for r in table))
check("a title with a comma is quoted", ('"%s,%s季度点评"' % (shares[0].name, shares[0].code)) in text)
q = model.quote(shares[0])
move = q["last"] - q["prev_close"]
check("the rating follows the share's move", table[1][5] == ("买入" if move > 0 else "减持" if move < 0 else "持有"))
check("dated by the model", table[1][1] == "%04d-%02d-%02d" % (model.date.year, model.date.month, model.date.day))
status, text = get("/YCPJ/YJBGByCodes.aspx?codes=999999&topcount=3")
check("unlisted codes: the header alone", status == 200 and text == "WJ,BBRQ,BT,CC,ZZ,PJ,CODE,JC,LX\r\n")
status, text = get("/YCPJ/GSGGBycodes.aspx?codes=%s&topcount=7" % shares[0].code)
table = rows(text)
check("announcements: topcount rows with attachment types 0-4 and 7",
      len(table) == 8 and [r[3] for r in table[1:]] == ["0", "1", "2", "3", "4", "7", "0"])
status, text = get("/YCPJ/YCPJYW.aspx?wjs=R%s01" % shares[0].code)
check("a report's text names its share", status == 200 and shares[0].name in text)
status, text = get("/YCPJ/GetContentWithHeader.aspx?bmlb=gpgg&istext=yes&wj=G%s01" % shares[0].code)
check("an announcement's text", status == 200 and "公告" in text)
status, _ = get("/YCPJ/Moved.aspx?codes=%s&topcount=2" % codes)
check("the 302", status == 302)
check("requests counted per path", web.research_log.get("/YCPJ/YJBGByCodes.aspx") == 2)
web.shutdown()
sys.exit(1 if failures else 0)
PY
