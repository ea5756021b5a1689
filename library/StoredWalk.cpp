// A data file read one record at a time: the checks a load makes of every count and length
// prefix, with the texts passed over or handed to a visitor where they lie in the buffer.

#include "VantryArray.h"

#include "CArchive.h"
#include "CFile.h"
#include "DataFileShared.h"
#include "NamedHolder.h"
#include "SlotArrayImpl.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

namespace
{

constexpr std::uint64_t kWalkBufferBytes = StoredVisitor::kBufferBytes;

// One buffer, used again for every refill: the bytes still needed move to its start, so
// that a text read is whole in it however the file's reads fall.
class ReusedBuffer : public CArchiveBuffers
{
public:
    char* NextBuffer(const char* keep, UINT kept, std::uint64_t wanted, UINT* size) override
    {
        const std::uint64_t needed = std::max(wanted, kWalkBufferBytes);
        if (needed > m_size) {
            if (needed > UINT32_MAX)
                throw std::bad_alloc();
            auto larger = std::make_unique<char[]>(static_cast<size_t>(needed));
            if (kept > 0)
                std::memcpy(larger.get(), keep, kept);
            m_bytes = std::move(larger);
            m_size = static_cast<UINT>(needed);
        } else if (kept > 0) {
            std::memmove(m_bytes.get(), keep, kept);
        }
        *size = m_size;
        return m_bytes.get();
    }

private:
    std::unique_ptr<char[]> m_bytes;
    UINT m_size = 0;
};

// An account's or a character's name and the count after it, read as a load reads the
// count (against the bytes left). The name's bytes are kept until the count is read too: a
// count that refills the buffer would otherwise write over a name that ended its buffer.
int ReadNameAndCount(CArchive& ar, int minBytesEach, std::string_view* name)
{
    ar.KeepFromHere();
    const UINT length = ar.ReadStringLength();
    const UINT at = ar.BytesKept();
    ar.Skip(length);
    const int count = slots::ReadCount(ar, minBytesEach);
    *name = {ar.EndKeeping() + at, length};
    return count;
}

// Passed over a buffer's worth at a time, so that a long text takes no more room than that.
void PassText(CArchive& ar)
{
    for (UINT left = ar.ReadStringLength(); left > 0;) {
        const UINT piece = std::min<UINT>(left, static_cast<UINT>(kWalkBufferBytes));
        ar.Skip(piece);
        left -= piece;
    }
}

// A holder's name, read or passed over, and the count of what it holds.
int ReadHolder(CArchive& ar, bool named, int minBytesEach, std::string_view* name)
{
    if (named)
        return ReadNameAndCount(ar, minBytesEach, name);
    PassText(ar);
    return slots::ReadCount(ar, minBytesEach);
}

// One read of the file from its start.
VantryArray::StoredCounts WalkOnce(const CString& path, StoredVisitor& visitor)
{
    VantryArray::StoredCounts counts;
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead | CFile::shareCompat, &error)) {
        counts.unreadable = true;
        counts.problem = VantryArray::loadUnreadable;
        counts.reason = error.GetReason();
        return counts;
    }
    counts.problem = VantryArray::loadIncomplete;
    const StoredVisitor::Texts wanted = visitor.Wanted();
    const bool names = wanted != StoredVisitor::Texts::none;
    const bool items = wanted == StoredVisitor::Texts::items;
    try {
        if (file.GetLength() == 0) {
            counts.complete = true;
            counts.problem = VantryArray::loadComplete;
            return counts;
        }
        ReusedBuffer buffer;
        CArchive ar(&file, &buffer);
        CString header;
        int stored = 0;
        ar >> header;
        ar >> stored;
        if (stored < 0 || stored > VantryArray::kMaxStoredAccounts)
            return counts;
        for (int i = 0; i < stored; ++i) {
            // Counts are read as a load reads them: each against the bytes left.
            std::string_view accountName;
            const int characters = ReadHolder(ar, names, namedholder::kMinCharBytes, &accountName);
            if (names)
                visitor.Account(accountName, characters);
            long long held = 0;
            for (int c = 0; c < characters; ++c) {
                std::string_view characterName;
                const int count = ReadHolder(ar, names, namedholder::kMinItemBytes, &characterName);
                if (names)
                    visitor.Character(characterName, count);
                for (int item = 0; item < count; ++item) {
                    if (items) {
                        // Both texts of an item are kept together, as a load keeps them.
                        std::string_view name;
                        std::string_view desc;
                        ar.ReadKeptStrings(&name, &desc);
                        visitor.Item(name, desc);
                    } else {
                        PassText(ar); // its name
                        PassText(ar); // its description
                    }
                }
                held += count;
            }
            // Only an account read whole counts, as in a load.
            ++counts.accounts;
            counts.characters += characters;
            counts.items += held;
            visitor.AccountRead();
            if (!visitor.GoOn())
                return counts;
        }
        counts.complete = header == datafile::HeaderText() && datafile::OnlyVacantRecordsLeft(ar);
        if (counts.complete)
            counts.problem = VantryArray::loadComplete;
    } catch (const CFileException& failed) {
        counts.unreadable = true;
        counts.reason = failed.GetReason();
    } catch (const CException&) {
        // Damage: the accounts read whole before it count, as in a load.
    } catch (const std::bad_alloc&) {
        counts.unreadable = true;
        counts.reason = std::strerror(ENOMEM);
    }
    return counts;
}

} // namespace

VantryArray::StoredCounts VantryArray::WalkStored(const CString& path, StoredVisitor& visitor)
{
    for (int attempt = 1;; ++attempt) {
        const FileStamp before = FileStamp::Of(path);
        StoredCounts counts = WalkOnce(path, visitor);
        if (before == FileStamp::Of(path))
            return counts;
        visitor.Restarted();
        if (attempt == kReadAttempts || !visitor.GoOn()) {
            StoredCounts changing;
            changing.unreadable = true;
            changing.problem = loadIncomplete;
            changing.reason = std::strerror(EAGAIN);
            return changing;
        }
    }
}

VantryArray::StoredCounts VantryArray::CountStored(const CString& path)
{
    StoredVisitor counting;
    return WalkStored(path, counting);
}
