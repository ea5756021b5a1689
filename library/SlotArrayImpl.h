#pragma once

// Definitions of the slot scheme, internal to the library. The free helpers work through
// an accessor, so the account table, whose account objects never move, uses them too.

#include "CArchive.h"
#include "CException.h"
#include "Item.h"
#include "MessageBox.h"
#include "SlotArray.h"
#include "StringCompare.h"

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace slots
{

inline const char kNoMemoryMessage[] = "No enough memory.";

template <typename At> auto Search(At at, int count, const CString& key) -> decltype(&at(0))
{
    for (int i = 0; i < count; ++i) {
        if (CompareNoCase(key, at(i).GetName()) == 0)
            return &at(i);
    }
    return nullptr;
}

// A slot as a deletion leaves it. An item's null form also resets the description.
template <typename T> void MakeVacant(T& record)
{
    if constexpr (std::is_same_v<T, Item>)
        record = Item();
    else
        record.SetNull();
}

// Closes the gaps between slots from and end (exclusive), keeping the order of the used
// records, and answers how many used records now lead that range. Records move by
// swapping contents, so nothing is copied.
template <typename At> int Compact(At at, int from, int end)
{
    int kept = from;
    for (int i = from; i < end; ++i) {
        if (at(i).IsNull())
            continue;
        if (i != kept) {
            using std::swap;
            swap(at(kept), at(i));
            MakeVacant(at(i));
        }
        ++kept;
    }
    return kept;
}

// Removes the record in slot index. Only the slots from index up to the old count can
// change, since every slot after them is vacant, so removing records from the last one
// down costs one step each.
template <typename At> int Delete(At at, int& count, bool& nullInUse, int index)
{
    if (index < 0 || index >= count)
        return 0;
    if (at(index).IsNull())
        return 1;
    at(index).SetNull();
    const int end = count;
    --count;
    if (nullInUse)
        nullInUse = Compact(at, 0, end) < count;
    else
        Compact(at, index, end);
    return 1;
}

// Reads a count and checks it against what the rest of the file can hold, each record
// taking at least minRecordBytes, before anything is allocated for it.
inline int ReadCount(CArchive& ar, int minRecordBytes)
{
    int count = 0;
    ar >> count;
    if (count < 0 || count > INT32_MAX - 3 ||
        static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(minRecordBytes) >
            ar.GetBytesLeft())
        throw CArchiveException(CArchiveException::badIndex);
    return count;
}

} // namespace slots

template <typename T>
SlotArray<T>::SlotArray()
    : m_nCapacity(kGrowBy), m_pSlots(std::make_unique<T[]>(kGrowBy)), m_nCount(0),
      m_bNullInUse(false)
{
}

template <typename T>
SlotArray<T>::SlotArray(const SlotArray& other)
    : m_nCapacity(other.m_nCapacity),
      m_pSlots(std::make_unique<T[]>(static_cast<size_t>(other.m_nCapacity))),
      m_nCount(other.m_nCount), m_bNullInUse(other.m_bNullInUse)
{
    for (int i = 0; i < m_nCount; ++i)
        m_pSlots[i] = other.m_pSlots[i];
}

template <typename T> SlotArray<T>::~SlotArray() = default;

template <typename T> int SlotArray<T>::Grow(int n)
{
    std::unique_ptr<T[]> grown;
    try {
        grown = std::make_unique<T[]>(static_cast<size_t>(m_nCapacity) + static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
        AfxMessageBox(slots::kNoMemoryMessage);
        return 0;
    }
    using std::swap;
    for (int i = 0; i < m_nCapacity; ++i)
        swap(grown[i], m_pSlots[i]);
    m_pSlots = std::move(grown);
    m_nCapacity += n;
    return 1;
}

template <typename T> void SlotArray<T>::Append(T& record)
{
    if (m_nCount >= m_nCapacity && !Grow(kGrowBy))
        return;
    using std::swap;
    swap(m_pSlots[m_nCount], record);
    ++m_nCount;
}

template <typename T> int SlotArray<T>::Delete(int index)
{
    return slots::Delete([this](int i) -> T& { return m_pSlots[i]; }, m_nCount, m_bNullInUse,
                         index);
}

template <typename T> T* SlotArray<T>::Search(const CString& key)
{
    return slots::Search([this](int i) -> T& { return m_pSlots[i]; }, m_nCount, key);
}

template <typename T> void SlotArray<T>::Clear()
{
    m_nCount = 0;
    m_bNullInUse = false;
    for (int i = 0; i < m_nCapacity; ++i) {
        if (!m_pSlots[i].IsNull())
            m_pSlots[i].SetNull();
    }
}

template <typename T> void SlotArray<T>::AssignOrThrow(const SlotArray& other)
{
    auto copy = std::make_unique<T[]>(static_cast<size_t>(other.m_nCapacity));
    for (int i = 0; i < other.m_nCapacity; ++i) {
        if constexpr (std::is_same_v<T, Item>)
            copy[i] = other.m_pSlots[i];
        else
            copy[i].AssignOrThrow(other.m_pSlots[i]);
    }
    m_pSlots = std::move(copy);
    m_nCapacity = other.m_nCapacity;
    m_nCount = other.m_nCount;
    m_bNullInUse = other.m_bNullInUse;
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
    m_pSlots = std::make_unique<T[]>(static_cast<size_t>(stored) + kGrowBy);
    m_nCapacity = stored + kGrowBy;
    m_nCount = 0;
    m_bNullInUse = false;
    for (int i = 0; i < stored; ++i) {
        try {
            m_pSlots[i].Serialize(ar);
        } catch (...) {
            slots::MakeVacant(m_pSlots[i]);
            throw;
        }
        m_bNullInUse = m_bNullInUse || m_pSlots[i].IsNull();
        ++m_nCount;
    }
}
