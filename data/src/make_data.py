#!/usr/bin/env python3
"""Builds the shipped data files from the UTF-8 sources under data/src/text.

Every shipped text file is code page 1251 with CR LF line ends. Scripts
marked "|rtf" in text/scripts/order.txt are written as Rich Text Format by
LibreOffice (soffice must be on PATH); the others as plain text.

Usage: python3 data/src/make_data.py
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TEXT = os.path.join(HERE, "text")
DATA = os.path.dirname(HERE)


def cp1251_crlf(text):
    lines = text.replace("\r\n", "\n").replace("\r", "\n").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return "".join(line + "\r\n" for line in lines).encode("cp1251")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def to_rtf(name, text, work):
    src = os.path.join(work, "script.txt")
    with open(src, "wb") as f:
        f.write(text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8"))
    profile = "file://" + os.path.join(work, "profile")
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless",
                    "--infilter=Text (encoded):UTF8,CRLF,,", "--convert-to", "rtf",
                    "--outdir", work, src],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(os.path.join(work, "script.rtf"), "rb") as f:
        return f.read()


def main():
    for name in ("CP.txt", "AC.txt"):
        write(os.path.join(DATA, name), cp1251_crlf(read(os.path.join(TEXT, name))))

    for entry in sorted(os.listdir(os.path.join(TEXT, "styles"))):
        base, ext = os.path.splitext(entry)
        if ext == ".html":
            write(os.path.join(DATA, "styles", base + ".jsl"),
                  cp1251_crlf(read(os.path.join(TEXT, "styles", entry))))

    names = []
    rtf = set()
    for line in read(os.path.join(TEXT, "scripts", "order.txt")).splitlines():
        if not line.strip():
            continue
        name, _, kind = line.partition("|")
        names.append(name)
        if kind == "rtf":
            rtf.add(name)
    write(os.path.join(DATA, "scripts", "scripts.dat"), cp1251_crlf("\n".join(names)))
    work = tempfile.mkdtemp(prefix="pw-data-")
    try:
        for name in names:
            text = read(os.path.join(TEXT, "scripts", name + ".txt"))
            if name in rtf:
                data = to_rtf(name, text, work)
            else:
                data = cp1251_crlf(text)
            write(os.path.join(DATA, "scripts", name + ".jsl"), data)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
