#!/usr/bin/env python3
"""Serves the playground's site folder on localhost (a worker cannot start from a file:// page).

  tools/playground_serve.py [--port N] [--isolated] [SITE]     SITE defaults to web/

--isolated sends the two headers that make the page cross-origin isolated, which a threaded
engine needs (Cross-Origin-Opener-Policy: same-origin, Cross-Origin-Embedder-Policy:
require-corp). Port 0 picks a free port; the address is printed on the first line either way.
"""
import argparse
import functools
import http.server
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".mjs": "text/javascript",
        ".js": "text/javascript",
        ".wasm": "application/wasm",
        ".json": "application/json",
        ".txt": "text/plain; charset=utf-8",
    }
    isolated = False

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        if self.isolated:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("site", nargs="?", default=str(ROOT / "web"))
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--isolated", action="store_true")
    args = parser.parse_args()
    Handler.isolated = args.isolated
    handler = functools.partial(Handler, directory=args.site)
    with http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler) as server:
        print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    sys.exit(main())
