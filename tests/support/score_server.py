#!/usr/bin/env python3
"""A stand-in score server for the tests, on 127.0.0.1 only.

It listens on an ephemeral port and prints that port as the first line of its standard
output. Every request it receives is appended to the log file as one line
"<user agent>\t<request target>"; the fields of an upload (GET .../save_v0100.cgi?<query>)
become a row of the board its board code names, which GET .../v0100<suffix> serves (best
score first, at most 100 rows). A file named after the board (for example
"v0100_h00.log") in --boards is served verbatim instead.

--mode picks a misbehaviour:
  normal          as above
  refuse          closes its socket at once: every connection is refused
  silent          accepts and reads, never answers
  status_stall    sends a status line and a few bytes, then nothing more
  no_line_ends    a board of five rows without a single line feed
  absurd_numbers  a board whose numbers are huge, negative, empty or not numbers
  long_names      a board with names of thousands of bytes, high and control bytes
  many_rows       a board of 1000 rows
  huge_body       a board body of 1 MiB
  redirect_file   every answer redirects to file:///etc/passwd
  redirect_ftp    every answer redirects to an ftp:// address
Stops on SIGTERM or SIGINT.
"""
import argparse
import os
import signal
import socket
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

UPLOAD_MARK = "/save_v0100.cgi?"
SUFFIXES = {
    0: "_h00.log", 1: "_h01.log", 2: "_h02.log", 3: "_h03.log", 4: "_h04.log",
    5: "_h05.log", 6: "_st01.log", 7: "_st02.log", 8: "_st03.log", 9: "_st04.log",
    10: "_st05.log", 11: "_st06.log",
}
BOARD_ROWS = 100

stopping = threading.Event()
lock = threading.Lock()
boards = {}  # suffix -> list of (score, line)


def as_int(text):
    try:
        return int(text)
    except ValueError:
        return 0


def misbehaving_board(mode):
    if mode == "no_line_ends":
        return b"".join(b"%d,NOLF%d,1,60,2015/03/07,0,1,99,v1034" % (9000 - i, i)
                        for i in range(5))
    if mode == "absurd_numbers":
        rows = [
            b"99999999999999999999,HUGE,77777777777,-99999999999,2015/03/07,123456789012,"
            b"-2147483649,99999999999,v1034\n",
            b"-99999999999999999999,NEG,-1,-1,2015/03/07,-5,-2147483648,-2147483648,v1\n",
            b",EMPTY,,,,,,,\n",
            b"12abc,TEXT,x9,--3,date,zz,+7,  -8,v2\n",
            b"2147483647,MAX,2147483647,2147483647,2015/03/07,2147483647,2147483647,"
            b"2147483647,v3\n",
        ]
        return b"".join(rows)
    if mode == "long_names":
        rows = [
            b"5000," + b"N" * 5000 + b",2,60,2015/03/07,0,1,99,v1034\n",
            b"4000," + bytes(range(0x80, 0x100)) * 8 + b",3,59," + b"D" * 400 + b",0,2,4,"
            + b"V" * 3000 + b"\n",
            b"3000," + bytes(range(1, 0x20)).replace(b"\n", b"").replace(b",", b"")
            + b",4,58,2015/03/07,0,1,2,v1034\n",
        ]
        return b"".join(rows)
    if mode == "many_rows":
        return b"".join(b"%d,ROW%d,1,60,2015/03/07,0,1,99,v1034\n" % (100000 - i, i)
                        for i in range(1000))
    if mode == "huge_body":
        line = b"7777,BIG,1,60,2015/03/07,0,1,99,v1034\n"
        return line * (1024 * 1024 // len(line) + 1)
    return None


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "StandInScores/1"

    def log_message(self, *args):
        pass

    def answer(self, status, body, extra=()):
        self.send_response(status)
        for k, v in extra:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        try:
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass
        self.close_connection = True

    def hold(self):
        # Keeps the connection open without a word until the client gives up or we stop.
        self.connection.settimeout(0.2)
        while not stopping.is_set():
            try:
                if self.connection.recv(4096) == b"":
                    return
            except socket.timeout:
                continue
            except OSError:
                return

    def do_GET(self):
        mode = self.server.mode
        target = self.path
        agent = self.headers.get("User-Agent", "")
        self.record_request(agent, target)
        if UPLOAD_MARK in target:
            self.record_upload(target)
        if mode == "silent":
            self.hold()
            self.close_connection = True
            return
        if mode == "status_stall":
            self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\npartial")
            self.wfile.flush()
            self.hold()
            self.close_connection = True
            return
        if mode in ("redirect_file", "redirect_ftp"):
            where = "file:///etc/passwd" if mode == "redirect_file" else \
                "ftp://127.0.0.1:%d/board.log" % self.server.server_address[1]
            self.answer(302, b"moved", [("Location", where)])
            return
        if UPLOAD_MARK in target:
            self.answer(200, b"OK")
            return
        body = misbehaving_board(mode)
        if body is None:
            body = self.board_body(target)
        if body is None:
            self.answer(404, b"no such board")
            return
        self.answer(200, body, [("Content-Type", "text/plain")])

    def record_request(self, agent, target):
        with lock:
            with open(self.server.log, "ab") as f:
                f.write(agent.encode("latin-1", "replace") + b"\t" +
                        target.encode("latin-1", "replace") + b"\n")

    def record_upload(self, target):
        with lock:
            query = target.split("?", 1)[1]
            fields = [urllib.parse.unquote_to_bytes(f) for f in query.split("&")]
            if len(fields) != 11:
                return
            code = as_int(fields[5])
            suffix = SUFFIXES.get(code)
            if suffix is None:
                return
            row = b",".join(fields[:8]) + b"," + fields[8] + b"\n"
            boards.setdefault(suffix, []).append((as_int(fields[0]), row))

    def board_body(self, target):
        path = target.split("?", 1)[0]
        name = path.rsplit("/", 1)[-1]
        if not name.startswith("v0100"):
            return None
        suffix = name[len("v0100"):]
        if suffix not in SUFFIXES.values():
            return None
        if self.server.boards_dir:
            fixed = os.path.join(self.server.boards_dir, name)
            if os.path.isfile(fixed):
                with open(fixed, "rb") as f:
                    return f.read()
        with lock:
            rows = sorted(boards.get(suffix, []), key=lambda r: -r[0])[:BOARD_ROWS]
        return b"".join(r[1] for r in rows)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--mode", default="normal")
    ap.add_argument("--log", required=True)
    ap.add_argument("--boards", default="")
    ap.add_argument("--lifetime", type=float, default=600.0,
                    help="seconds after which the server stops on its own")
    args = ap.parse_args()

    signal.signal(signal.SIGTERM, lambda *a: stopping.set())
    signal.signal(signal.SIGINT, lambda *a: stopping.set())
    open(args.log, "ab").close()

    if args.mode == "refuse":
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
        s.close()
        print(port, flush=True)
        deadline = time.time() + args.lifetime
        while not stopping.is_set() and time.time() < deadline:
            time.sleep(0.1)
        return 0

    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.mode = args.mode
    server.log = args.log
    server.boards_dir = args.boards
    print(server.server_address[1], flush=True)
    t = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.1})
    t.daemon = True
    t.start()
    deadline = time.time() + args.lifetime
    while not stopping.is_set() and time.time() < deadline:
        time.sleep(0.1)
    stopping.set()
    server.shutdown()
    server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
