#pragma once

#include "CObject.h"
#include "CString.h"
#include "Char.h"
#include "SlotArray.h"
#include "VantryDefExport.h"

#include <string_view>

class VantryArray;

// A game account: a name and its characters, kept in the same slot scheme as a
// character's items. Copies go two levels deep: characters and their items.
//
// A Char* from GetSingleChar or Search stays valid until the character array is replaced
// (an AddChar that grows it, assignment to this account, loading, destruction); replacing
// it, or assigning into a character slot, also ends the validity of Item* into those
// characters.
class VANTRYDEF_API Acct : public CObject
{
    DECLARE_SERIAL(Acct)

public:
    static constexpr int kMaxChars = 64;

    Acct();
    explicit Acct(CString name);
    Acct(const Acct& other);
    ~Acct() override;
    // Deep copy. When memory runs out it says "No enough memory." and changes nothing.
    void operator=(const Acct& other);

    CString GetName() const { return m_strName; }
    // The name where it lies, for readers of many names that need no copy.
    std::string_view NameView() const { return m_strName.Bytes(); }
    // A new name; the records it holds stay as they are.
    void Rename(CString name);
    int GetCount() const { return m_chars.Count(); }
    int GetCapacity() const { return m_chars.Capacity(); }
    int IsEmpty() const { return m_chars.Count() == 0; }
    int IsFull() const { return m_chars.Count() >= kMaxChars; }
    int IsNull() const { return m_strName.IsEmpty(); }
    // Keeps the slot arrays, its own and those of its characters.
    void SetNull();

    void AddChar(Char c);
    int DeleteChar(int index);
    // The caller passes 0 <= index < GetCount().
    Char* GetSingleChar(int index) { return &m_chars[index]; }
    const Char* GetSingleChar(int index) const { return &m_chars[index]; }
    Char* Search(CString key);

    void Serialize(CArchive& ar) override;

    friend VANTRYDEF_API void swap(Acct& a, Acct& b) noexcept;

private:
    friend struct slots::SlotAccess;

    void ExchangeWith(Acct& other) noexcept;

    friend class VantryArray;

    // Deep copy that throws std::bad_alloc and then leaves this record as it was.
    void AssignOrThrow(const Acct& other);

    CString m_strName;
    SlotArray<Char> m_chars;
};
