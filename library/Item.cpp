#include "Item.h"

#include "CArchive.h"
#include "MessageBox.h"
#include "NullRecords.h"
#include "TextBlocks.h"

#include <new>

namespace
{

const char kBlankDesc[] = " ";

CString DescOrBlank(CString desc)
{
    return desc.IsEmpty() ? CString(kBlankDesc) : desc;
}

} // namespace

IMPLEMENT_SERIAL(Item, CObject, 1)

Item::Item() = default;

Item::Item(CString name) : m_text(name.Bytes(), kBlankDesc) {}

Item::Item(CString name, CString desc) : m_text(name.Bytes(), DescOrBlank(std::move(desc)).Bytes())
{
}

Item Item::AsStored(CString name, CString desc)
{
    Item item;
    ItemText stored(name.Bytes(), desc.Bytes());
    item.m_text.Swap(stored);
    return item;
}

Item::Item(const Item& other) : CObject(), m_text(other.m_text) {}

Item::~Item() = default;

void Item::operator=(const Item& other)
{
    if (this == &other)
        return;
    try {
        Item copy(other);
        if (!IsNull() && copy.IsNull())
            nullrecords::CountOne();
        ExchangeWith(copy);
    } catch (const std::bad_alloc&) {
        AfxMessageBox("No enough memory.");
    }
}

void Item::Edit(CString name, CString desc)
{
    ItemText edited(name.Bytes(), DescOrBlank(std::move(desc)).Bytes());
    const bool wasNamed = !IsNull();
    m_text.Swap(edited);
    if (wasNamed && IsNull())
        nullrecords::CountOne();
}

void Item::SetNull()
{
    if (!IsNull()) {
        ItemText blank;
        m_text.Swap(blank);
        nullrecords::CountOne();
    }
}

void Item::ExchangeWith(Item& other) noexcept
{
    m_text.Swap(other.m_text);
}

void swap(Item& a, Item& b) noexcept
{
    if (a.IsNull() != b.IsNull())
        nullrecords::CountOne();
    a.ExchangeWith(b);
}

namespace
{

// A loaded item's texts where the file that the load mapped holds them: only their
// places are read. A description whose length prefix is not in the form the archive
// writes (longer than it need be) is copied, so that the mapped kind finds every
// description from its name.
ItemText TextsInMappedFile(CArchive& ar, textblocks::Writer& writer)
{
    const char* file = writer.MappedFile();
    const UINT nameLength = ar.ReadStringLength();
    const char* name = file + ar.GetLoadPosition();
    ar.Skip(nameLength);
    const std::uint64_t prefixAt = ar.GetLoadPosition();
    const UINT descLength = ar.ReadStringLength();
    const bool prefixAsWritten =
        ar.GetLoadPosition() - prefixAt == CArchive::StringPrefixBytes(descLength);
    const char* desc = file + ar.GetLoadPosition();
    ar.Skip(descLength);
    if (nameLength + descLength == 0 || !prefixAsWritten)
        return ItemText({name, nameLength}, {desc, descLength});
    writer.PlacedInFile();
    return ItemText::InMappedFile(name, nameLength, descLength);
}

// A loaded item's texts, exactly as stored (an empty description included): in the mapped
// file or the shared blocks of the load in progress, or the item's own outside one.
ItemText ReadTexts(CArchive& ar)
{
    textblocks::Writer* writer = textblocks::Writer::Active();
    if (!writer) {
        CString name, desc;
        ar >> name >> desc;
        return ItemText(name.Bytes(), desc.Bytes());
    }
    if (writer->MappedFile())
        return TextsInMappedFile(ar, *writer);
    const UINT nameLength = ar.ReadStringLength();
    char* start = writer->Room(0, nameLength);
    ar.Read(start, nameLength);
    const UINT descLength = ar.ReadStringLength();
    start = writer->Room(nameLength, descLength);
    ar.Read(start + nameLength, descLength);
    if (nameLength + descLength == 0)
        return ItemText({}, {});
    writer->Placed(nameLength + descLength);
    return ItemText::InSharedBlock(start, nameLength, descLength);
}

} // namespace

void Item::Serialize(CArchive& ar)
{
    // Loading keeps the texts exactly as stored, an empty description included, and
    // changes nothing unless both were read.
    if (ar.IsStoring()) {
        const std::string_view name = m_text.Name();
        const std::string_view desc = m_text.Desc();
        ar.WriteString(name.data(), static_cast<UINT>(name.size()));
        ar.WriteString(desc.data(), static_cast<UINT>(desc.size()));
        return;
    }
    ItemText read = ReadTexts(ar);
    if (!IsNull() && read.NameIsEmpty())
        nullrecords::CountOne();
    m_text.Swap(read);
}
