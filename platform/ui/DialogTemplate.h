#pragma once

#include "AfxTypes.h"

#include <string>
#include <vector>

// A dialog as data: its caption, size and controls in dialog units, the way the resource
// files describe it. A dialog unit is a quarter of the dialog font's average character
// width across and an eighth of its height down.

enum class ControlKind { ListBox, PushButton, DefPushButton, Frame, Text, Icon, Edit, CheckBox };

// Styles that change how a control is made.
enum : UINT {
    kStyleSunken = 0x0001,     // sunken edge (headings)
    kStyleIconButton = 0x0002, // the button shows an icon, never its text
    kStyleNoPrefix = 0x0004,   // '&' is shown, not taken as a mnemonic
    kStyleMultiLine = 0x0008,  // edit: several lines, Enter makes a new line
    kStyleReadOnly = 0x0010,
    kStyleDisabled = 0x0020,        // created disabled
    kStyleNoSelection = 0x0040,     // list: no rows can be selected
    kStyleSingleSelection = 0x0080, // list: one row at a time (else extended selection)
};

// How a control follows a window the user makes larger, in percent of the growth across and
// down: its place moves by moveX, moveY and its size grows by sizeX, sizeY (0: it stays as
// the template puts it). Two controls side by side share the growth, 50 and 50.
struct ControlLayout {
    int moveX = 0, moveY = 0, sizeX = 0, sizeY = 0;
};

struct ControlTemplate {
    ControlKind kind;
    int id; // -1 for controls nothing refers to
    std::string text;
    int x, y, cx, cy;
    UINT styles = 0;
    int iconId = 0; // for ControlKind::Icon
    // The control's object name, by which tests and accessibility tools find it;
    // "control<id>" when none is given.
    std::string name = {};
    ControlLayout layout = {};
};

// The control, following the window's growth that way.
inline ControlTemplate Following(ControlTemplate control, ControlLayout layout)
{
    control.layout = layout;
    return control;
}

// Frames, headings and pictures only decorate the controls around them.
inline bool IsDecoration(const ControlTemplate& control)
{
    return control.kind == ControlKind::Frame || control.kind == ControlKind::Text ||
           control.kind == ControlKind::Icon;
}

struct DialogTemplate {
    int id;
    std::string caption;
    int cx, cy;
    int fontPoints;
    int menuId; // 0: no menu bar
    int iconId; // the window's icon; 0: none
    std::vector<ControlTemplate> controls;
    // The user may make the window larger than its size, never smaller; its controls follow
    // by their layouts. Otherwise the window keeps its size.
    bool resizable = false;
};

// A menu as data: popups holding entries; an entry with command 0 is a separator.
struct MenuEntry {
    std::string text;
    UINT command;
};
struct MenuPopup {
    std::string caption;
    std::vector<MenuEntry> entries;
};
struct MenuTemplate {
    int id;
    std::vector<MenuPopup> popups;
};

// Keys that give commands while the window is the active one, written as Qt writes key
// sequences ("Ctrl+S", "Ins", "Del", "F1").
struct AcceleratorEntry {
    std::string keys;
    UINT command;
};
struct AcceleratorTemplate {
    int id;
    std::vector<AcceleratorEntry> entries;
};

// The program registers its resources once at start; the window layer looks them up by number.
void RegisterDialogTemplate(const DialogTemplate& dialog);
void RegisterMenuTemplate(const MenuTemplate& menu);
void RegisterAcceleratorTemplate(const AcceleratorTemplate& table);
const DialogTemplate& FindDialogTemplate(int id);
const AcceleratorTemplate& FindAcceleratorTemplate(int id);
const MenuTemplate& FindMenuTemplate(int id);
