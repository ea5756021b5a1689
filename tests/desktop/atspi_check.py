#!/usr/bin/python3
"""Hoardwin as a screen reader meets it, through AT-SPI: the main window's buttons and lists
found by name and role, "Create New Account" pressed through the action interface, a name
typed into the dialog's field through the editable-text interface, OK pressed, and the new
account read back from the account list. Prints one line per check; exits 1 on a failure."""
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
sys.exit(1 if failures else 0)
