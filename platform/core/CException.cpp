/*
 * Turns a stored cause and errno value into message text: the file exception puts its file name
 * before the reason, the archive exception answers from its cause alone.
 */
#include "CException.h"

#include <cerrno>
#include <cstring>

CString CFileException::GetErrorMessage() const
{
    return m_strFileName + ": " + GetReason();
}

CString CFileException::GetReason() const
{
    if (m_cause == notRegularFile)
        return "not a regular file";
    // Without a system error number (0) there is nothing for strerror to describe, so the
    // end-of-file wording is used.
    return m_lOsError ? std::strerror(m_lOsError) : "unexpected end of file";
}

CFileException::Cause CFileException::CauseFromErrno(int osError)
{
    switch (osError) {
    case ENOENT:
        return fileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return accessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    default:
        return genericException;
    }
}

CString CArchiveException::GetErrorMessage() const
{
    switch (m_cause) {
    case endOfFile:
        return "unexpected end of file";
    case badIndex:
        return "a count or length runs past the end of the data";
    case badSchema:
        return "unsupported string form";
    default:
        return "archive error";
    }
}
