// The data file: a fixed header string, the count of accounts in use, then one account
// record for every slot of the table, used slots first. Vacant slots are written as
// empty accounts (five zero bytes).

#include "VantryArray.h"

#include "Backups.h"
#include "CArchive.h"
#include "CFile.h"
#include "DataFileShared.h"
#include "MessageBox.h"
#include "NamedHolder.h"
#include "ReplacementFile.h"
#include "SlotArrayImpl.h"
#include "TextBlocks.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <unistd.h>

namespace
{

const char kOutOfMemory[] = "Out of Memory";

// Thrown inside loading for contents that this library never writes, once the table holds
// what the file's other readers would read of them.
struct NotWrittenHere {
};

} // namespace

namespace datafile
{

const char kCannotWrite[] = "Cannot write file ";

bool OnlyVacantRecordsLeft(CArchive& ar)
{
    if (ar.GetBytesLeft() % kVacantRecordBytes != 0)
        return false;
    unsigned char chunk[kVacantRecordBytes * 256];
    while (const std::uint64_t left = ar.GetBytesLeft()) {
        const UINT count = left < sizeof chunk ? static_cast<UINT>(left) : sizeof chunk;
        ar.Read(chunk, count);
        for (UINT i = 0; i < count; ++i) {
            if (chunk[i] != 0)
                return false;
        }
    }
    return true;
}

CString HeaderText()
{
    const CString fifty(std::string(50, ' '));
    CString header = "     IMPORTANT: Do not modify any contents of ";
    header += "this file, or user data can be permanently corrupted.";
    header += fifty;
    header += fifty;
    header += fifty;
    return header;
}

std::uint64_t CountOffset()
{
    const UINT length = static_cast<UINT>(HeaderText().GetLength());
    return CArchive::StringPrefixBytes(length) + length;
}

// Large data files are written a mebibyte at a time: a file of two million items then
// takes a few hundred system calls instead of tens of thousands. A small file gets a
// buffer of about its own size.
int FileBufferFor(std::uint64_t bytes)
{
    constexpr std::uint64_t kSmallest = 4096, kLargest = 1 << 20;
    return static_cast<int>(std::min(std::max(bytes, kSmallest), kLargest));
}

void SayWhyNot(const char* what, const CString& path, const CString& reason) noexcept
{
    try {
        AfxMessageBox(what + path + ": " + reason, MB_ICONERROR);
    } catch (const std::bad_alloc&) {
    }
}

int WriteKeepingBackup(const CString& path, const VantryArray::SaveWithoutBackup& withoutBackup,
                       const FileStamp& known, long long knownItems,
                       const std::function<int()>& write,
                       const std::function<long long()>& itemsWritten)
{
    // The replaced file is kept by a link made before the new file takes the name, so no
    // copy is made.
    const FileStamp replaced = FileStamp::Of(path);
    const bool folderExisted = FileStamp::Of(CString(backups::FolderFor(path))).exists;
    std::string reason;
    const std::string kept = backups::Keep(path, &reason);
    if (kept.empty() && !reason.empty() && !(withoutBackup && withoutBackup(CString(reason))))
        return 0;
    if (!write()) {
        // The file stays as it was, so its copy is not a backup of anything.
        if (!kept.empty())
            ::unlink(kept.c_str());
        if (!folderExisted)
            ::rmdir(backups::FolderFor(path).c_str());
        return 0;
    }
    // Backups go only after a save that worked, and never for one that lost half the
    // inventory: the backups from before it may be the only good ones.
    if (!kept.empty() && !backups::ToRemove(backups::List(path), kept).empty()) {
        long long before = knownItems;
        if (replaced != known) {
            // Another writer's file is read to know what it held; one that cannot be read
            // to the end removes nothing.
            const VantryArray::StoredCounts stored = VantryArray::CountStored(CString(kept));
            before = stored.unreadable ? -1 : stored.items;
        }
        if (before >= 0 && itemsWritten() * 2 >= before)
            backups::Prune(path, kept);
    }
    return 1;
}

} // namespace datafile

using datafile::FileBufferFor;
using datafile::HeaderText;
using datafile::kCannotWrite;
using datafile::SayWhyNot;

CString VantryArray::GetLoadProblemReason() const
{
    return m_loadProblem == loadComplete ? CString() : m_loadError.GetReason();
}

int VantryArray::LoadData(CString path)
{
    // A file that changes while it is read (another program writing over it in place, or
    // putting another file under its name) would give the start of one version and the
    // rest of another: the read counts only when the file is the same before and after it,
    // and the stamp kept is the one from before, so that a save asks about any change that
    // came later. A file that keeps changing is reported as not read completely.
    const size_t slotsBefore = m_slots.size();
    int result = 0;
    for (int attempt = 1;; ++attempt) {
        const FileStamp before = FileStamp::Of(path);
        result = ReadOnce(path);
        const FileStamp after = FileStamp::Of(path);
        if (before == after || (!before.exists && after.exists && after.size == 0)) {
            m_fileStamp = after;
            break;
        }
        // The accounts read go, and the table is as it was before the load.
        if (m_loadRestart)
            m_loadRestart();
        for (size_t i = 0; i < slotsBefore && i < m_slots.size(); ++i)
            slots::MakeNew(*m_slots[i]);
        m_slots.resize(std::min(m_slots.size(), slotsBefore));
        m_nCount = 0;
        if (attempt == kReadAttempts) {
            m_loadProblem = loadIncomplete;
            m_loadError = CFileException(CFileException::genericException, EAGAIN, CString());
            m_fileStamp = after;
            result = 0;
            break;
        }
    }
    m_fileItems = CountItems();
    return result;
}

