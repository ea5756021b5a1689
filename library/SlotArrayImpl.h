#pragma once

// Definitions of the slot scheme, internal to the library. The free helpers work through
// an accessor, so the account table, whose account objects never move, uses them too.

#include "CArchive.h"
#include "CException.h"
#include "Item.h"
#include "MessageBox.h"
#include "NoMemoryMessage.h"
#include "NullRecords.h"
#include "SlotArray.h"
#include "StringCompare.h"
#include "TextBlocks.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace slots
{

// Slots for count records: in the shared blocks while a data file is being loaded (where
// its records then lie next to their texts, on huge pages), on the heap otherwise. Throws
// std::bad_alloc.
template <typename T> slotmemory::Slots<T> NewSlots(std::size_t count)
{
    textblocks::Writer* writer = textblocks::Writer::Active();
    const std::size_t bytes = sizeof(slotmemory::SlotsHeader) + count * sizeof(T);
    if (writer && count <= (std::size_t{1} << 31) / sizeof(T))
        return slotmemory::MakeSlotsAt<T>(writer->Allocate(bytes, alignof(slotmemory::SlotsHeader)),
                                          count, true);
    return slotmemory::NewHeapSlots<T>(count);
}

// Grows slots that the running load made, in place, to count: where they are the last
// room its writer gave out and its block has more. False, changing nothing, otherwise.
template <typename T> bool GrowInPlace(slotmemory::Slots<T>& slots, std::size_t count)
{
    textblocks::Writer* writer = textblocks::Writer::Active();
    if (!writer || !slots)
        return false;
    auto* header = reinterpret_cast<slotmemory::SlotsHeader*>(reinterpret_cast<char*>(slots.get()) -
                                                              sizeof(slotmemory::SlotsHeader));
    if (!header->shared || count <= header->count ||
        !writer->Extend(header, sizeof(slotmemory::SlotsHeader) + header->count * sizeof(T),
                        sizeof(slotmemory::SlotsHeader) + count * sizeof(T)))
        return false;
    for (; header->count < count; ++header->count)
        new (slots.get() + header->count) T();
    return true;
}

template <typename At> auto Search(At at, int count, const CString& key) -> decltype(&at(0))
{
    for (int i = 0; i < count; ++i) {
        if (CompareNoCase(key, at(i).GetName()) == 0)
            return &at(i);
    }
    return nullptr;
}

// Moves record contents between slots without counting a record that turns null: the
// arrays keep their own account of what they move.
struct SlotAccess {
    template <typename T> static void Exchange(T& a, T& b) noexcept { a.ExchangeWith(b); }
};

// A slot as it was made, giving back whatever memory its record held.
template <typename T> void MakeNew(T& record) noexcept
{
    T fresh;
    SlotAccess::Exchange(record, fresh);
}

// A slot as a deletion leaves it. An item's null form also resets the description.
template <typename T> void MakeVacant(T& record)
{
    if constexpr (std::is_same_v<T, Item>)
        MakeNew(record);
    else
        record.SetNull();
}

// Closes the gaps between slots from and end (exclusive), keeping the order of the used
// records, and answers how many used records now lead that range. Records move by
// exchanging contents, so nothing is copied.
template <typename At> int Compact(At at, int from, int end)
{
    int kept = from;
    for (int i = from; i < end; ++i) {
        if (at(i).IsNull())
            continue;
        if (i != kept) {
            SlotAccess::Exchange(at(kept), at(i));
            MakeVacant(at(i));
        }
        ++kept;
    }
    return kept;
}

// Removes the record in slot index. Without a null among the used slots, only the slots
// from index up to the old count can change, since every slot after them is vacant, so
// removing records from the last one down costs one step each.
template <typename At>
int Delete(At at, int& count, bool& nullInUse, nullrecords::Generation& nullsSeen, int index)
{
    if (index < 0 || index >= count)
        return 0;
    if (at(index).IsNull())
        return 1;
    const bool mayHoldNull = nullInUse || nullsSeen != nullrecords::Current();
    at(index).SetNull();
    const int end = count;
    --count;
    if (mayHoldNull)
        nullInUse = Compact(at, 0, end) < count;
    else
        Compact(at, index, end);
    nullsSeen = nullrecords::Current();
    return 1;
}

// Reads a count and checks it against what the rest of the file can hold, each record
// taking at least minRecordBytes, before anything is allocated for it.
inline int ReadCount(CArchive& ar, int minRecordBytes)
{
    int count = 0;
    ar >> count;
    if (count < 0 || count > SlotArray<Item>::kMaxCount ||
        static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(minRecordBytes) >
            ar.GetBytesLeft())
        throw CArchiveException(CArchiveException::badIndex);
    return count;
}

// Slots made at once for a loaded count; a larger count doubles from here as records
// arrive, since a damaged count can claim far more records than the file holds.
constexpr int kFirstLoadSlots = 256;

} // namespace slots

template <typename T>
SlotArray<T>::SlotArray() noexcept
    : m_nCapacity(kGrowBy), m_nCount(0), m_bNullInUse(false), m_nullsSeen(nullrecords::Current())
{
}

