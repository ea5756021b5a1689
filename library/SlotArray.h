#pragma once

#include "CString.h"
#include "VantryDefExport.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

class CArchive;

namespace slotmemory
{

// Written before the first slot of every slot array: how many slots were made, and whether
// they lie in a shared block that a load filled (with its texts) rather than on the heap.
struct alignas(16) SlotsHeader {
    std::size_t count;
    bool shared;
};

// Lets go of the slots' place in the shared block it lies in.
VANTRYDEF_API void ReleaseSharedSlots(const SlotsHeader* header) noexcept;

template <typename T> struct FreeSlots {
    void operator()(T* first) const noexcept
    {
        auto* header =
            reinterpret_cast<SlotsHeader*>(reinterpret_cast<char*>(first) - sizeof(SlotsHeader));
        for (std::size_t i = header->count; i > 0; --i)
            first[i - 1].~T();
        if (header->shared)
            ReleaseSharedSlots(header);
        else
            ::operator delete(header);
    }
};

template <typename T> using Slots = std::unique_ptr<T[], FreeSlots<T>>;

// Slots made at where, after their header. When a record's constructor throws, the ones
// made go and the place is given back.
template <typename T> Slots<T> MakeSlotsAt(void* where, std::size_t count, bool shared)
{
    auto* header = new (where) SlotsHeader{0, shared};
    T* first = reinterpret_cast<T*>(reinterpret_cast<char*>(header) + sizeof(SlotsHeader));
    Slots<T> made(first);
    for (; header->count < count; ++header->count)
        new (first + header->count) T();
    return made;
}

// Slots on the heap; throws std::bad_alloc.
template <typename T> Slots<T> NewHeapSlots(std::size_t count)
{
    return MakeSlotsAt<T>(::operator new(sizeof(SlotsHeader) + count * sizeof(T)), count, false);
}

} // namespace slotmemory

// The slots of a character (items) or an account (characters): a capacity that grows by
// three and never shrinks, the used slots first in the order of addition, and vacant
// slots holding null records. A deletion closes the gap without reordering the rest.
// An array whose slots are all vacant takes no memory for them until a record arrives, so
// that vacant characters and empty ones cost only their own few bytes.
// The member functions are defined inside the library, which instantiates the two kinds.
template <typename T> class SlotArray
{
public:
    static constexpr int kGrowBy = 3;
    // The most records an array holds (and a data file's count may claim): room to grow
    // stays within an int.
    static constexpr int kMaxCount = INT32_MAX - kGrowBy;

    SlotArray() noexcept;
    // Copies the used records; the other slots are vacant. Throws std::bad_alloc.
    SlotArray(const SlotArray& other);
    SlotArray& operator=(const SlotArray&) = delete;
    ~SlotArray();

    int Capacity() const { return m_nCapacity; }
    int Count() const { return m_nCount; }
    // A vacant slot of an array without memory is made on the spot (std::bad_alloc when
    // even that fails); a used slot always exists.
    T& operator[](int index)
    {
        if (!m_pSlots)
            m_pSlots = slotmemory::NewHeapSlots<T>(static_cast<size_t>(m_nCapacity));
        return m_pSlots[index];
    }
    const T& operator[](int index) const
    {
        static const T vacant;
        return m_pSlots ? m_pSlots[index] : vacant;
    }

    // Adds n vacant slots; when memory runs out, says "No enough memory." and answers 0.
    int Grow(int n);
    // Takes the record over into the next slot, growing first when the array is full.
    void Append(T& record);
    // 0 for an index outside the used slots; 1 otherwise, also for a null record.
    int Delete(int index);
    // The first used record whose name equals key ignoring case, or null.
    T* Search(const CString& key);
    // Every slot vacant; capacity and slot arrays stay. Only the used slots need clearing,
    // so clearing an array that was cleared already costs nothing.
    void Clear();
    // Deep copy of all capacity slots; throws std::bad_alloc and then changes nothing.
    void AssignOrThrow(const SlotArray& other);

    // The count, then the used records.
    void Store(CArchive& ar);
    // Reads the count and that many records into a new array of count + 3 slots. Memory
    // grows with the records actually read, whatever the count claims; after an error the
    // array holds the records read completely, and the one that failed gives back its
    // memory.
    void Load(CArchive& ar, int minRecordBytes);

    friend void swap(SlotArray& a, SlotArray& b) noexcept
    {
        std::swap(a.m_nCapacity, b.m_nCapacity);
        a.m_pSlots.swap(b.m_pSlots);
        std::swap(a.m_nCount, b.m_nCount);
        std::swap(a.m_bNullInUse, b.m_bNullInUse);
        std::swap(a.m_nullsSeen, b.m_nullsSeen);
    }

private:
    // Moves the slots into a new array of that many; throws std::bad_alloc.
    void Reallocate(int capacity);

    int m_nCapacity;
    slotmemory::Slots<T> m_pSlots; // none while every slot is vacant and none was needed
    int m_nCount;
    // A null record may lie among the used slots: a file held one, one was added, or one was
    // made null in place (any record that turns null counts, and m_nullsSeen is the count
    // when this array last knew its used slots). A deletion then compacts the whole used
    // range, so that the null moves to the back too; otherwise it compacts from the deleted
    // slot on, one step when that is the last.
    bool m_bNullInUse;
    unsigned long m_nullsSeen;
};
