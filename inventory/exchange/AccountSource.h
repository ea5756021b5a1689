#pragma once

class Acct;
class VantryArray;

namespace exchange
{

// The accounts an export writes, in order: a table's, or those of a load that goes on
// while the first are written (LoadingAccounts).
class AccountSource
{
public:
    virtual ~AccountSource() = default;
    // The account at index (from 0, asked in order), once it is there; null past the last.
    virtual const Acct* Account(int index) = 0;
    // The writer is done with the account at index and asks for it no more (a source may let
    // it go).
    virtual void Written(int /*index*/) {}
};

// The accounts of a table.
class TableAccounts : public AccountSource
{
public:
    explicit TableAccounts(VantryArray& table) : m_table(table) {}
    const Acct* Account(int index) override;

private:
    VantryArray& m_table;
};

} // namespace exchange
