#pragma once

#include "CString.h"
#include "PlatformCoreExport.h"

// The framework's exceptions, thrown and caught by value. They stay inside the library:
// its operations catch them and answer with a result.
class PLATFORMCORE_API CException
{
public:
    virtual ~CException() = default;
    virtual CString GetErrorMessage() const = 0;
};

class PLATFORMCORE_API CFileException : public CException
{
public:
    // notRegularFile: the name leads to a folder, a pipe, a device or a socket.
    enum Cause {
        none,
        genericException,
        fileNotFound,
        accessDenied,
        diskFull,
        endOfFile,
        notRegularFile
    };

    CFileException() = default;
    CFileException(Cause cause, int osError, CString fileName)
        : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName))
    {
    }
    CString GetErrorMessage() const override;
    // Why, in the system's words without the file's name ("No space left on device").
    CString GetReason() const;

    // The cause that an errno value stands for.
    static Cause CauseFromErrno(int osError);

    Cause m_cause = none;
    int m_lOsError = 0;
    CString m_strFileName;
};

class PLATFORMCORE_API CArchiveException : public CException
{
public:
    // endOfFile: a read ran past the end of the data. badIndex: a count or length that the
    // rest of the data cannot hold. badSchema: a string form that this archive never writes.
    enum Cause { none, genericException, endOfFile, badIndex, badSchema };

    explicit CArchiveException(Cause cause = none) : m_cause(cause) {}
    CString GetErrorMessage() const override;

    Cause m_cause;
};
