"""The research-report service of the test web responder (web_answers.py).

Lists are GBK text, CR LF lines: a header of column keys, then one row per
title, fields separated by commas; a field holding a comma is quoted.

  /YCPJ/YJBGByCodes.aspx?codes=C,..&topcount=N   research reports: for
      every listed share (not an index) among the codes, up to N (at most 3)
      reports dated by the model's trading date, rated by the share's move
      against the previous close; a list of only its header when none of
      the codes is listed
  /YCPJ/GSGGBycodes.aspx?codes=..&topcount=N      announcements: up to N (at
      most 10) per listed share, with an attachment whose type LX runs
      0, 1, 2, 3, 4, 7 (7 is no known type)
  /YCPJ/YCPJYW.aspx?wjs=ID                        one report as text
  /YCPJ/GetContentWithHeader.aspx?...&wj=ID       one announcement (or its
      attachment) as text
  /YCPJ/Moved.aspx?...                            302 to the report list
Every request is counted per path in the responder's research_log.
"""
import urllib.parse

REPORT_HEADER = "WJ,BBRQ,BT,CC,ZZ,PJ,CODE,JC,LX"
ANNOUNCEMENT_HEADER = "WJ,WZWJ,BBRQ,LX,BT,CODE,JC"
SOURCES = ["模拟证券研究所", "模拟投资咨询"]
AUTHORS = ["张明", "李华", "王芳"]
TOPICS = ["年度报告摘要", "董事会决议公告", "股东大会通知", "分红派息实施公告", "关联交易公告",
          "业绩预告", "临时停牌公告", "澄清公告", "增持计划公告", "投资者关系活动记录"]
ATTACHMENT_TYPES = [0, 1, 2, 3, 4, 7]


def handles(path):
    return path.startswith("/YCPJ/")


def gbk(text):
    return text.encode("gbk", errors="replace")


def fields_of(query):
    return dict(urllib.parse.parse_qsl(query, keep_blank_values=True))


def shares_of(model, codes):
    if model is None:
        return []
    wanted = [c.strip() for c in codes.split(",") if c.strip()]
    listed = {s.code: s for s in model.listed() if not s.is_index}
    return [listed[c] for c in wanted if c in listed]


def row_limit(fields, most):
    try:
        n = int(fields.get("topcount", "20"))
    except ValueError:
        n = 20
    return max(0, min(n, most))


def quoted(text):
    return '"%s"' % text.replace('"', '""') if ("," in text or '"' in text) else text


def date_text(model):
    return "%04d-%02d-%02d" % (model.date.year, model.date.month, model.date.day) if model else "2026-01-05"


def rating(model, share):
    q = model.quote(share)
    move = q["last"] - q["prev_close"]
    return "买入" if move > 0 else "减持" if move < 0 else "持有"


def report_list(model, codes, limit):
    lines = [REPORT_HEADER]
    for share in shares_of(model, codes):
        for n in range(limit):
            doc = "R%s%02d" % (share.code, n + 1)
            title = "%s(%s)研究报告之%d，盈利预测与评级" % (share.name, share.code, n + 1)
            if n == 1:
                title = "%s,%s季度点评" % (share.name, share.code)
            lines.append(",".join([doc, date_text(model), quoted(title), SOURCES[n % len(SOURCES)],
                                   AUTHORS[n % len(AUTHORS)], rating(model, share), share.code, share.name,
                                   str(n % 5)]))
    return "\r\n".join(lines) + "\r\n"


def announcement_list(model, codes, limit):
    lines = [ANNOUNCEMENT_HEADER]
    for share in shares_of(model, codes):
        for n in range(limit):
            doc = "G%s%02d" % (share.code, n + 1)
            lx = ATTACHMENT_TYPES[n % len(ATTACHMENT_TYPES)]
            lines.append(",".join([doc, "F" + doc[1:], date_text(model), str(lx),
                                   quoted("%s：%s" % (share.name, TOPICS[n % len(TOPICS)])), share.code,
                                   share.name]))
    return "\r\n".join(lines) + "\r\n"


def document_text(model, doc):
    doc = "".join(c for c in doc if c.isalnum())[:16]
    code = doc[1:7]
    found = shares_of(model, code)
    name = found[0].name if found else "未知证券"
    kind = "研究报告" if doc.startswith("R") else "公告"
    return "%s %s(%s) %s\r\n本文仅供测试。\r\n" % (kind, name, code, doc)


def answer(handler, path, query):
    model = getattr(handler.server, "model", None)
    log = getattr(handler.server, "research_log", None)
    if log is None:
        log = handler.server.research_log = {}
    log[path] = log.get(path, 0) + 1
    fields = fields_of(query)
    plain = "text/plain; charset=gbk"
    if path == "/YCPJ/YJBGByCodes.aspx":
        handler.send(200, gbk(report_list(model, fields.get("codes", ""), row_limit(fields, 3))), plain)
    elif path == "/YCPJ/GSGGBycodes.aspx":
        handler.send(200, gbk(announcement_list(model, fields.get("codes", ""), row_limit(fields, 10))), plain)
    elif path == "/YCPJ/YCPJYW.aspx":
        handler.send(200, gbk(document_text(model, fields.get("wjs", ""))), plain)
    elif path == "/YCPJ/GetContentWithHeader.aspx":
        handler.send(200, gbk(document_text(model, fields.get("wj", ""))), plain)
    elif path == "/YCPJ/Moved.aspx":
        handler.send(302, b"moved", extra=(("Location", "/YCPJ/YJBGByCodes.aspx?" + query),))
    else:
        handler.send(404, gbk("<title>404</title>没有这个网页"))
