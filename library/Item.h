#pragma once

#include "CObject.h"
#include "CString.h"
#include "ItemText.h"
#include "VantryDefExport.h"

#include <string>

// One thing a character holds: a name and a free-text description. An empty name marks
// a vacant slot (a null item). A description is never empty unless a file stored it so:
// an empty one is replaced by the blank " ".
namespace slots
{
struct SlotAccess;
}

class VANTRYDEF_API Item : public CObject
{
    DECLARE_SERIAL(Item)

public:
    // The description of an item that has none.
    static constexpr char kBlankDesc[] = " ";

    Item();
    explicit Item(CString name);
    Item(CString name, CString desc);
    // An item exactly as a data file holds it: an empty description stays empty, as when
    // it is loaded. For rebuilding an inventory that was written out elsewhere.
    static Item AsStored(CString name, CString desc);
    Item(const Item& other);
    ~Item() override;
    // When memory runs out it says "No enough memory." and changes nothing.
    void operator=(const Item& other);

    void Edit(CString name, CString desc);
    CString GetName() const { return CString(std::string(m_text.Name())); }
    CString GetDesc() const { return CString(std::string(m_text.Desc())); }
    int IsNull() const { return m_text.NameIsEmpty(); }
    // The texts' bytes where they lie, for reading many items without copying them; valid
    // until the item changes or goes.
    std::string_view NameView() const { return m_text.Name(); }
    std::string_view DescView() const { return m_text.Desc(); }
    void SetNull();

    void Serialize(CArchive& ar) override;

    friend VANTRYDEF_API void swap(Item& a, Item& b) noexcept;

private:
    friend struct slots::SlotAccess;

    void ExchangeWith(Item& other) noexcept;

    ItemText m_text;
};
