#pragma once

#include "CException.h"
#include "CFile.h"
#include "CString.h"
#include "VantryDefExport.h"

// The new contents of a file, written beside it and put in its place only when complete:
// a failure at any point leaves the previous file byte for byte and removes the new one.
// Where the system allows, the new file has no name at all until it is complete, so a
// process killed while writing leaves nothing behind; it gets a name ("<file>.saving-"
// and six random characters) only for the moment before it replaces the file, or for the
// whole save where unnamed files cannot be named (no /proc). A writer holds a lock on its
// new file for as long as it lives, and a save removes only such names that no live writer
// locks, so savers in other processes never take each other's files. Not installed: the
// library and the programs built with it write files through it.
class VANTRYDEF_API ReplacementFile
{
public:
    explicit ReplacementFile(CString path);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Creates the new file. FALSE, and why in *error, when the target cannot be written or
    // the folder takes no new file.
    BOOL Open(CFileException* error);
    CFile& File() { return m_file; }
    // The file that a save to path replaces: links followed to their end.
    static CString TargetOf(const CString& path);
    // Puts the new file's contents on the disk, then in place of the target, then the
    // folder entry on the disk. Throws CFileException.
    void Commit();

private:
    BOOL OpenUnnamed(const CString& folder);
    BOOL OpenNamed(CFileException* error);
    void NameUnnamedFile();
    void RemoveLeftovers(const CString& folder) const;
    [[noreturn]] void ThrowFor(int osError) const;

    CString m_target;        // the file to replace: links followed to their end
    CString m_folder;        // the folder that holds it
    CString m_temporary;     // the new file's name, once it has one
    bool m_bUnnamed = false; // the new file has no name until Commit gives it one
    CFile m_file;
    bool m_bCommitted = false;
};
