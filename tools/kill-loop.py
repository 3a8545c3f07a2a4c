"""The cases of tools/kill-loop (see there): started by it with the
display, the Wine prefix and the code page set up."""
import argparse
import os
import random
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

COST_COMMANDS = (29774, 29775)
LOGIN_DEADLINE_S = 90
# The files a login's settings text writes, and the profile.
SETTINGS_FILES = ("InfoTree.ini", "infopath.ini", "baseinfotree.ini", "secrettree.ini", "Torquelin.ini")
JOURNAL = "LoginSettings.journal"


def settings_text(mark):
    # The home page goes into the profile, [T1] into the tree file, the
    # path section into the path file.
    return ("[首页超文本]\\n首页超文本=http://home-%s/\\n"
            "[T1]\\nk1=%s\\n"
            "[资讯路径-P1]\\n上证F10资讯路径=http://path-%s/$code;http://path-%s/%%s;html\\n") % (mark, mark, mark, mark)


def read_ini(path):
    """The sections of an ini file as the profile functions see them:
    {section: {key: value}}; None when the file is missing."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return None
    sections = {}
    current = None
    for raw in data.replace(b"\r", b"\n").split(b"\n"):
        line = raw.decode("gbk", "replace").strip()
        if line.startswith("[") and "]" in line:
            current = sections.setdefault(line[1:line.index("]")], {})
        elif current is not None and "=" in line:
            key, value = line.split("=", 1)
            current[key.strip()] = value.strip()
    return sections


def marks_in(setting_dir):
    """The settings text each file holds: {file: 'A' | 'B' | '?'} for the
    files that hold any trace of one."""
    found = {}
    for name in SETTINGS_FILES:
        ini = read_ini(os.path.join(setting_dir, name))
        if ini is None:
            continue
        seen = set()
        for section, values in ini.items():
            for value in values.values():
                for mark in "AB":
                    if ("home-%s/" % mark) in value or ("path-%s/" % mark) in value or (
                            section == "T1" and value == mark):
                        seen.add(mark)
        if seen:
            found[name] = seen.pop() if len(seen) == 1 else "?"
    return found


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    def __init__(self, args, client, port, mark, first, log):
        command = [sys.executable, args.server, "--site", "default=%d" % port, "--user", "guest:",
                   "--stocks", "40", "--settings", settings_text(mark), "--log", log,
                   "--exit-with", str(os.getpid())]
        if first:
            command += ["--write-ini", client]
        self.proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.log = log
        deadline = time.time() + 30
        while time.time() < deadline:
            with socket.socket() as s:
                if s.connect_ex(("127.0.0.1", port)) == 0:
                    return
            time.sleep(0.05)
        raise RuntimeError("the test quote server did not listen on %d" % port)

    def logins(self):
        try:
            with open(self.log, "rb") as f:
                return f.read().count(b"login-ok")
        except FileNotFoundError:
            return 0

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


def wine(args, exe, cwd):
    return subprocess.Popen([args.loader, exe], cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def post_command(args, command):
    return subprocess.Popen([args.loader, os.path.join(args.bin, "PostCommand.exe"), str(command)],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "150"] + list(names), check=False)


def main_window(pid):
    """The program's shown main window (the largest shown window of its
    process), or None."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", ""],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout.split()
    best, area = None, 0
    for window in found:
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True).stdout
        values = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
        size = int(values.get("WIDTH", 0)) * int(values.get("HEIGHT", 0))
        if size > area:
            best, area = window, size
    return best if area >= 640 * 480 else None


def visible(name):
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


def wait_until(test, seconds):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if test():
            return True
        time.sleep(0.05)
    return False


