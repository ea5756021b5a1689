#pragma once

#include "VantryDefExport.h"

#include <string_view>

// A data file's records read one at a time, as a load reads them and with every check a
// load makes, without any record being made: a reader that only counts, lists or looks
// through the file then holds a buffer of it, never the inventory
// (VantryArray::WalkStored). The texts handed over lie in that buffer and are valid only
// until the next call.
class VANTRYDEF_API StoredVisitor
{
public:
    virtual ~StoredVisitor() = default;

    // The walk reads the file through one buffer of this many bytes (more only for a text
    // that needs more), refilled as it goes.
    static constexpr unsigned kBufferBytes = 256u << 10;

    // What the walk reads of the texts: none (the records are only counted), the names of
    // accounts and characters, or those and every item's name and description.
    enum class Texts { none, names, items };
    virtual Texts Wanted() const { return Texts::none; }

    // The file changed while it was read: what was handed over is of no version, and the
    // walk starts again from the file's first account.
    virtual void Restarted() {}
    // Asked after each account and before a read again: false ends the walk there, with
    // the file not read whole.
    virtual bool GoOn() const { return true; }
    // An account begins: its name and how many characters follow.
    virtual void Account(std::string_view /*name*/, int /*characters*/) {}
    // A character of the account begins: its name and how many items follow.
    virtual void Character(std::string_view /*name*/, int /*items*/) {}
    virtual void Item(std::string_view /*name*/, std::string_view /*desc*/) {}
    // The account begun last was read whole. An account the file ends or is damaged inside
    // never gets here, and a load would not have kept it.
    virtual void AccountRead() {}
};