int VantryArray::ReadOnce(const CString& path)
{
    m_nCount = 0;
    m_bNullInUse = false;
    m_loadProblem = loadComplete;
    m_loadError = CFileException();
    try {
        return ReadFile(path);
    } catch (const std::bad_alloc&) {
        AfxMessageBox(kOutOfMemory, MB_ICONERROR);
        m_loadProblem = loadIncomplete;
        m_loadError = CFileException(CFileException::genericException, ENOMEM, CString());
        return 0;
    }
}

int VantryArray::ReadFile(const CString& path)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareCompat, &m_loadError)) {
        if (m_loadError.m_cause == CFileException::fileNotFound) {
            // Only a missing file is created (through a link that leads nowhere too); a
            // name that exists in any form is never created anew or cut short.
            CFile created;
            CFileException createError;
            if (!created.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeRead,
                              &createError) ||
                created.GetLength() == 0) {
                // Nothing to read, whether or not the empty file could be made.
                m_loadError = CFileException();
                return 1;
            }
            // A writer put the file there in the meantime: read that one.
            created.Close();
            return ReadFile(path);
        }
        m_loadProblem = loadUnreadable;
        return 0;
    }

    try {
        const std::uint64_t length = file.GetLength();
        if (length == 0)
            return 1;
        const CString expectedHeader = HeaderText(); // nothing after the records takes memory
        // The file is read straight into large blocks, where the item texts stay.
        textblocks::Writer texts(length);
        CArchive ar(&file, &texts);
        CString header;
        int stored = 0;
        try {
            ar >> header;
            ar >> stored;
        } catch (const CArchiveException&) {
            throw NotWrittenHere{}; // too short for its header and count: holds nothing
        }
        if (stored < 0 || stored > kMaxStoredAccounts)
            throw NotWrittenHere{};
        if (stored != 0 && !Resize(stored)) {
            AfxMessageBox(kOutOfMemory, MB_ICONERROR);
            m_loadProblem = loadIncomplete;
            return 0;
        }
        for (int i = 0; i < stored; ++i) {
            Acct& acct = *m_slots[static_cast<size_t>(i)];
            try {
                acct.Serialize(ar);
            } catch (...) {
                slots::MakeNew(acct);
                throw;
            }
            m_bNullInUse = m_bNullInUse || acct.IsNull();
            ++m_nCount;
            if (m_loadProgress)
                m_loadProgress(m_nCount, stored);
        }
        m_nullsSeen = nullrecords::Current();
        // Accounts past the count, or another header, are a damaged file that the accounts
        // read so far do not describe completely.
        if (header != expectedHeader || !datafile::OnlyVacantRecordsLeft(ar))
            throw NotWrittenHere{};
        ar.Close();
        file.Close();
        return 1;
    } catch (const NotWrittenHere&) {
    } catch (const CFileException& error) {
        m_loadError = error;
    } catch (const CException&) {
    }
    m_loadProblem = loadIncomplete;
    return 0;
}

int VantryArray::SaveData(CString path)
{
    try {
        return WriteFile(path);
    } catch (const std::bad_alloc&) {
        SayWhyNot(kCannotWrite, path, std::strerror(ENOMEM));
        return 0;
    }
}

int VantryArray::SaveDataKeepingBackup(CString path, const SaveWithoutBackup& withoutBackup)
{
    // The file as read before, not as this save leaves it.
    const FileStamp known = m_fileStamp;
    return datafile::WriteKeepingBackup(
        path, withoutBackup, known, m_fileItems,
        [&] {
            if (!SaveData(path))
                return 0;
            m_fileStamp = FileStamp::Of(path);
            m_fileItems = CountItems();
            return 1;
        },
        [this] { return CountItems(); });
}

long long VantryArray::CountItems() const
{
    long long items = 0;
    for (int a = 0; a < m_nCount; ++a) {
        const Acct& acct = *m_slots[static_cast<size_t>(a)];
        for (int c = 0; c < acct.GetCount(); ++c)
            items += acct.GetSingleChar(c)->GetCount();
    }
    return items;
}

int VantryArray::StoreHead(CArchive& ar) const
{
    if (m_nCount > kMaxStoredAccounts)
        return 0;
    ar << HeaderText() << m_nCount;
    return 1;
}

void VantryArray::StoreSlot(CArchive& ar, int slot)
{
    // Vacant slots are written too: the data file keeps them.
    m_slots[static_cast<size_t>(slot)]->Serialize(ar);
}

int VantryArray::WriteFile(const CString& path)
{
    // A count the file cannot hold would read back as an empty table.
    if (m_nCount > kMaxStoredAccounts) {
        CString reason;
        reason.Format("the file holds at most %d accounts, the table %d", kMaxStoredAccounts,
                      m_nCount);
        SayWhyNot(kCannotWrite, path, reason);
        return 0;
    }
    ReplacementFile out(path);
    CFileException openError;
    if (!out.Open(&openError)) {
        SayWhyNot("Cannot open file ", path, openError.GetReason());
        return 0;
    }
    try {
        // A stored item takes a few dozen bytes.
        CArchive ar(&out.File(), CArchive::store,
                    FileBufferFor(static_cast<std::uint64_t>(CountItems()) * 64));
        StoreHead(ar);
        for (int slot = 0; slot < SlotsToStore(); ++slot)
            StoreSlot(ar, slot);
        ar.Close();
        out.Commit();
    } catch (const CFileException& error) {
        SayWhyNot(kCannotWrite, path, error.GetReason());
        return 0;
    } catch (const CException& error) {
        SayWhyNot(kCannotWrite, path, error.GetErrorMessage());
        return 0;
    }
    return 1;
}
