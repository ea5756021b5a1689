#!/usr/bin/python3
"""Hoardwin as a screen reader meets it, through AT-SPI: the main window's buttons and lists
found by name and role, "Create New Account" pressed through the action interface, a name
typed into the dialog's field through the editable-text interface, OK pressed, and the new
account read back from the account list. Then a character and an item made the same way,
the search dialog's hits read as "account, character, item" with no line of dashes among
them, Transfer's paths read with their labels, and All Items met as a frame with its title
and every button named. Prints one line per check; exits 1 on a failure."""
import subprocess
import sys
import time

import pyatspi

NAME = sys.argv[1] if len(sys.argv) > 1 else "Zed"
failures = 0


def check(what, ok):
    global failures
    print(("ok: " if ok else "FAIL: ") + what)
    if not ok:
        failures += 1
    return ok


def eventually(find, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        try:
            found = find()
        except Exception:  # a window that goes while it is read
            found = None
        if found:
            return found
        time.sleep(0.2)
    return None


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def descendants(node, depth=0):
    if node is None or depth > 8:
        return
    yield node
    for child in children(node):
        yield from descendants(child, depth + 1)


def named(root, role, name):
    for node in descendants(root):
        if node.getRole() == role and (node.name or "").strip() == name:
            return node
    return None


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Hoardwin":
            return app
    return None


app = eventually(application)
if not check("Hoardwin is on the accessibility bus", app is not None):
    sys.exit(1)
main = eventually(lambda: named(app, pyatspi.ROLE_DIALOG, "Hoardwell 3.0")
                  or named(app, pyatspi.ROLE_DIALOG, "Hoardwell 3.0 *"))
check("the main window is found", main is not None)
for button in ["Save Data", "Search Item", "Create New Account", "Delete Account(s)",
               "Create New Character", "Delete Character(s)", "Add Item", "Remove Item(s)",
               "View/Edit Item Details", "Transfer Item(s) To Another Character",
               "About Hoardwell", "Exit Hoardwell"]:
    check(f'a push button named "{button}"', named(main, pyatspi.ROLE_PUSH_BUTTON, button) is not None)
accounts = named(main, pyatspi.ROLE_LIST, "Accounts:")
check('the list "Accounts:"', accounts is not None)
check('the list "Characters:"', named(main, pyatspi.ROLE_LIST, "Characters:") is not None)
check('the list "Item List:"', named(main, pyatspi.ROLE_LIST, "Item List:") is not None)

new_account = named(main, pyatspi.ROLE_PUSH_BUTTON, "Create New Account")
if new_account is not None:
    action = new_account.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    check("it can be pressed (%s)" % ", ".join(names), "Press" in names or "press" in names)
    action.doAction(names.index("Press") if "Press" in names else names.index("press"))
    dialog = eventually(lambda: named(app, pyatspi.ROLE_DIALOG, "Create New Account"))
    if check("pressing it opens Create New Account", dialog is not None):
        field = named(dialog, pyatspi.ROLE_TEXT, "Enter Account Name:")
        if check('its field is named "Enter Account Name:"', field is not None):
            field.queryEditableText().setTextContents(NAME)
            ok = eventually(lambda: named(dialog, pyatspi.ROLE_PUSH_BUTTON, "OK"))
            if check("its OK button", ok is not None):
                ok.queryAction().doAction(0)
        shown = eventually(lambda: accounts is not None and any(
            (row.name or "").strip() == NAME for row in descendants(accounts)))
        check(f'the account list reads "{NAME}" back', bool(shown))


def press(root, name):
    """Presses the button once it is there and enabled."""
    button = eventually(lambda: next(
        (node for node in descendants(root) if node.getRole() == pyatspi.ROLE_PUSH_BUTTON
         and (node.name or "").strip() == name
         and node.getState().contains(pyatspi.STATE_ENABLED)), None))
    if check(f'a push button "{name}", enabled', button is not None):
        button.queryAction().doAction(0)


def fill_dialog(caption, fields):
    """Types each field's text into the dialog of that caption and presses OK."""
    dialog = eventually(lambda: named(app, pyatspi.ROLE_DIALOG, caption))
    if not check(f'"{caption}" opens', dialog is not None):
        return
    for label, text in fields:
        field = named(dialog, pyatspi.ROLE_TEXT, label)
        if check(f'its field "{label}"', field is not None):
            field.queryEditableText().setTextContents(text)
    press(dialog, "OK")
    eventually(lambda: named(app, pyatspi.ROLE_DIALOG, caption) is None)


def click(node):
    """A real click at the centre of what the reader shows."""
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", "--sync", str(box.x + box.width // 2),
                    str(box.y + box.height // 2), "click", "1"], check=False)


def labels(root):
    return [(node.name or "") for node in descendants(root) if node.getRole() == pyatspi.ROLE_LABEL]


if main is not None:
    for button in ["Save Data", "Create New Account", "Exit Hoardwell"]:
        node = named(main, pyatspi.ROLE_PUSH_BUTTON, button)
        check(f'"{button}" has no description that repeats its name',
              node is not None and (node.description or "") != button)

    def choose_row(list_name, row_name):
        rows = named(main, pyatspi.ROLE_LIST, list_name)
        row = eventually(lambda: rows is not None and next(
            (r for r in children(rows) if (r.name or "").strip() == row_name), None))
        if check(f'the row "{row_name}" of "{list_name}"', bool(row)):
            click(row)
            check(f"a click chooses it", bool(eventually(
                lambda: row.getState().contains(pyatspi.STATE_SELECTED))))

    choose_row("Accounts:", NAME)
    press(main, "Create New Character")
    fill_dialog("Create New Character", [("Enter Character Name:", "Ann")])
    choose_row("Characters:", "Ann")
    press(main, "Add Item")
    fill_dialog("Item Details", [("Item Name:", "Sword"), ("Item Description:", "sharp")])

    press(main, "Search Item")
    search = eventually(lambda: named(app, pyatspi.ROLE_DIALOG, "Search Item"))
    if check("the search dialog opens", search is not None):
        keyword = named(search, pyatspi.ROLE_TEXT, "Keyword:")
        if check('its field "Keyword:"', keyword is not None):
            keyword.queryEditableText().setTextContents("Sword")
        press(search, "Search")
        hits = eventually(lambda: next((node for node in descendants(search)
                                        if node.getRole() == pyatspi.ROLE_LIST
                                        and node.childCount >= 2), None))
        rows = [(row.name or "") for row in children(hits)] if hits is not None else []
        check(f'the hits read as "{NAME}, Ann, Sword" and the summary ({rows})',
              rows == [f"{NAME}, Ann, Sword", 'Found 1 items match keyword "Sword"'])
        check("no row of dashes", not any(row.startswith("---") for row in rows))
        if hits is not None and hits.childCount >= 1:
            click(hits.getChildAtIndex(0))
            press(search, "Transfer To...")
            transfer = eventually(lambda: named(app, pyatspi.ROLE_DIALOG, "Transfer Items"))
            if check("Transfer opens for the hit", transfer is not None):
                read = eventually(lambda: labels(transfer))
                check(f'its paths read with their labels ({read})',
                      f"From: {NAME}\\Ann" in read and "To:" in [r.strip() for r in read])
                press(transfer, "Cancel")
                eventually(lambda: named(app, pyatspi.ROLE_DIALOG, "Transfer Items") is None)
        search = eventually(lambda: named(app, pyatspi.ROLE_DIALOG, "Search Item"))
        if search is not None:
            press(search, "Cancel")

    # Items -> All Items… through the menu's own action: no key is typed for it.
    entry = eventually(lambda: next(
        (node for node in descendants(main) if node.getRole() == pyatspi.ROLE_MENU_ITEM
         and (node.name or "").startswith("All Items")), None))
    if check('the menu entry "All Items…"', entry is not None):
        action = entry.queryAction()
        names = [action.getName(i).lower() for i in range(action.nActions)]
        check(f"it can be pressed ({', '.join(names)})", "press" in names)
        if "press" in names:
            action.doAction(names.index("press"))
    browse = eventually(lambda: named(app, pyatspi.ROLE_FRAME, "All Items"))
    if check('All Items is a frame named "All Items"', browse is not None):
        field = named(browse, pyatspi.ROLE_TEXT, "Filter")
        if check('its field "Filter"', field is not None):
            field.queryEditableText().setTextContents("Sw")
        clear = eventually(lambda: named(browse, pyatspi.ROLE_PUSH_BUTTON, "Clear Filter"))
        check('the filter\'s clear button is named "Clear Filter"', clear is not None)
        unnamed = [node.getRoleName() for node in descendants(browse)
                   if node.getRole() in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX)
                   and node.getState().contains(pyatspi.STATE_SHOWING)
                   and not (node.name or "").strip()]
        check(f"every button shown there has a name ({unnamed or 'none without'})", not unnamed)
sys.exit(1 if failures else 0)
