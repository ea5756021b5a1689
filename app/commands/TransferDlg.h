#pragma once

#include "Button.h"
#include "Dialog.h"
#include "ListBox.h"

class Acct;
class Char;
class VantryArray;

// "Transfer Items": the destination character for the items being moved. OK is enabled
// only for a character that is not the source and that has room for all of them (see
// rules::HasRoomToMove).
class CTransferDlg : public CDialog
{
public:
    CTransferDlg(CString source, VantryArray* accounts, int items, Char* fromChar,
                 CWnd* parent = nullptr);

    Char* GetDestination() const { return m_pToChar; }
    // The dialog opens with that account chosen, its characters listed (items dropped on
    // an account).
    void PreselectAccount(int row) { m_nPreselected = row; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnDestroy() override;

private:
    void OnSelChangeToAccounts();
    void OnSelChangeToChars();

    CListBox m_listToChars;
    CListBox m_listToAccounts;
    CButton m_btnOK;
    CString m_strFrom;
    CString m_strTo;
    CString m_strToPrefix;
    CString m_strSource;
    VantryArray* m_pAccounts;
    Acct* m_pToAcct = nullptr;
    Char* m_pToChar = nullptr;
    int m_nItems;
    Char* m_pFromChar;
    int m_nPreselected = -1;
};
