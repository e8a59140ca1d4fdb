#!/usr/bin/python3
"""Runs the examples of the manual's chapter on loading calls, as written.

Each example is an indented block after a line "<!-- example: sh -->" or
"<!-- example: python -->" ("sh postgres": needs a server). They run in
order in one empty folder holding a generated EWSD file named as in the
examples, with the built programs first on PATH. The PostgreSQL examples
use a new database on the test server of SUITE_PG_URL, or of the file named
by SUITE_PG_URL_FILE (postgresql://user:password@host:port), handed to them
as the PG* variables the manual tells the reader to set.

usage: run_manual_examples.py MANUAL BINDIR
"""
import os
import re
import subprocess
import sys
import tempfile
import urllib.parse

MARK = re.compile(r"<!-- example: (sh|python)( postgres)? -->")


def examples(manual):
    lines = open(manual, encoding="utf-8").read().split("\n")
    found = []
    for i, line in enumerate(lines):
        m = MARK.fullmatch(line.strip())
        if not m:
            continue
        j = i + 1
        while j < len(lines) and not lines[j].strip():
            j += 1
        block = []
        while j < len(lines) and (lines[j].startswith("    ") or not lines[j].strip()):
            block.append(lines[j][4:])
            j += 1
        found.append((m.group(1), bool(m.group(2)), "\n".join(block).strip() + "\n", i + 1))
    return found


def main():
    manual, bindir = sys.argv[1], os.path.abspath(sys.argv[2])
    env = dict(os.environ)
    env["PATH"] = bindir + os.pathsep + env.get("PATH", "")
    url = os.environ.get("SUITE_PG_URL", "")
    url_file = os.environ.get("SUITE_PG_URL_FILE", "")
    if not url and url_file and os.path.exists(url_file):
        url = open(url_file).read().strip()
    if url:
        parts = urllib.parse.urlsplit(url)
        env.update(PGHOST=parts.hostname or "", PGPORT=str(parts.port or 5432),
                   PGUSER=urllib.parse.unquote(parts.username or ""),
                   PGPASSWORD=urllib.parse.unquote(parts.password or ""),
                   PGDATABASE="postgres")
        for sql in ("DROP DATABASE IF EXISTS manual_examples", "CREATE DATABASE manual_examples"):
            subprocess.run(["psql", "-q", "-c", sql], env=env, check=True)
        env["PGDATABASE"] = "manual_examples"
    found = examples(manual)
    if len(found) < 4:
        sys.exit(f"{manual}: only {len(found)} examples found")
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([os.path.join(bindir, "cdrgen"), "ewsd", "IAICAMA.0612", "--size", "300K",
                        "--seed", "5"], cwd=folder, check=True, stdout=subprocess.DEVNULL)
        for kind, postgres, code, line in found:
            if postgres and not url:
                print(f"line {line}: skipped, no PostgreSQL test server")
                continue
            command = ["bash", "-e", "-c", code] if kind == "sh" else ["/usr/bin/python3", "-c", code]
            run = subprocess.run(command, cwd=folder, env=env, capture_output=True, text=True)
            print(f"line {line} ({kind}):\n{code}{run.stdout}{run.stderr}")
            if run.returncode != 0:
                sys.exit(f"{manual}:{line}: the example ended with status {run.returncode}")
            asks = re.search(r"\b(sqlite3|psql|print)\b", code)
            if asks and not run.stdout.strip():
                sys.exit(f"{manual}:{line}: the example printed nothing")


if __name__ == "__main__":
    main()
