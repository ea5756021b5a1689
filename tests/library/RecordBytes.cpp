/*
 * Passes records through a real archive in a temporary directory, either to get the bytes they
 * store or to fill them from given bytes, and builds accounts from plain names.
 */
#include "RecordBytes.h"

#include "Acct.h"
#include "CArchive.h"
#include "CFile.h"
#include "TempDir.h"

Bytes StoreRecord(CObject& record)
{
    TempDir dir;
    const std::string path = dir.File("record.bin");
    CFile file;
    file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    record.Serialize(ar);
    // The archive buffers, so it is closed before the file it writes to.
    ar.Close();
    file.Close();
    return ReadFileBytes(path);
}

bool LoadRecord(CObject& record, const Bytes& bytes)
{
    TempDir dir;
    const std::string path = dir.File("record.bin");
    WriteFileBytes(path, bytes);
    CFile file;
    file.Open(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    try {
        // Only an archive error becomes the answer false; other exceptions reach the caller.
        record.Serialize(ar);
    } catch (const CArchiveException&) {
        return false;
    }
    return true;
}

Acct MakeAcct(const std::string& name, const std::vector<CharSpec>& chars)
{
    Acct acct(name.c_str());
    for (const auto& [charName, items] : chars) {
        Char c(charName.c_str());
        for (const auto& item : items)
            c.AddItem(Item(item.c_str(), "d"));
        acct.AddChar(c);
    }
    return acct;
}
