#include "Item.h"

#include "CArchive.h"
#include "MessageBox.h"
#include "NoMemoryMessage.h"
#include "NullRecords.h"
#include "TextBlocks.h"

#include <new>

namespace
{

CString DescOrBlank(CString desc)
{
    return desc.IsEmpty() ? CString(Item::kBlankDesc) : desc;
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
        AfxMessageBox(slots::kNoMemoryMessage);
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

// A loaded item's texts left where the load read them: the item's bytes are kept together
// in the buffer being read, and only their places are taken. An item whose description has
// a longer length prefix than it needs (never written here, but a file made elsewhere may
// hold one) is copied, so that a shared text finds its description from its name; so is
// one that lies too far into a large buffer for its block to be found from it.
ItemText TextsWhereRead(CArchive& ar, textblocks::Writer& writer)
{
    std::string_view nameText;
    std::string_view descText;
    ar.ReadKeptStrings(&nameText, &descText);
    const char* name = nameText.data();
    const char* desc = descText.data();
    const auto nameLength = static_cast<UINT>(nameText.size());
    const auto descLength = static_cast<UINT>(descText.size());
    if (nameLength + descLength == 0 ||
        desc != name + nameLength + CArchive::StringPrefixBytes(descLength) ||
        !writer.MayLeaveTextAt(name))
        return ItemText({name, nameLength}, {desc, descLength});
    writer.TextLeft();
    return ItemText::InSharedBlock(name, nameLength, descLength);
}

// A loaded item's texts, exactly as stored (an empty description included): where the
// load in progress read them, or the item's own outside one.
ItemText ReadTexts(CArchive& ar)
{
    textblocks::Writer* writer = textblocks::Writer::Active();
    if (writer && ar.GetBuffers() == writer)
        return TextsWhereRead(ar, *writer);
    // The description, which may be long, is read straight into its place.
    CString name;
    ar >> name;
    char* desc = nullptr;
    ItemText text(name.Bytes(), ar.ReadStringLength(), &desc);
    ar.Read(desc, static_cast<UINT>(text.Desc().size()));
    return text;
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
