#!/usr/bin/env python3
"""The program as a screen reader reaches it, through AT-SPI (pyatspi): the
"Шаблоны" toolbar's drop-down menus open with their press action and their
items write their snippets; a script selected in the script collection loads
its preview as a click does; walking Qt's save dialog prints nothing on the
console. The program runs on a private X server and private D-Bus and AT-SPI
buses (desktop.py).

Exit code 0 when every check passed, 77 (skipped) when a program the test
needs is missing, 1 otherwise."""
import os
import sys
import time

sys.dont_write_bytecode = True   # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
from desktop import do, find, role, wait_for, walk  # noqa: E402

TITLE = "Velmora Pagewright 2006 - Untitled"
pyatspi = None


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def text_of(node):
    return node.queryText().getText(0, -1)


class Program:
    def __init__(self, desk):
        self.desk = desk

    def app(self):
        for a in pyatspi.Registry.getDesktop(0):
            if a is not None and a.name == "Pagewrite":
                return a
        return None

    def frame(self):
        return find(self.app(), lambda o: role(o) == "frame" and o.name == TITLE)

    def editor(self):
        return find(self.frame(), lambda o: o.name == "Редактор" and role(o) == "text")

    def key(self, *keys):
        self.desk.xdotool("key", "--clearmodifiers", *keys)


def check_template_menus_open(p):
    bar = find(p.frame(), lambda o: role(o) == "tool bar" and o.name == "Шаблоны")
    assert bar is not None, "no Шаблоны toolbar"
    buttons = [bar.getChildAtIndex(i) for i in range(bar.childCount)]
    buttons = [b for b in buttons if b is not None and "push button" in role(b)]
    assert len(buttons) == 8, "Шаблоны has %d buttons" % len(buttons)
    seen = []
    for b in buttons:
        assert b.childCount == 1, "%s shows no menu" % b.name
        menu = b.getChildAtIndex(0)
        assert not showing(menu), "%s: menu open before the press" % b.name
        do(b, "Press")
        assert wait_for(lambda: showing(menu)), "%s: the press opened no menu" % b.name
        items = [menu.getChildAtIndex(i).name for i in range(menu.childCount)]
        assert any(items), "%s: a menu without items" % b.name
        seen.append(items)
        p.key("Escape")
        assert wait_for(lambda: not showing(menu)), "%s: Escape left the menu open" % b.name
    assert len(set(tuple(i) for i in seen)) == len(seen), "two buttons open the same menu"


def check_template_item_writes_snippet(p):
    bar = find(p.frame(), lambda o: role(o) == "tool bar" and o.name == "Шаблоны")
    button = find(bar, lambda o: o.name == "Базовые теги" and "push button" in role(o))
    menu = button.getChildAtIndex(0)
    do(button, "Press")
    assert wait_for(lambda: showing(menu)), "no menu"
    item = find(menu, lambda o: o.name == "<body> </body>")
    assert item is not None, "no <body> item"
    do(item, "Press")
    assert wait_for(lambda: not showing(menu)), "the menu stays open after its item"
    assert wait_for(lambda: text_of(p.editor()) == "<body> </body>"), repr(text_of(p.editor()))


def script_text(program_dir, name):
    with open(os.path.join(program_dir, "scripts", name + ".jsl"), "rb") as f:
        data = f.read()
    if data.startswith(b"{\\rtf"):
        return None
    return data.decode("cp1251").replace("\r\n", "\n")


def check_script_selection_loads_preview(p, program_dir):
    opener = find(p.frame(), lambda o: role(o) == "menu item" and o.name == "Коллекция скриптов")
    do(opener, "Press")
    dialog = wait_for(lambda: find(p.app(), lambda o: role(o) == "dialog" and o.name == "Коллекция скриптов"
                                   and showing(o)))
    assert dialog is not None, "the script collection did not open"
    scripts = find(dialog, lambda o: o.name == "Скрипты")
    memo = find(dialog, lambda o: o.name == "Текст скрипта")
    with open(os.path.join(program_dir, "scripts", "scripts.dat"), "rb") as f:
        names = f.read().decode("cp1251").split("\r\n")[:-1]
    table = scripts.queryTable()
    assert table.nRows == len(names), "%d rows for %d scripts" % (table.nRows, len(names))
    plain = [i for i, n in enumerate(names) if script_text(program_dir, n) is not None]
    assert len(plain) >= 3, "too few plain-text scripts shipped"

    # By the table's row selection, then by an entry's own action.
    for row, how in ((plain[1], "row"), (plain[0], "row"), (plain[2], "entry")):
        if how == "row":
            assert table.addRowSelection(row), "row %d cannot be selected" % row
        else:
            do(scripts.getChildAtIndex(row), "Toggle")
        expected = script_text(program_dir, names[row]).rstrip("\n")
        shown = wait_for(lambda: text_of(memo).rstrip("\n") == expected and text_of(memo))
        assert shown, "%s (%s): the preview shows %r" % (names[row], how, text_of(memo)[:60])
        assert list(table.getSelectedRows()) == [row], table.getSelectedRows()

    do(find(dialog, lambda o: o.name == "Закрыть" and "push button" in role(o)), "Press")
    assert wait_for(lambda: not showing(dialog)), "Закрыть left the window open"


def check_save_dialog_is_quiet(p):
    # The editor holds text (the snippet check), so Save asks for a name; the
    # dialog opens in the (empty) home folder.
    window = p.desk.xdotool("search", "--onlyvisible", "--name", "^" + TITLE + "$").split("\n")[0]
    assert window, "no main window"
    p.desk.xdotool("windowfocus", "--sync", window)
    p.key("ctrl+s")
    dialog = wait_for(lambda: find(p.app(), lambda o: role(o) in ("dialog", "file chooser") and showing(o)
                                   and o.name != "Коллекция скриптов"))
    assert dialog is not None, "no save dialog"
    time.sleep(0.5)   # the folder is read in the background
    visited = 0
    for node in walk(dialog):
        visited += 1
        node.name
        role(node)
        node.getState()
    assert visited > 20, "only %d objects in the dialog" % visited
    p.key("Escape")
    assert wait_for(lambda: not showing(dialog)), "Escape left the dialog open"


def main():
    program_dir = os.environ.get("PW_PROGRAM_DIR", "")
    reason = desktop.skip_reason(program_dir)
    if reason:
        print("SKIP: " + reason)
        return desktop.SKIP

    global pyatspi
    desk = desktop.Desktop()
    passed = failed = 0
    try:
        desk.start()
        program = desk.copy_program(program_dir)
        desk.launch(program, ["1", "1"])
        import pyatspi as atspi
        pyatspi = atspi
        p = Program(desk)
        if not wait_for(p.frame, timeout=30):
            print("FAIL: the main window did not appear to AT-SPI")
            print(desk.console_text())
            return 1
        checks = [
            ("template menus open with their press action", lambda: check_template_menus_open(p)),
            ("a template item writes its snippet", lambda: check_template_item_writes_snippet(p)),
            ("a script selected loads its preview",
             lambda: check_script_selection_loads_preview(p, os.path.dirname(program))),
            ("the save dialog walked by a screen reader", lambda: check_save_dialog_is_quiet(p)),
        ]
        passed, failed = desktop.run_checks(checks)
        console = desk.console_text()
        if console.strip():
            print("FAIL: the program wrote on the console:\n" + console)
            failed += 1
        else:
            print("ok: nothing on the console")
            passed += 1
    finally:
        desk.close()
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
