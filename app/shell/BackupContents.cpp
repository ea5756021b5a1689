#include "BackupContents.h"

#include "Counts.h"
#include "VantryArray.h"

#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A backup's file as it was when read: a changed file is read again, and so is one whose
// permissions or owner changed (its change time), which may no longer be readable.
struct Stamp {
    long long size;
    long long modifiedNs;
    long long changedNs;
    bool operator==(const Stamp& other) const
    {
        return size == other.size && modifiedNs == other.modifiedNs && changedNs == other.changedNs;
    }
};

std::optional<Stamp> StampOf(const std::string& path)
{
    struct stat info {
    };
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return Stamp{static_cast<long long>(info.st_size),
                 static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec,
                 static_cast<long long>(info.st_ctim.tv_sec) * 1000000000LL + info.st_ctim.tv_nsec};
}

// Whether the file can still be opened for reading, as a restore will.
bool StillReadable(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    return true;
}

struct Kept {
    Stamp stamp;
    CString contents;
};

std::mutex g_keptLock;
std::map<std::string, Kept>& KeptContents()
{
    static std::map<std::string, Kept> kept;
    return kept;
}

} // namespace

BackupContents::BackupContents(std::vector<backups::Entry> entries, Told told)
{
    m_reader.Start([this, entries = std::move(entries), told = std::move(told)](BesideWork&) {
        ReadAll(entries, told);
    });
}

BackupContents::~BackupContents() = default; // the reader is stopped and joined

std::optional<CString> BackupContents::Known(const backups::Entry& entry)
{
    const std::optional<Stamp> stamp = StampOf(entry.path);
    const std::lock_guard<std::mutex> hold(g_keptLock);
    const auto kept = KeptContents().find(entry.path);
    if (!stamp || kept == KeptContents().end() || !(kept->second.stamp == *stamp) ||
        !StillReadable(entry.path))
        return std::nullopt;
    return kept->second.contents;
}

CString BackupContents::Read(const backups::Entry& entry)
{
    const std::optional<Stamp> before = StampOf(entry.path);
    // Read one account at a time: the inventory open in the window is not held twice.
    const VantryArray::StoredCounts stored = VantryArray::CountStored(CString(entry.path));
    CString contents = "   damaged";
    if (stored.complete)
        contents = CString(
            "   " + text::InventoryCounts(stored.accounts, stored.characters, stored.items));
    if (before && StampOf(entry.path) == before) {
        const std::lock_guard<std::mutex> hold(g_keptLock);
        KeptContents()[entry.path] = {*before, contents};
    }
    return contents;
}

void BackupContents::ReadAll(const std::vector<backups::Entry>& entries, const Told& told)
{
    for (std::size_t index = 0; index < entries.size() && !m_reader.StopRequested(); ++index) {
        if (Known(entries[index]))
            continue;
        const CString contents = Read(entries[index]);
        if (m_reader.StopRequested())
            return;
        m_reader.HandBack([told, index, contents] { told(index, contents); });
    }
}
