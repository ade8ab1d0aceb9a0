#!/usr/bin/python3
"""Checks the built help file as a reader gets it: unpacked with chmls
(fp-utils), every page of the contents and the index is in it, every link
between pages resolves, and every key a page names in <kbd> is one of the
program's accelerators (read from res/picselle.rc by the same reader that
writes the keyboard page) or one of the few keys outside that table.

  check_help.py Picselle.chm SOURCE_ROOT
"""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(sys.argv[2], "tools"))
from make_help import accelerators  # noqa: E402

OTHER_KEYS = {"F1", "Alt+F", "Win+C"}


def main(chm, root):
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run(["chmls", "extractall", chm, folder], check=True, stdout=subprocess.DEVNULL)
        files = {name.lower() for name in os.listdir(folder)}
        for listing in ("toc.hhc", "index.hhk"):
            if listing not in files:
                failures.append(f"{listing} missing")
                continue
            text = open(os.path.join(folder, listing), encoding="utf-8").read()
            for page in re.findall(r'name="Local" value="([^"]+)"', text):
                if page.lower() not in files:
                    failures.append(f"{listing} names {page}, which is not in the help file")
        keys = {key for key, _ in accelerators(os.path.join(root, "res", "picselle.rc"))} | OTHER_KEYS
        pages = [name for name in files if name.endswith(".htm")]
        if len(pages) < 10:
            failures.append(f"only {len(pages)} pages")
        for page in pages:
            text = open(os.path.join(folder, page), encoding="utf-8").read()
            for link in re.findall(r'(?:href|src)="([^"#:]+)', text):
                if link.lower() not in files:
                    failures.append(f"{page}: link to {link} does not resolve")
            for key in re.findall(r"<kbd>([^<]+)</kbd>", text):
                if key not in keys:
                    failures.append(f"{page}: {key} is no shortcut of the program")
    for failure in failures:
        print(failure)
    print(f"{len(pages)} pages checked, {len(failures)} problems")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