def open_kline_page(program):
    """The K-line page of 990005 as a user opens it: the code typed into
    the keyboard wizard, Return, then F5. The program's windows answer
    slowly under Wine while a page is built: a pause lets each step land."""
    window = []
    if not wait_until(lambda: program.poll() is None and window.append(main_window(program.pid)) is None and
                      window[-1] is not None, 30):
        return fail("no main window")
    # The board takes keys once it is built, a while after the window shows.
    time.sleep(3.0)
    # A key the board was not ready for is pressed again (three times at
    # most, the window focused again each time).
    for _ in range(3):
        subprocess.run(["xdotool", "windowfocus", "--sync", window[-1]], check=False, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        keys("9")
        if wait_until(lambda: visible("^键盘精灵$"), 4):
            break
    else:
        return fail("no keyboard wizard")
    keys("9", "0", "0", "0", "5")
    time.sleep(1.0)
    keys("Return")
    if not wait_until(lambda: not visible("^键盘精灵$"), 10):
        return fail("the keyboard wizard stayed")
    time.sleep(1.5)
    keys("F5")
    time.sleep(1.5)
    return program.poll() is None


def fail(why):
    print("kill-loop: the K-line page was not opened: " + why, flush=True)
    return False


def kill(program):
    if program.poll() is None:
        os.kill(program.pid, signal.SIGKILL)
    program.wait()


def make_client(args):
    client = tempfile.mkdtemp(prefix="kill-loop-")
    folder = os.path.join(client, "bin")
    shutil.copytree(args.bin, folder, symlinks=True,
                    ignore=shutil.ignore_patterns("bench_*", "*.log", "runlog.*", "*.journal*"))
    # The tip of the day stays off at start, as tools/run has it: its modal
    # window would take the keys meant for the board.
    profile = os.path.join(folder, "Setting", "Torquelin.ini")
    try:
        with open(profile, "rb") as f:
            has_tip = b"[Tip]" in f.read()
    except FileNotFoundError:
        has_tip = False
    if not has_tip:
        with open(profile, "ab") as f:
            f.write(b"\r\n[Tip]\r\nStartUp=1\r\n")
    return client, folder


def accept_agreement():
    """The user agreement a fresh client folder shows at its first start is
    accepted (同意, the window's default button) as a user does."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^用户协议$"], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True).stdout.split()
    for window in found[:1]:
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        keys("Return")


def run_case(args, folder, server, kill_after, first_command=0, shot=None):
    """One start, login, writes and kill; what the case did."""
    before = server.logins()
    program = wine(args, os.path.join(folder, "Torqu.exe"), folder)
    deadline = time.time() + LOGIN_DEADLINE_S
    while server.logins() == before:
        if program.poll() is not None:
            return {"outcome": "ended before login"}
        if time.time() > deadline:
            program.kill()
            program.wait()
            return {"outcome": "no login"}
        accept_agreement()
        time.sleep(0.05)
    profile = os.path.join(folder, "Setting", "Torquelin.ini")
    if not open_kline_page(program):
        # What the screen showed instead is kept beside the client folder.
        picture = os.path.join(os.path.dirname(folder), "no-kline-%d.png" % before)
        subprocess.run(["import", "-display", os.environ["DISPLAY"], "-window", "root", picture], check=False)
        print("kill-loop: the screen then: %s" % picture, flush=True)
        kill(program)
        return {"outcome": "no K-line page"}
    # The kill comes 1-6 s into the writes.
    kill_at = time.time() + kill_after
    stamp = os.stat(profile).st_mtime_ns
    n = first_command
    pending = []
    while time.time() < kill_at and program.poll() is None:
        pending = [p for p in pending if p.poll() is None]
        if len(pending) < 2:
            pending.append(post_command(args, COST_COMMANDS[n % 2]))
            n += 1
        time.sleep(0.02)
    alive = program.poll() is None
    if alive and shot:
        subprocess.run(["import", "-display", os.environ["DISPLAY"], "-window", "root", shot], check=False)
    kill(program)
    for p in pending:
        p.wait()
    wrote = os.path.exists(profile) and os.stat(profile).st_mtime_ns != stamp
    return {"outcome": "killed" if alive else "ended by itself", "commands": n - first_command, "wrote": wrote}


def cost_settings(folder):
    """The cost distribution's settings the two commands save (None before any)."""
    ini = read_ini(os.path.join(folder, "Setting", "Torquelin.ini")) or {}
    return ini.get("UserData", {}).get("MoveCostData")


def check(folder, sections):
    """What the kill left: ok, emptied, damaged (with why), mixed; and
    whether an install's journal was left for the next start."""
    setting = os.path.join(folder, "Setting")
    path = os.path.join(setting, "Torquelin.ini")
    if not os.path.exists(path) or os.path.getsize(path) == 0:
        return "emptied", "Torquelin.ini is empty or missing", False
    profile = read_ini(path)
    missing = [s for s in sections if s not in profile]
    if missing:
        return "damaged", "Torquelin.ini lost " + ",".join(missing), False
    journal = os.path.exists(os.path.join(setting, JOURNAL))
    marks = marks_in(setting)
    if not journal and len(set(marks.values())) > 1:
        return "mixed", " ".join("%s:%s" % kv for kv in sorted(marks.items())), journal
    return "ok", "", journal


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--loader", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--cases", type=int, default=100)
    parser.add_argument("--seed", type=int, default=20261217)
    parser.add_argument("--shot", help="a picture of the screen just before the first run ends")
    parser.add_argument("--minutes", type=float, help="start no case after this many minutes (the table says how "
                        "many ran)")
    args = parser.parse_args()
    rnd = random.Random(args.seed)
    client, folder = make_client(args)
    log = os.path.join(client, "server.log")
    port = free_port()
    print("kill-loop: client folder %s, display %s, seed %d" % (folder, os.environ.get("DISPLAY"), args.seed))

    # The first run is not killed: it gives the profile's sections and the
    # two cost-option values (each command once, then the program closed by
    # a kill after the writes).
    server = Server(args, folder, port, "A", True, log)
    first = run_case(args, folder, server, 8.0, 0, args.shot)
    server.stop()
    profile = read_ini(os.path.join(folder, "Setting", "Torquelin.ini")) or {}
    sections = sorted(profile)
    print("kill-loop: first run %s; the profile's sections: %s" % (first, ", ".join(sections)))
    print("kill-loop: the settings text's marks after it: %s" % marks_in(os.path.join(folder, "Setting")))

    rows = []
    counts = {}
    seen_values = set()
    stop_at = time.time() + args.minutes * 60 if args.minutes else None
    for i in range(args.cases):
        if stop_at is not None and time.time() > stop_at:
            print("kill-loop: %.0f minutes are over: %d of %d cases ran" % (args.minutes, i, args.cases), flush=True)
            break
        mark = "AB"[i % 2]
        server = Server(args, folder, port, mark, False, log)
        kill_after = rnd.uniform(1.0, 6.0)
        case = run_case(args, folder, server, kill_after, i // 2 % 2)
        server.stop()
        value = cost_settings(folder)
        if value is not None:
            seen_values.add(value)
        verdict, why, journal = check(folder, sections)
        if len(seen_values) > 2 and verdict == "ok":
            verdict, why = "damaged", "a third value of the cost distribution's settings"
        counts[verdict] = counts.get(verdict, 0) + 1
        rows.append((i + 1, mark, kill_after, case, verdict, why, journal))
        print("case %3d text %s kill at %.2f s: %-16s commands %3s wrote %-5s -> %s%s%s" %
              (i + 1, mark, kill_after, case["outcome"], case.get("commands", "-"), case.get("wrote", "-"), verdict,
               " (" + why + ")" if why else "", " journal left" if journal else ""), flush=True)

    # A last start after the last kill finishes what was left; its files
    # then hold one text.
    server = Server(args, folder, port, "A", False, log)
    last = run_case(args, folder, server, 8.0)
    server.stop()
    verdict, why, journal = check(folder, sections)
    print()
    print("kill-loop: %d cases, seed %d" % (len(rows), args.seed))
    print("%-10s %6s" % ("outcome", "cases"))
    for key in ("ok", "emptied", "damaged", "mixed"):
        print("%-10s %6d" % (key, counts.get(key, 0)))
    # A case that never reached the writes proves nothing about them: the
    # run's outcomes are said, and such cases fail the run.
    outcomes = {}
    for r in rows:
        outcomes[r[3]["outcome"]] = outcomes.get(r[3]["outcome"], 0) + 1
    print("how the cases ended: %s" % ", ".join("%s %d" % kv for kv in sorted(outcomes.items())))
    print("cases killed while the commands wrote (the profile written since the first): %d" %
          sum(1 for r in rows if r[3].get("wrote")))
    print("journal left for the next start: %d" % sum(1 for r in rows if r[6]))
    print("values of the cost distribution's settings seen: %d (the two commands')" % len(seen_values))
    print("after a last start: %s %s (marks %s)" % (verdict, why, marks_in(os.path.join(folder, "Setting"))))
    bad = sum(counts.get(k, 0) for k in ("emptied", "damaged", "mixed")) + (verdict != "ok")
    unreached = sum(n for outcome, n in outcomes.items() if outcome != "killed")
    if first["outcome"] != "killed" or unreached:
        print("kill-loop: %d cases (and the first run: %s) did not reach the writes" % (unreached, first["outcome"]))
        bad += 1
    if bad == 0:
        shutil.rmtree(client, ignore_errors=True)
    else:
        print("kill-loop: the client folder stays for a look: %s" % folder)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
