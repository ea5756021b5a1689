#pragma once

#include "CString.h"
#include "VantryDefExport.h"

#include <cstdint>

// What tells one version of a file from another without reading it: the file itself (its
// device and number, which a replacing save changes), its size and its modification time.
struct VANTRYDEF_API FileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    // The file at path, links followed; exists is false when there is none.
    static FileStamp Of(const CString& path);

    bool operator==(const FileStamp& other) const;
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};
