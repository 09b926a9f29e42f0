#!/usr/bin/env python3
"""Every program that the tests, the documents' examples, CI and the benchmarks call is on the
list of scripts/install-packages for the step that runs it, or comes with every Debian (its
package is of priority required, as a minbase root has): a tool installed by hand would keep
this machine green and a fresh one red.

The commands are read where a shell runs them: a line's first word, and the word after |, ;,
&, (, $(, && or ||, outside comments and here-documents; the README's and the manual pages'
examples the same way. Each is looked up on this machine, and where a Debian package holds
it, that package must be the list's or one the list brings (its dependencies, as apt installs
them without recommends). A command this machine does not have is not checked here.

Usage: tool_lists_test.py ROOT
"""
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.abspath(sys.argv[1])
INSTALL = os.path.join(ROOT, "scripts", "install-packages")

# Where each step's commands are written, and the step whose list installs them; a file is
# the first step's that names it.
SOURCES = [
    ("cross", ["tests/wine_server.sh"]),
    ("test", ["tests/*.sh", "scripts/plot-samples", "README.md", "man/*.1"]),
    ("ci", [".ci/run", "tests/fuzz/run"]),
    ("bench", ["bench/run"]),
]

COMMAND = re.compile(r"(?:^\s*|[|;&(]\s*|\$\(\s*|&&\s*|\|\|\s*)([a-z][a-z0-9+_.-]+)(?=\s|$|\)|;)")
HEREDOC = re.compile(r"<<-?\s*(['\"]?)([A-Za-z_]+)\1")
# Words that start a command, after which the next word is the command.
PREFIXES = {"if", "then", "else", "elif", "do", "while", "until", "time", "exec", "command",
            "sudo", "env", "nohup", "timeout", "xargs", "setpriv", "!"}


def shell_lines(path):
    """The lines of a shell script that the shell runs: no comments, no here-documents."""
    end = None
    for line in open(path, encoding="utf-8", errors="replace"):
        line = line.rstrip("\n")
        if end is not None:
            if line.strip() == end:
                end = None
            continue
        m = HEREDOC.search(line)
        if m:
            end = m.group(2)
        if line.lstrip().startswith("#"):
            continue
        yield re.sub(r"(^|\s)#.*$", "", line)


def example_lines(path):
    """The commands of a document's examples: the README's indented code, a manual page's
    '$ ' lines as man renders them."""
    if path.endswith(".md"):
        for line in open(path, encoding="utf-8"):
            if line.startswith("    "):
                yield re.sub(r"^\s*\$ ", "", line.rstrip("\n"))
        return
    text = subprocess.run(["man", "-l", path], capture_output=True, text=True,
                          env=dict(os.environ, MANWIDTH="200")).stdout
    for line in text.splitlines():
        m = re.match(r"^\s+\$ (.*)$", line)
        if m:
            yield m.group(1)


def commands(lines, functions):
    found = set()
    for line in lines:
        for m in COMMAND.finditer(line):
            word = m.group(1)
            rest = line[m.end():].split()
            while word in PREFIXES and rest:
                word, rest = rest[0], rest[1:]
            if re.fullmatch(r"[a-z][a-z0-9+_.-]+", word) and word not in functions:
                found.add(word)
    return found


def owners(programs):
    """The Debian package that holds each program, where one does."""
    candidates = {}
    for program in programs:
        paths = {program, os.path.realpath(program)}
        for p in list(paths):
            if p.startswith("/usr/bin/") or p.startswith("/usr/sbin/"):
                paths.add(p[4:])
        for p in paths:
            candidates.setdefault(p, set()).add(program)
    r = subprocess.run(["dpkg-query", "-S"] + sorted(candidates), capture_output=True, text=True)
    found = {}
    for line in r.stdout.splitlines():
        package, _, path = line.partition(": ")
        for program in candidates.get(path.strip(), ()):
            found[program] = package.split(",")[0].split(":")[0].strip()
    return found


def closure(packages):
    r = subprocess.run(["apt-cache", "depends", "--recurse", "--no-recommends", "--no-suggests",
                        "--no-conflicts", "--no-breaks", "--no-replaces", "--no-enhances"]
                       + packages, capture_output=True, text=True)
    return set(packages) | {line.strip("<>") for line in r.stdout.splitlines()
                            if line and not line[0].isspace()}


def required():
    """The packages installed here of priority required: those of every Debian."""
    r = subprocess.run(["dpkg-query", "-W", "-f=${Package} ${Priority}\\n"], capture_output=True,
                       text=True)
    return {line.split()[0] for line in r.stdout.splitlines() if line.endswith(" required")}


def main():
    if not shutil.which("dpkg-query") or not shutil.which("apt-cache"):
        print("skipped: no dpkg here, so no Debian package lists to check")
        return 77
    import glob
    seen_files, calls = set(), []  # (step, file, word, program)
    for step, patterns in SOURCES:
        for pattern in patterns:
            for path in sorted(glob.glob(os.path.join(ROOT, pattern))):
                if path in seen_files:
                    continue
                seen_files.add(path)
                if path.endswith(".md") or path.endswith(".1"):
                    lines, functions = list(example_lines(path)), set()
                else:
                    lines = list(shell_lines(path))
                    functions = {m.group(1) for line in lines for m in
                                 re.finditer(r"^\s*([a-z_][a-z0-9_]*)\s*\(\)", line)}
                for word in sorted(commands(lines, functions)):
                    program = shutil.which(word)
                    if program is not None:
                        calls.append((step, os.path.relpath(path, ROOT), word, program))
    package_of = owners({c[3] for c in calls})
    everywhere = required()
    brought = {}
    bad = []
    for step, rel, word, program in calls:
        package = package_of.get(program)
        if package is None or package in everywhere:
            continue
        if step not in brought:
            listed = subprocess.run([INSTALL, "--list", step], capture_output=True, text=True,
                                    check=True).stdout.split()
            brought[step] = closure(listed)
        if package not in brought[step]:
            bad.append(f"{rel} runs {word}, of the Debian package {package}, which "
                       f"'scripts/install-packages {step}' does not install")
    for b in bad:
        print("FAIL:", b, file=sys.stderr)
    if not bad:
        print("tool lists: every command called is installed for its step")
    return 1 if bad else 0


sys.exit(main())
