#include "DialogTemplate.h"
#include "ResourceIds.h"

// The name of a new account or character; caption and prompt are set when it opens.
DialogTemplate NameDialogTemplate()
{
    // OK has id 1 and starts disabled, so it has to be enabled before a name can be accepted;
    // Cancel, id 2, works from the start.
    return {
        IDD_NAME,
        "<caption>",
        169,
        94,
        8,
        0,
        0,
        {
            {ControlKind::Text, IDC_NAME_PROMPT, "<prompt>", 20, 18, 76, 8, 0, 0, "namePrompt"},
            {ControlKind::Edit, IDC_NAME_EDIT, "", 21, 32, 124, 12, 0, 0, "nameField"},
            {ControlKind::DefPushButton, 1, "OK", 29, 57, 50, 14, kStyleDisabled, 0, "okButton"},
            {ControlKind::PushButton, 2, "Cancel", 87, 57, 50, 14, 0, 0, "cancelButton"},
        }};
}

DialogTemplate ItemDetailsDialogTemplate()
{
    // Labels that nothing addresses take id -1 and leave style and name at their defaults. The
    // buttons end at 154 + 50 = 204, which leaves a margin of 7 in the width of 211.
    return {
        IDD_ITEM_DETAILS,
        "Item Details",
        211,
        130,
        8,
        0,
        0,
        {
            {ControlKind::Edit, IDC_ITEM_NAME, "", 7, 18, 137, 13, 0, 0, "itemNameField"},
            {ControlKind::Edit, IDC_ITEM_DESC, "", 7, 49, 137, 75, kStyleMultiLine, 0,
             "itemDescriptionField"},
            {ControlKind::DefPushButton, 1, "OK", 154, 17, 50, 14, kStyleDisabled, 0, "okButton"},
            {ControlKind::PushButton, 2, "Cancel", 154, 42, 50, 14, 0, 0, "cancelButton"},
            {ControlKind::Text, -1, "Item Name:", 7, 7, 74, 8},
            {ControlKind::Text, -1, "Item Description:", 7, 37, 74, 8},
        }};
}

namespace
{

// A larger Transfer: the two lists share the growth across and take it all down; OK and
// Cancel keep to the right edge, the paths grow across.
constexpr ControlLayout kLeftHalf{0, 0, 50, 100};
constexpr ControlLayout kRightHalf{50, 0, 50, 100};
constexpr ControlLayout kLeftHeading{0, 0, 50, 0};
constexpr ControlLayout kRightHeading{50, 0, 50, 0};
constexpr ControlLayout kAcross{0, 0, 100, 0};
constexpr ControlLayout kRightEdge{100, 0, 0, 0};

} // namespace

DialogTemplate TransferDialogTemplate()
{
    return {
        IDD_TRANSFER,
        "Transfer Items",
        185,
        138,
        8,
        0,
        0,
        {
            {ControlKind::ListBox, IDC_TO_ACCOUNTS, "", 7, 54, 85, 77, kStyleSingleSelection, 0,
             "toAccountList", kLeftHalf},
            {ControlKind::ListBox, IDC_TO_CHARS, "", 93, 54, 85, 77, kStyleSingleSelection, 0,
             "toCharacterList", kRightHalf},
            {ControlKind::DefPushButton, 1, "OK", 137, 7, 41, 13, kStyleDisabled, 0, "okButton",
             kRightEdge},
            {ControlKind::PushButton, 2, "Cancel", 137, 24, 41, 13, 0, 0, "cancelButton",
             kRightEdge},
            {ControlKind::Text, IDC_FROM_PATH, "<from>", 27, 9, 102, 8, 0, 0, "fromPath", kAcross},
            {ControlKind::Text, IDC_TO_PATH, "<to>", 27, 26, 102, 8, 0, 0, "toPath", kAcross},
            {ControlKind::Text, -1, "From:", 7, 9, 19, 8},
            {ControlKind::Text, -1, "To:", 9, 26, 14, 8},
            {ControlKind::Text, -1, " Accounts:", 7, 41, 85, 11, kStyleSunken, 0, "", kLeftHeading},
            {ControlKind::Text, -1, " Characters:", 93, 41, 85, 11, kStyleSunken, 0, "",
             kRightHeading},
        },
        true};
}