template <typename T>
SlotArray<T>::SlotArray(const SlotArray& other)
    : m_nCapacity(other.m_nCapacity), m_nCount(other.m_nCount), m_bNullInUse(other.m_bNullInUse),
      m_nullsSeen(other.m_nullsSeen)
{
    if (!other.m_pSlots)
        return;
    m_pSlots = slots::NewSlots<T>(static_cast<size_t>(m_nCapacity));
    for (int i = 0; i < m_nCount; ++i) {
        T copy(other.m_pSlots[i]);
        slots::SlotAccess::Exchange(m_pSlots[i], copy);
    }
}

template <typename T> SlotArray<T>::~SlotArray() = default;

template <typename T> void SlotArray<T>::Reallocate(int capacity)
{
    auto moved = slots::NewSlots<T>(static_cast<size_t>(capacity));
    if (m_pSlots) {
        for (int i = 0; i < std::min(m_nCapacity, capacity); ++i)
            slots::SlotAccess::Exchange(moved[i], m_pSlots[i]);
    }
    m_pSlots = std::move(moved);
    m_nCapacity = capacity;
}

template <typename T> int SlotArray<T>::Grow(int n)
{
    if (!m_pSlots) {
        m_nCapacity += n;
        return 1;
    }
    try {
        Reallocate(m_nCapacity + n);
    } catch (const std::bad_alloc&) {
        AfxMessageBox(slots::kNoMemoryMessage);
        return 0;
    }
    return 1;
}

template <typename T> void SlotArray<T>::Append(T& record)
{
    if (m_nCount >= m_nCapacity && !Grow(kGrowBy))
        return;
    if (!m_pSlots) {
        try {
            m_pSlots = slots::NewSlots<T>(static_cast<size_t>(m_nCapacity));
        } catch (const std::bad_alloc&) {
            AfxMessageBox(slots::kNoMemoryMessage);
            return;
        }
    }
    slots::SlotAccess::Exchange(m_pSlots[m_nCount], record);
    m_bNullInUse = m_bNullInUse || m_pSlots[m_nCount].IsNull();
    ++m_nCount;
}

template <typename T> int SlotArray<T>::Delete(int index)
{
    return slots::Delete([this](int i) -> T& { return m_pSlots[i]; }, m_nCount, m_bNullInUse,
                         m_nullsSeen, index);
}

template <typename T> T* SlotArray<T>::Search(const CString& key)
{
    return slots::Search([this](int i) -> T& { return m_pSlots[i]; }, m_nCount, key);
}

template <typename T> void SlotArray<T>::Clear()
{
    for (int i = 0; i < m_nCount; ++i) {
        if (!m_pSlots[i].IsNull())
            m_pSlots[i].SetNull();
    }
    m_nCount = 0;
    m_bNullInUse = false;
    m_nullsSeen = nullrecords::Current();
}

template <typename T> void SlotArray<T>::AssignOrThrow(const SlotArray& other)
{
    slotmemory::Slots<T> copy;
    if (other.m_pSlots) {
        copy = slots::NewSlots<T>(static_cast<size_t>(other.m_nCapacity));
        for (int i = 0; i < other.m_nCapacity; ++i) {
            if constexpr (std::is_same_v<T, Item>) {
                T record(other.m_pSlots[i]);
                slots::SlotAccess::Exchange(copy[i], record);
            } else {
                copy[i].AssignOrThrow(other.m_pSlots[i]);
            }
        }
    }
    m_pSlots = std::move(copy);
    m_nCapacity = other.m_nCapacity;
    m_nCount = other.m_nCount;
    m_bNullInUse = other.m_bNullInUse;
    m_nullsSeen = other.m_nullsSeen;
}

template <typename T> void SlotArray<T>::Store(CArchive& ar)
{
    ar << m_nCount;
    for (int i = 0; i < m_nCount; ++i)
        m_pSlots[i].Serialize(ar);
}

template <typename T> void SlotArray<T>::Load(CArchive& ar, int minRecordBytes)
{
    const int stored = slots::ReadCount(ar, minRecordBytes);
    const int wanted = stored + kGrowBy;
    m_pSlots.reset();
    m_nCapacity = kGrowBy;
    m_nCount = 0;
    m_bNullInUse = false;
    if (stored > 0)
        Reallocate(std::min(wanted, slots::kFirstLoadSlots));
    // Where the slots can grow in place, the doubling costs no copy and leaves no room
    // behind.
    const auto growTo = [this](int capacity) {
        if (slots::GrowInPlace(m_pSlots, static_cast<std::size_t>(capacity)))
            m_nCapacity = capacity;
        else
            Reallocate(capacity);
    };
    for (int i = 0; i < stored; ++i) {
        if (i == m_nCapacity)
            growTo(std::min(wanted, 2 * m_nCapacity));
        try {
            m_pSlots[i].Serialize(ar);
        } catch (...) {
            slots::MakeNew(m_pSlots[i]);
            throw;
        }
        m_bNullInUse = m_bNullInUse || m_pSlots[i].IsNull();
        ++m_nCount;
    }
    if (m_nCapacity != wanted)
        growTo(wanted);
    m_nullsSeen = nullrecords::Current();
}
