// The data file: a fixed header string, the count of accounts in use, then one account
// record for every slot of the table, used slots first. Vacant slots are written as
// empty accounts (five zero bytes) and ignored on reading.

#include "VantryArray.h"

#include "CArchive.h"
#include "CFile.h"
#include "MessageBox.h"
#include "ReplacementFile.h"

#include <new>

namespace
{

CString HeaderText()
{
    const CString fifty(std::string(50, ' '));
    CString header = "     IMPORTANT: Do not modify any contents of ";
    header += "this file, or user data can be permanently corrupted.";
    header += fifty;
    header += fifty;
    header += fifty;
    return header;
}

} // namespace

int VantryArray::LoadData(CString path)
{
    m_nCount = 0;
    m_bNullInUse = false;

    CFile file;
    CFileException openError;
    if (!file.Open(path, CFile::modeRead | CFile::shareCompat, &openError)) {
        if (openError.m_cause != CFileException::fileNotFound)
            return 0;
        // Only a missing file is created; a name that exists in any form is left alone.
        CFile created;
        created.Open(path, CFile::modeCreateNew | CFile::modeRead);
        return 1;
    }

    try {
        CArchive ar(&file, CArchive::load, CArchive::kDefaultBufferSize);
        int stored = 0;
        try {
            CString header;
            ar >> header;
            ar >> stored;
        } catch (const CArchiveException&) {
            stored = 0; // a file too short for its header and count holds nothing
        }
        if (stored < 0 || stored > kMaxStoredAccounts)
            stored = 0;
        if (stored != 0 && !Resize(stored)) {
            AfxMessageBox("Out of Memory", MB_ICONERROR);
            return 0;
        }
        for (int i = 0; i < stored; ++i) {
            Acct& acct = *m_slots[static_cast<size_t>(i)];
            try {
                acct.Serialize(ar);
            } catch (...) {
                acct.SetNull();
                throw;
            }
            m_bNullInUse = m_bNullInUse || acct.IsNull();
            ++m_nCount;
        }
        ar.Close();
        file.Close();
        return 1;
    } catch (const CException&) {
        return 0;
    } catch (const std::bad_alloc&) {
        AfxMessageBox("Out of Memory", MB_ICONERROR);
        return 0;
    }
}

int VantryArray::SaveData(CString path)
{
    const CString header = HeaderText();
    ReplacementFile out(path);
    if (!out.Open()) {
        AfxMessageBox("Cannot open file " + path, MB_ICONERROR);
        return 0;
    }
    try {
        CArchive ar(&out.File(), CArchive::store, CArchive::kDefaultBufferSize);
        ar << header << m_nCount;
        for (auto& acct : m_slots)
            acct->Serialize(ar);
        ar.Close();
        out.Commit();
    } catch (const CException&) {
        AfxMessageBox("Cannot write file " + path, MB_ICONERROR);
        return 0;
    }
    return 1;
}
