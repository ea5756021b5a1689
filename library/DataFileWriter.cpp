#include "DataFileWriter.h"

#include "Backups.h"
#include "CArchive.h"
#include "DataFileShared.h"
#include "FileStamp.h"
#include "ReplacementFile.h"
#include "WorkerThread.h"

#include <cerrno>
#include <cstdint>
#include <limits>
#include <new>
#include <system_error>
#include <unistd.h>

struct DataFileWriter::ReplacedCount {
    FileStamp stamp;      // of the file counted, as it stood before the count
    long long items = -1; // -1: it could not be read to its end
    WorkerThread counting;
};

DataFileWriter::DataFileWriter(CString path) : m_path(std::move(path)) {}

DataFileWriter::~DataFileWriter() = default; // an uncommitted file goes with m_out

BOOL DataFileWriter::Open()
{
    CFileException error;
    const BOOL opened = Open(error);
    // Only a commit that may thin the backups asks what the file replaced held: one whose
    // backups are as many as are kept already.
    if (opened && !m_replaced &&
        backups::List(m_path).size() >= static_cast<std::size_t>(backups::kNewestKept)) {
        try {
            m_replaced = std::make_unique<ReplacedCount>();
            ReplacedCount& replaced = *m_replaced;
            replaced.counting.Start([&replaced, path = m_path] {
                replaced.stamp = FileStamp::Of(path);
                const VantryArray::StoredCounts stored = VantryArray::CountStored(path);
                replaced.items = stored.unreadable || !replaced.stamp.exists ? -1 : stored.items;
            });
        } catch (const std::system_error&) {
            m_replaced.reset(); // the commit counts it, as ever
        } catch (const std::bad_alloc&) {
            m_replaced.reset();
        }
    }
    return opened;
}

BOOL DataFileWriter::Open(CFileException& error)
{
    auto out = std::make_unique<ReplacementFile>(m_path);
    if (!out->Open(&error))
        return FALSE;
    try {
        // How large the file grows is known only at its end: it is written as a large one.
        auto records = std::make_unique<CArchive>(
            &out->File(), CArchive::store,
            datafile::FileBufferFor(std::numeric_limits<std::uint64_t>::max()));
        *records << datafile::HeaderText() << 0; // the count, put in its place at the end
        m_out = std::move(out);
        m_records = std::move(records);
        return TRUE;
    } catch (const CFileException& failed) {
        error = failed;
        return FALSE;
    } catch (const CException&) {
        error = CFileException(CFileException::genericException, 0, m_path);
        return FALSE;
    }
}

void DataFileWriter::Restart()
{
    m_records.reset(); // its last bytes go nowhere: the file goes unwritten
    m_out.reset();
    m_accounts = 0;
    m_items = 0;
    m_laterCounts.clear();
    m_failed.reset();
    CFileException error;
    if (!Open(error))
        Failed(error);
}

CArchive& DataFileWriter::Records()
{
    return *m_records;
}

void DataFileWriter::CountLater(Count count)
{
    m_countAt[count] = m_records->GetStorePosition();
}

void DataFileWriter::Counted(Count count, int value)
{
    m_laterCounts.push_back({m_countAt[count], value});
}

void DataFileWriter::Failed(const CFileException& error)
{
    if (!m_failed)
        m_failed = std::make_unique<CFileException>(error);
}

void DataFileWriter::PutCount(std::uint64_t offset, int value)
{
    unsigned char bytes[4];
    CArchive::StoredInt(value, bytes);
    const int descriptor = m_out->File().Handle();
    ssize_t put;
    do
        put = ::pwrite(descriptor, bytes, sizeof bytes, static_cast<off_t>(offset));
    while (put < 0 && errno == EINTR);
    if (put != static_cast<ssize_t>(sizeof bytes)) {
        const int osError = put < 0 ? errno : EIO;
        throw CFileException(CFileException::CauseFromErrno(osError), osError, m_path);
    }
}

int DataFileWriter::Commit()
{
    if (m_failed) {
        datafile::SayWhyNot(datafile::kCannotWrite, m_path, m_failed->GetReason());
        return 0;
    }
    if (m_accounts > VantryArray::kMaxStoredAccounts) {
        CString reason;
        reason.Format("the file holds at most %d accounts, the import %d",
                      VantryArray::kMaxStoredAccounts, m_accounts);
        datafile::SayWhyNot(datafile::kCannotWrite, m_path, reason);
        return 0;
    }
    try {
        // The vacant slots a table of these accounts would hold are written as it writes
        // them, as empty accounts: the file is the one a save of the same import built
        // into a table writes, byte for byte.
        const unsigned char vacant[datafile::kVacantRecordBytes] = {};
        for (int slot = m_accounts; slot < VantryArray::CapacityAfterAdding(m_accounts); ++slot)
            m_records->Write(vacant, sizeof vacant);
        m_records->Close();
        PutCount(datafile::CountOffset(), m_accounts);
        for (const PlacedCount& count : m_laterCounts)
            PutCount(count.offset, count.value);
        m_out->Commit();
    } catch (const CFileException& error) {
        datafile::SayWhyNot(datafile::kCannotWrite, m_path, error.GetReason());
        return 0;
    } catch (const CException& error) {
        datafile::SayWhyNot(datafile::kCannotWrite, m_path, error.GetErrorMessage());
        return 0;
    }
    return 1;
}

int DataFileWriter::CommitKeepingBackup(const VantryArray::SaveWithoutBackup& withoutBackup)
{
    if (!m_out && !m_failed)
        return 0; // never opened
    // No table read the file replaced: its items were counted beside the writing, or are
    // counted from its backup, as the file it still is when the count is of another.
    FileStamp counted;
    long long items = 0;
    if (m_replaced) {
        m_replaced->counting.Join();
        counted = m_replaced->stamp;
        items = m_replaced->items;
    }
    return datafile::WriteKeepingBackup(
        m_path, withoutBackup, counted, items, [this] { return Commit(); },
        [this] { return m_items; });
}
