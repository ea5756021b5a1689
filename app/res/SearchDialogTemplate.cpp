#include "DialogTemplate.h"
#include "ResourceIds.h"

namespace
{

// A larger window: the field, the status and the hits grow across, the hits down; Search and
// Cancel keep to the right edge, the hit's buttons to the bottom.
constexpr ControlLayout kAcross{0, 0, 100, 0};
constexpr ControlLayout kAcrossAndDown{0, 0, 100, 100};
constexpr ControlLayout kRightEdge{100, 0, 0, 0};
constexpr ControlLayout kBottomEdge{0, 100, 0, 0};

} // namespace

DialogTemplate SearchDialogTemplate()
{
    return {
        IDD_SEARCH,
        "Search Item",
        243,
        183,
        8,
        0,
        0,
        {
            {ControlKind::Edit, IDC_SEARCH_KEYWORD, "", 40, 7, 138, 12, 0, 0, "keywordField",
             kAcross},
            {ControlKind::DefPushButton, IDC_SEARCH_RUN, "Search", 186, 7, 50, 14, 0, 0,
             "searchButton", kRightEdge},
            {ControlKind::ListBox, IDC_SEARCH_RESULTS, "", 7, 62, 229, 91, kStyleSingleSelection, 0,
             "hitList", kAcrossAndDown},
            {ControlKind::PushButton, 2, "Cancel", 186, 26, 50, 14, 0, 0, "cancelButton",
             kRightEdge},
            {ControlKind::PushButton, IDC_HIT_SELECT, "Select", 15, 162, 50, 14, kStyleDisabled, 0,
             "selectHitButton", kBottomEdge},
            {ControlKind::PushButton, IDC_HIT_VIEW_EDIT, "View/Edit", 69, 162, 50, 14,
             kStyleDisabled, 0, "viewEditHitButton", kBottomEdge},
            {ControlKind::PushButton, IDC_HIT_DELETE, "Delete", 123, 162, 50, 14, kStyleDisabled, 0,
             "deleteHitButton", kBottomEdge},
            {ControlKind::PushButton, IDC_HIT_TRANSFER, "Transfer To...", 177, 162, 50, 14,
             kStyleDisabled, 0, "transferHitButton", kBottomEdge},
            {ControlKind::CheckBox, IDC_SEARCH_IN_DESC, "Search item description.", 77, 26, 89, 10,
             0, 0, "searchInDescriptionsBox"},
            {ControlKind::Text, IDC_SEARCH_STATUS, "<status>", 47, 37, 134, 9, 0, 0, "searchStatus",
             kAcross},
            {ControlKind::Text, -1, "Keyword:", 7, 10, 31, 9},
            {ControlKind::Text, -1, "Searching:", 7, 37, 35, 9},
            {ControlKind::Text, IDC_SEARCH_HEADER, " Account             Character           Item",
             7, 50, 229, 11, kStyleSunken, 0, "hitListHeading", kAcross},
            {ControlKind::CheckBox, IDC_SEARCH_MATCH_CASE, "Match case", 13, 26, 56, 8, 0, 0,
             "matchCaseBox"},
        },
        true};
}
