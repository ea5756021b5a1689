#pragma once

#include "AfxTypes.h"
#include "CException.h"
#include "CString.h"
#include "PlatformCoreExport.h"

#include <cstdint>

// A file opened by name through the operating system. Read, Write, Flush and Close report
// failures by throwing CFileException; Open answers TRUE or FALSE and, when asked, says why.
// Open takes regular files only: a pipe or a device under the file's name is refused at
// once instead of making the open or the first read wait for another process.
// The operations are virtual so that a test can stand in a device that fails on purpose.
class PLATFORMCORE_API CFile
{
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        modeCreate = 0x1000,     // create when missing; empties an existing file
        modeNoTruncate = 0x2000, // with modeCreate: keep an existing file's contents
        modeCreateNew = 0x4000,  // create, and fail when the name exists in any form
    };

    CFile() = default;
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    virtual BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr);
    // Takes over a descriptor opened elsewhere (for instance by mkstemp).
    void Attach(int descriptor, const CString& fileName);

    // Bytes read; 0 at the end of the file.
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    // Puts everything written so far on the disk.
    virtual void Flush();
    // For a file written from its start and flushed at the end: the system is asked to
    // start putting each few mebibytes on the disk as soon as they are written, so that
    // the flush waits only for the last of them instead of the whole file.
    void WriteBehind() { m_writeBehind = true; }
    virtual void Close();
    // Closes without reporting anything.
    virtual void Abort();

    virtual std::uint64_t GetLength() const;
    virtual std::uint64_t GetPosition() const;

    BOOL IsOpen() const { return m_hFile >= 0 ? TRUE : FALSE; }
    int Handle() const { return m_hFile; }
    const CString& GetFilePath() const { return m_strFileName; }

protected:
    [[noreturn]] void ThrowOsError(int osError) const;

private:
    void StartWriteBack(UINT written);

    int m_hFile = -1;
    CString m_strFileName;
    bool m_writeBehind = false;
    std::uint64_t m_written = 0;     // bytes written since opened
    std::uint64_t m_writtenBack = 0; // of those, the ones the disk was asked to take
};
