#!/usr/bin/env python3
"""The real program on an X desktop as other Linux programs see it: each
window's title, as the window manager reads it, is exactly its caption (no
application name appended); the error box's is the application title, and
the save dialog and the question box (modal, opened by keys) read theirs; a
snippet is on the clipboard as "HTML Format", as text/html and as text
(read back with xclip); the middle button pastes the primary selection at
the pointer, and the editor's selection becomes the primary selection; "+N"
before a page puts the caret on its line N. The program runs on a private X
server and private D-Bus and AT-SPI buses (desktop.py); AT-SPI presses its
menu items.

Exit code 0 when every check passed, 77 (skipped) when a program the test
needs is missing, 1 otherwise."""
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True   # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
from desktop import do, find, role, wait_for  # noqa: E402

APP = "Velmora Pagewright 2006"
TITLE = APP + " - index.htm"
pyatspi = None


class Program:
    def __init__(self, desk, process):
        self.desk = desk
        self.process = process

    def app(self):
        for a in pyatspi.Registry.getDesktop(0):
            if a is not None and a.name == "Pagewrite" and a.get_process_id() == self.process.pid:
                return a
        return None

    def frame(self, title):
        return find(self.app(), lambda o: role(o) == "frame" and o.name == title)

    def editor(self, title):
        return find(self.frame(title), lambda o: o.name == "Редактор" and role(o) == "text")

    def menu_item(self, title, caption):
        return find(self.frame(title), lambda o: role(o) == "menu item" and o.name == caption)

    def windows(self):
        """The program's visible top-level windows: id -> title as X has it."""
        ids = self.desk.xdotool("search", "--onlyvisible", "--pid", str(self.process.pid)).split()
        return {i: self.desk.xdotool("getwindowname", i) for i in ids}

    def window(self, title):
        return next((i for i, t in self.windows().items() if t == title), None)

    def key(self, window, *keys):
        # Without a window manager the window is raised and given the focus here.
        self.desk.xdotool("windowraise", window)
        self.desk.xdotool("windowfocus", "--sync", window)
        self.desk.xdotool("key", "--clearmodifiers", *keys)


def xclip(desk, *args, data=None):
    r = subprocess.run(["xclip"] + list(args), env=desk.env, input=data, stdout=subprocess.PIPE,
                       stderr=subprocess.DEVNULL, timeout=20)
    return r.stdout


def put_primary(desk, text):
    # xclip keeps serving the selection in the background until another
    # program takes it or the X server ends.
    subprocess.run(["xclip", "-selection", "primary", "-i"], env=desk.env, input=text.encode(),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=20)


WINDOWS = [
    # menu item, the window's caption
    ("Мастер изображений", "Мастер изображений"),
    ("Мастер линий", "Мастер линий"),
    ("Мастер списков", "Мастер списков"),
    ("Мастер таблиц", "Мастер таблиц"),
    ("Коллекция скриптов", "Коллекция скриптов"),
    ("Опции", "Опции"),
    ("To-Do лист", "To-Do лист"),
    ("Утилиты", "Утилиты"),
    ("О программе", "О Pagewright"),
]


def check_every_window_reads_its_caption(p):
    main = p.window(TITLE)
    assert main, "main window titled %r; windows: %r" % (TITLE, p.windows())
    for caption, title in WINDOWS:
        item = p.menu_item(TITLE, caption)
        assert item is not None, "no menu item %r" % caption
        do(item, "Press")
        assert wait_for(lambda: p.window(title)), "%s: no window titled exactly %r; windows: %r" % (
            caption, title, p.windows())
    titles = sorted(p.windows().values())
    for t in titles:
        assert APP not in t or t == TITLE, "a title with the application's name: %r" % t
    assert sorted([t for _, t in WINDOWS] + [TITLE]) == titles, titles


def check_snippet_on_the_clipboard(p):
    bar = find(p.frame(TITLE), lambda o: role(o) == "tool bar" and o.name == "Шаблоны")
    button = find(bar, lambda o: o.name == "Базовые теги" and "push button" in role(o))
    menu = button.getChildAtIndex(0)
    do(button, "Press")
    assert wait_for(lambda: menu.getState().contains(pyatspi.STATE_SHOWING)), "no menu"
    do(find(menu, lambda o: o.name == "<body> </body>"), "Press")
    targets = wait_for(lambda: xclip(p.desk, "-o", "-selection", "clipboard", "-t", "TARGETS").decode().splitlines())
    for t in ("HTML Format", "text/html", "UTF8_STRING"):
        assert t in targets, "%s not offered: %r" % (t, targets)
    html = xclip(p.desk, "-o", "-selection", "clipboard", "-t", "text/html")
    assert html == b"<body> </body>", repr(html)
    fragment = xclip(p.desk, "-o", "-selection", "clipboard", "-t", "HTML Format")
    assert fragment.startswith(b"Version:0.9\r\n") and fragment.endswith(b"<body> </body>\r\n"), repr(fragment)
    text = xclip(p.desk, "-o", "-selection", "clipboard")
    assert text == b"<body> </body>", repr(text)


