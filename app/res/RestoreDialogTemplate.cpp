#include "DialogTemplate.h"
#include "ResourceIds.h"

namespace
{

// A larger window: the list grows with it; the buttons keep to the bottom right corner.
constexpr ControlLayout kAcrossAndDown{0, 0, 100, 100};
constexpr ControlLayout kBottomRight{100, 100, 0, 0};

} // namespace

DialogTemplate RestoreDialogTemplate()
{
    return {IDD_RESTORE,
            "Restore from Backup",
            300,
            160,
            8,
            0,
            0,
            {
                {ControlKind::Text, -1, "Backups, newest first:", 7, 7, 200, 9},
                {ControlKind::ListBox, IDC_BACKUP_LIST, "", 7, 18, 286, 114, kStyleSingleSelection,
                 0, "backupList", kAcrossAndDown},
                {ControlKind::DefPushButton, 1, "Restore", 189, 139, 50, 14, kStyleDisabled, 0,
                 "okButton", kBottomRight},
                {ControlKind::PushButton, 2, "Cancel", 243, 139, 50, 14, 0, 0, "cancelButton",
                 kBottomRight},
            },
            true};
}
