#pragma once

#include "CString.h"

#include <memory>

class CArchive;

// The slots of a character (items) or an account (characters): a capacity that grows by
// three and never shrinks, the used slots first in the order of addition, and vacant
// slots holding null records. A deletion closes the gap without reordering the rest.
// The member functions are defined inside the library, which instantiates the two kinds.
template <typename T> class SlotArray
{
public:
    static constexpr int kGrowBy = 3;

    SlotArray();
    // Copies the used records; the other slots are vacant.
    SlotArray(const SlotArray& other);
    SlotArray& operator=(const SlotArray&) = delete;
    ~SlotArray();

    int Capacity() const { return m_nCapacity; }
    int Count() const { return m_nCount; }
    T& operator[](int index) { return m_pSlots[index]; }
    const T& operator[](int index) const { return m_pSlots[index]; }

    // Adds n vacant slots; when memory runs out, says "No enough memory." and answers 0.
    int Grow(int n);
    // Takes the record over into the next slot, growing first when the array is full.
    void Append(T& record);
    // 0 for an index outside the used slots; 1 otherwise, also for a null record.
    int Delete(int index);
    // The first used record whose name equals key ignoring case, or null.
    T* Search(const CString& key);
    // Every slot vacant; capacity and slot arrays stay.
    void Clear();
    // Deep copy of all capacity slots; throws std::bad_alloc and then changes nothing.
    void AssignOrThrow(const SlotArray& other);

    // The count, then the used records.
    void Store(CArchive& ar);
    // Reads the count and that many records into a new array of count + 3 slots; after an
    // error the array holds the records read completely.
    void Load(CArchive& ar, int minRecordBytes);

    friend void swap(SlotArray& a, SlotArray& b) noexcept
    {
        std::swap(a.m_nCapacity, b.m_nCapacity);
        a.m_pSlots.swap(b.m_pSlots);
        std::swap(a.m_nCount, b.m_nCount);
        std::swap(a.m_bNullInUse, b.m_bNullInUse);
    }

private:
    int m_nCapacity;
    std::unique_ptr<T[]> m_pSlots;
    int m_nCount;
    // Only a loaded file can put a null record among the used slots; while one is there a
    // deletion compacts the whole used range, so that it moves to the back too.
    bool m_bNullInUse;
};