def editor_text(p):
    return p.editor(TITLE).queryText().getText(0, -1)


def check_middle_button_and_primary_selection(p):
    window = p.window(TITLE)
    p.key(window, "ctrl+End")
    before = editor_text(p)
    put_primary(p.desk, "PRIMARY")
    # At the pointer, not at the caret: the start of the first line.
    ext = p.editor(TITLE).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    text = p.editor(TITLE).queryText()
    first = text.getCharacterExtents(0, pyatspi.DESKTOP_COORDS)
    assert first[2] > 0, "no place for the first character: %r" % (first,)
    x, y = first[0] + 1, first[1] + first[3] // 2
    assert ext.x <= x < ext.x + ext.width and ext.y <= y < ext.y + ext.height, (x, y, ext)
    p.desk.xdotool("mousemove", "--sync", str(x), str(y))
    p.desk.xdotool("click", "2")
    assert wait_for(lambda: editor_text(p) == "PRIMARY" + before), repr(editor_text(p)[:60])

    # Selecting in the editor puts the selection there.
    p.key(window, "ctrl+Home", "shift+End")
    first_line = editor_text(p).split("\n")[0].rstrip("\r")
    got = wait_for(lambda: xclip(p.desk, "-o", "-selection", "primary").decode() == first_line and first_line)
    assert got, "primary holds %r, not %r" % (xclip(p.desk, "-o", "-selection", "primary"), first_line)


def check_error_and_question_boxes(desk, program):
    # A page that cannot be read: the error box's caption is the
    # application title, exactly.
    missing = os.path.join(desk.env["HOME"], "missing.htm")
    other = Program(desk, desk.launch(program, [missing, "1"]))
    try:
        box = wait_for(lambda: other.window(APP), timeout=30)
        assert box, "no error box titled %r: %r" % (APP, other.windows())
        other.key(box, "Return")
        untitled = APP + " - Untitled"
        main = wait_for(lambda: other.window(APP) or other.window(untitled))
        assert main, other.windows()
        # The save dialog, and the question over an existing file.
        other.key(main, "x", "ctrl+s")
        dialog = wait_for(lambda: other.window("Сохранить HTML-документ"))
        assert dialog, "no save dialog: %r" % other.windows()
        time.sleep(0.5)
        desk.xdotool("type", "--delay", "20", os.path.join(desk.env["HOME"], "index.htm"))
        desk.xdotool("key", "Return")
        assert wait_for(lambda: other.window("Сохранение файла")), "no question: %r" % other.windows()
        for t in other.windows().values():
            assert " — " not in t, "a title with something appended: %r" % t
    finally:
        other.process.kill()
        other.process.wait(10)


def check_line_before_the_page(desk, program, page):
    # "+3" before the page: the caret at the start of its third line.
    other = Program(desk, desk.launch(program, ["+3", page, "1"]))
    try:
        editor = wait_for(lambda: other.editor(TITLE), timeout=30)
        assert editor, "no editor: %r" % other.windows()
        text = editor.queryText()
        whole = text.getText(0, -1)
        third = len(whole.split("\n")[0]) + 1 + len(whole.split("\n")[1]) + 1
        assert wait_for(lambda: text.caretOffset == third), "caret at %d, not %d" % (text.caretOffset, third)
    finally:
        other.process.kill()
        other.process.wait(10)


def main():
    program_dir = os.environ.get("PW_PROGRAM_DIR", "")
    reason = desktop.skip_reason(program_dir, ("xclip",))
    if reason:
        print("SKIP: " + reason)
        return desktop.SKIP

    global pyatspi
    desk = desktop.Desktop()
    passed = failed = 0
    try:
        desk.start()
        program = desk.copy_program(program_dir)
        page = os.path.join(desk.env["HOME"], "index.htm")
        with open(page, "wb") as f:
            f.write(b"<html>\r\n<body>\r\n</body>\r\n</html>\r\n")
        import pyatspi as atspi
        pyatspi = atspi
        p = Program(desk, desk.launch(program, [page, "1"]))
        if not wait_for(lambda: p.frame(TITLE), timeout=30):
            print("FAIL: the main window did not appear to AT-SPI")
            print(desk.console_text())
            return 1
        checks = [
            ("every window's title bar reads its caption", lambda: check_every_window_reads_its_caption(p)),
            ("a snippet is offered as HTML Format, text/html and text", lambda: check_snippet_on_the_clipboard(p)),
            ("the middle button and the primary selection", lambda: check_middle_button_and_primary_selection(p)),
            ("the error box and the question box", lambda: check_error_and_question_boxes(desk, program)),
            ("+N puts the caret on line N", lambda: check_line_before_the_page(desk, program, page)),
        ]
        passed, failed = desktop.run_checks(checks)
    finally:
        desk.close()
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
