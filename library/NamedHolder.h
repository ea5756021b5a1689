#pragma once

// What an account and a character share: a name, which empty makes the record null (the
// count of null records follows every change of it), and a slot array of the records they
// hold. Internal to the library.

#include "CArchive.h"
#include "MessageBox.h"
#include "NoMemoryMessage.h"
#include "NullRecords.h"

#include <new>
#include <utility>

namespace namedholder
{

// The least bytes a held record takes in a file: a character an empty name and a zero
// count, an item two empty strings.
constexpr int kMinCharBytes = 5;
constexpr int kMinItemBytes = 2;

// A name that becomes empty makes one more null record.
inline void Rename(CString& name, CString newName)
{
    const bool wasNamed = !name.IsEmpty();
    name = std::move(newName);
    if (wasNamed && name.IsEmpty())
        nullrecords::CountOne();
}

// The other record's name and held records, or (throwing std::bad_alloc) nothing changed.
template <typename Held>
void AssignOrThrow(CString& name, Held& held, const CString& otherName, const Held& otherHeld)
{
    CString copy = otherName;
    held.AssignOrThrow(otherHeld);
    if (!name.IsEmpty() && copy.IsEmpty())
        nullrecords::CountOne();
    swap(name, copy);
}

// Assignment as the records offer it: out of memory it says so and changes nothing.
template <typename AssignOrThrowFn> void AssignOrSay(AssignOrThrowFn assignOrThrow)
{
    try {
        assignOrThrow();
    } catch (const std::bad_alloc&) {
        AfxMessageBox(slots::kNoMemoryMessage);
    }
}

template <typename Held> void SetNull(CString& name, Held& held)
{
    if (!name.IsEmpty())
        nullrecords::CountOne();
    name.Empty();
    held.Clear();
}

// Two records about to exchange contents: one null and one not make one more change of the
// count.
inline void CountExchange(bool aIsNull, bool bIsNull) noexcept
{
    if (aIsNull != bIsNull)
        nullrecords::CountOne();
}

// The name, then the held records; a held record takes at least minHeldBytes in a file.
template <typename Held> void Serialize(CArchive& ar, CString& name, Held& held, int minHeldBytes)
{
    if (ar.IsStoring()) {
        ar << name;
        held.Store(ar);
    } else {
        const bool wasNamed = !name.IsEmpty();
        ar >> name;
        if (wasNamed && name.IsEmpty())
            nullrecords::CountOne();
        held.Load(ar, minHeldBytes);
    }
}

} // namespace namedholder
