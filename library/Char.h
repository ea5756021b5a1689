#pragma once

#include "CObject.h"
#include "CString.h"
#include "Item.h"
#include "SlotArray.h"
#include "VantryDefExport.h"

#include <string_view>

class Acct;

// A game character: a name and the items it holds, in a slot array that grows by three
// and stays compact. An empty name marks a vacant slot (a null character).
//
// A pointer from GetSingleItem or Search stays valid until the slot array is replaced: by
// an AddItem that grows it, by assignment to this character, by loading, or by
// destruction. DeleteItem keeps the array but moves records within it.
class VANTRYDEF_API Char : public CObject
{
    DECLARE_SERIAL(Char)

public:
    static constexpr int kMaxItems = 128;

    Char();
    explicit Char(CString name);
    Char(const Char& other);
    ~Char() override;
    // Deep copy. When memory runs out it says "No enough memory." and changes nothing.
    void operator=(const Char& other);

    CString GetName() const { return m_strName; }
    // The name where it lies, for readers of many names that need no copy.
    std::string_view NameView() const { return m_strName.Bytes(); }
    // A new name; the records it holds stay as they are.
    void Rename(CString name);
    int GetCount() const { return m_items.Count(); }
    int GetCapacity() const { return m_items.Capacity(); }
    int IsEmpty() const { return m_items.Count() == 0; }
    int IsFull() const { return m_items.Count() >= kMaxItems; }
    int IsNull() const { return m_strName.IsEmpty(); }
    // Keeps the slot array and its capacity.
    void SetNull();

    // Appends a copy, growing the slot array by three when it is full; no limit is
    // checked here.
    void AddItem(Item item);
    int DeleteItem(int index);
    // The caller passes 0 <= index < GetCount().
    Item* GetSingleItem(int index) { return &m_items[index]; }
    const Item* GetSingleItem(int index) const { return &m_items[index]; }
    Item* Search(CString key);

    void Serialize(CArchive& ar) override;

    friend VANTRYDEF_API void swap(Char& a, Char& b) noexcept;

private:
    friend struct slots::SlotAccess;

    void ExchangeWith(Char& other) noexcept;

    friend class SlotArray<Char>;

    // Deep copy that throws std::bad_alloc and then leaves this record as it was.
    void AssignOrThrow(const Char& other);

    CString m_strName;
    SlotArray<Item> m_items;
};
