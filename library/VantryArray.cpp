#include "VantryArray.h"

#include "NullRecords.h"
#include "SlotArrayImpl.h"

namespace
{

constexpr int kInitialSlots = 3;
constexpr int kGrowBy = 3;

} // namespace

VantryArray::VantryArray() : m_nCount(0), m_bNullInUse(false), m_nullsSeen(nullrecords::Current())
{
    m_slots.reserve(kInitialSlots);
    for (int i = 0; i < kInitialSlots; ++i)
        m_slots.push_back(std::make_unique<Acct>());
}

VantryArray::~VantryArray() = default;

int VantryArray::CapacityAfterAdding(int accounts)
{
    if (accounts <= kInitialSlots)
        return kInitialSlots;
    return kInitialSlots + (accounts - kInitialSlots + kGrowBy - 1) / kGrowBy * kGrowBy;
}

Acct* VantryArray::operator[](int index)
{
    if (index < 0 || index >= GetCapacity())
        return nullptr;
    return m_slots[static_cast<size_t>(index)].get();
}

// The new accounts are made in a local vector and room is reserved before any is moved in, so
// running out of memory leaves the table unchanged. Zero or negative n succeeds without shrinking,
// which ExchangeWith relies on.
int VantryArray::Resize(int n)
{
    if (n <= 0)
        return 1;
    try {
        std::vector<std::unique_ptr<Acct>> added;
        added.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            added.push_back(std::make_unique<Acct>());
        m_slots.reserve(m_slots.size() + added.size());
        for (auto& acct : added)
            m_slots.push_back(std::move(acct));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

int VantryArray::Add(Acct* acct)
{
    if (m_nCount >= GetCapacity() && !Resize(kGrowBy))
        return 0;
    try {
        m_slots[static_cast<size_t>(m_nCount)]->AssignOrThrow(*acct);
    } catch (const std::bad_alloc&) {
        AfxMessageBox(slots::kNoMemoryMessage);
        return 0;
    }
    // A null account among the used slots makes the next DeleteAcct compact from slot 0 instead of
    // from the deleted index.
    m_bNullInUse = m_bNullInUse || acct->IsNull();
    ++m_nCount;
    return 1;
}

Acct* VantryArray::Search(CString name)
{
    auto at = [this](int i) -> Acct& { return *m_slots[static_cast<size_t>(i)]; };
    return slots::Search(at, m_nCount, name);
}

Acct* VantryArray::CharExists(const char* name)
{
    const CString key(name);
    for (int i = 0; i < m_nCount; ++i) {
        if (m_slots[static_cast<size_t>(i)]->Search(key))
            return m_slots[static_cast<size_t>(i)].get();
    }
    return nullptr;
}

// Deleting index 0 of A, B, C moves B into slot 0 and C into slot 1, leaving slot 2 vacant.
int VantryArray::DeleteAcct(int index)
{
    auto at = [this](int i) -> Acct& { return *m_slots[static_cast<size_t>(i)]; };
    return slots::Delete(at, m_nCount, m_bNullInUse, m_nullsSeen, index);
}

int VantryArray::ReleaseSlots(int capacity)
{
    if (capacity < kInitialSlots || capacity < m_nCount || capacity > GetCapacity())
        return 0;
    // operator[] also hands out slots past the count, so a caller may have filled one; such a
    // record blocks the release.
    for (size_t i = static_cast<size_t>(capacity); i < m_slots.size(); ++i) {
        if (!m_slots[i]->IsNull())
            return 0;
    }
    m_slots.resize(static_cast<size_t>(capacity));
    return 1;
}

int VantryArray::ExchangeWith(VantryArray& other)
{
    if (this == &other)
        return 1;
    const int mine = GetCapacity();
    // With capacities 3 and 9, this table grows by 6 and the other's Resize(-6) does nothing;
    // afterwards they hold 9 and 3.
    const int theirs = other.GetCapacity();
    // Both reach the larger capacity first, so that every slot has a partner.
    if (!Resize(theirs - mine)) {
        AfxMessageBox(slots::kNoMemoryMessage);
        return 0;
    }
    if (!other.Resize(mine - theirs)) {
        m_slots.resize(static_cast<size_t>(mine));
        AfxMessageBox(slots::kNoMemoryMessage);
        return 0;
    }
    for (size_t i = 0; i < m_slots.size(); ++i)
        m_slots[i]->ExchangeWith(*other.m_slots[i]);
    std::swap(m_nCount, other.m_nCount);
    std::swap(m_bNullInUse, other.m_bNullInUse);
    std::swap(m_nullsSeen, other.m_nullsSeen);
    // The slots past each new capacity are vacant now: the other table's were.
    m_slots.resize(static_cast<size_t>(theirs));
    other.m_slots.resize(static_cast<size_t>(mine));
    return 1;
}
