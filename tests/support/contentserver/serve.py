#!/usr/bin/env python3
"""A static file server on 127.0.0.1 for the content download tests: the content server the client downloads packs
from, in miniature.

    python3 tests/support/contentserver/serve.py --dir FOLDER [--port N] [--chunk-delay-ms MS]

Prints "LISTENING <port>" first (port 0, the default, takes a free port), then "REQUEST <method> <path>" for each
request. Answers GET and HEAD with Content-Length, 404 for what is not there. With --chunk-delay-ms it sends bodies
in 16 KiB pieces with that pause between them, so a download spans many frames. Stops when its standard input
closes.
"""
import argparse
import functools
import http.server
import sys
import threading
import time


OUTPUT = threading.Lock()


def say(line):
    # One whole line at a time: requests are handled on threads of their own.
    with OUTPUT:
        sys.stdout.write(line + "\n")
        sys.stdout.flush()


class Handler(http.server.SimpleHTTPRequestHandler):
    chunk_delay = 0.0

    def log_message(self, format, *args):
        pass

    def send_head(self):
        say(f"REQUEST {self.command} {self.path}")
        return super().send_head()

    def copyfile(self, source, outputfile):
        if self.chunk_delay <= 0:
            return super().copyfile(source, outputfile)
        while True:
            piece = source.read(16384)
            if not piece:
                return
            outputfile.write(piece)
            outputfile.flush()
            time.sleep(self.chunk_delay)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A client that hangs up mid-body (a cancelled download) is part of the tests, not an error.
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--chunk-delay-ms", type=float, default=0)
    args = parser.parse_args()
    Handler.chunk_delay = args.chunk_delay_ms / 1000.0
    handler = functools.partial(Handler, directory=args.dir)
    server = Server(("127.0.0.1", args.port), handler)
    say(f"LISTENING {server.server_address[1]}")

    def wait_for_stdin():
        sys.stdin.read()
        server.shutdown()

    threading.Thread(target=wait_for_stdin, daemon=True).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
