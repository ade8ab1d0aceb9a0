#!/usr/bin/python3
"""Makes the help project of Picselle.chm in a build folder: the pages and
pictures of help/ (the pictures taken by tools/help_screenshots.sh), a
keyboard page made from the menu and accelerator table of res/picselle.rc
(so the keys named are the program's own), the contents, the index and the
project file for chmcmd.

  make_help.py SOURCE_ROOT OUT_FOLDER
"""
import html
import os
import re
import shutil
import sys

PAGES = [  # file, title, index words
    ("index.htm", "Getting started", ["starting", "first job"]),
    ("opening.htm", "Opening and scanning pages", ["open", "scan", "TWAIN", "WIA", "recent files", "formats"]),
    ("selecting.htm", "Selecting the photographs", ["selection", "drag select", "fixed select", "auto select", "templet"]),
    ("correcting.htm", "Correcting the page", ["rotate", "flip", "image size", "undo", "colour filters"]),
    ("saving.htm", "Saving the photographs", ["save", "BMP", "output folder"]),
    ("view.htm", "Zoom and view", ["zoom", "toolbar", "status bar", "tray"]),
    ("settings.htm", "Settings", ["settings", "Picselle.ini", "colours", "pictures folder"]),
    ("languages.htm", "Language files", ["language", ".lng", "translation"]),
    ("shortcuts.htm", "Keyboard shortcuts", ["keyboard", "shortcuts", "keys"]),
    ("troubleshooting.htm", "Troubleshooting", ["problems", "errors", "update"]),
]

KEY_NAMES = {"VK_DELETE": "Del", "VK_F4": "F4"}


def accelerators(rc):
    """(key text, command name) of the accelerator table, as the program reads it."""
    text = open(rc, encoding="utf-8", errors="replace").read()
    table = text[text.index("ACCELERATORS"):]
    table = table[table.index("BEGIN"):table.index("END")]
    keys = []
    for line in table.splitlines():
        m = re.match(r'\s*("(.)"|(VK_\w+)),\s*(\w+),\s*VIRTKEY(.*)', line)
        if not m:
            continue
        key = m.group(2) or KEY_NAMES.get(m.group(3), m.group(3))
        mods = m.group(5)
        prefix = ("Ctrl+" if "CONTROL" in mods else "") + ("Shift+" if "SHIFT" in mods else "") + \
                 ("Alt+" if "ALT" in mods else "")
        keys.append((prefix + key, m.group(4)))
    return keys


def menu_labels(rc):
    """Command name -> (menu path, label) from the main menu."""
    labels = {}
    path = []
    for line in open(rc, encoding="utf-8", errors="replace"):
        m = re.match(r'\s*POPUP\s+"([^"]*)"', line)
        if m:
            path.append(m.group(1).replace("&", ""))
            continue
        if re.match(r"\s*END\s*$", line) and path:
            path.pop()
            continue
        m = re.match(r'\s*MENUITEM\s+"([^"\\]*)(\\t[^"]*)?",\s*(\w+)', line)
        if m and path:
            labels[m.group(3)] = (" > ".join(path), m.group(1).replace("&", ""))
    return labels


def shortcuts_page(rc):
    labels = menu_labels(rc)
    rows = []
    for key, command in accelerators(rc):
        where, label = labels.get(command, ("", command))
        rows.append(f"<tr><td><kbd>{html.escape(key)}</kbd></td><td>{html.escape(where)} &gt; "
                    f"{html.escape(label)}</td></tr>")
    body = ("<p>Every key below works while the Picselle window is active. F1 opens this help, Alt and the "
            "underlined letter open a menu, and Win+C brings Picselle back from the notification area.</p>\n"
            "<table><tr><th>Key</th><th>Command</th></tr>\n" + "\n".join(rows) + "\n</table>")
    return ('<html><head><meta http-equiv="Content-Type" content="text/html; charset=utf-8">\n'
            '<title>Keyboard shortcuts</title><link rel="stylesheet" href="style.css"></head><body>\n'
            "<h1>Keyboard shortcuts</h1>\n" + body + "\n</body></html>\n")


def sitemap(items):
    lines = ["<html><body>", "<ul>"]
    for name, local in items:
        lines.append(f'<li><object type="text/sitemap"><param name="Name" value="{html.escape(name)}">'
                     f'<param name="Local" value="{local}"></object>')
    lines += ["</ul>", "</body></html>", ""]
    return "\n".join(lines)


def main(root, out):
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(os.path.join(root, "help")):
        shutil.copy(os.path.join(root, "help", name), os.path.join(out, name))
    with open(os.path.join(out, "shortcuts.htm"), "w", encoding="utf-8") as f:
        f.write(shortcuts_page(os.path.join(root, "res", "picselle.rc")))
    with open(os.path.join(out, "toc.hhc"), "w", encoding="utf-8") as f:
        f.write(sitemap([(title, page) for page, title, _ in PAGES]))
    with open(os.path.join(out, "index.hhk"), "w", encoding="utf-8") as f:
        f.write(sitemap(sorted(((word, page) for page, _, words in PAGES for word in words),
                               key=lambda item: item[0].lower())))
    pictures = sorted(name for name in os.listdir(os.path.join(root, "help")) if name.endswith(".png"))
    files = "\n".join([page for page, _, _ in PAGES] + ["style.css"] + pictures) + "\n"
    with open(os.path.join(out, "Picselle.hhp"), "w", encoding="utf-8") as f:
        f.write("[OPTIONS]\nCompiled file=Picselle.chm\nContents file=toc.hhc\nIndex file=index.hhk\n"
                "Default topic=index.htm\nTitle=Picselle Help\nLanguage=0x409 English (United States)\n\n"
                "[FILES]\n" + files)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    main(sys.argv[1], sys.argv[2])
