/*
 * Lays out the dialog for choosing a backup to restore.
 */
#include "DialogTemplate.h"
#include "ResourceIds.h"

// The Restore button keeps id 1 and the name okButton despite its label. It starts disabled, and
// the list is single-selection, so one backup at most can be chosen.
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
                 0, "backupList"},
                {ControlKind::DefPushButton, 1, "Restore", 189, 139, 50, 14, kStyleDisabled, 0,
                 "okButton"},
                {ControlKind::PushButton, 2, "Cancel", 243, 139, 50, 14, 0, 0, "cancelButton"},
            }};
}
