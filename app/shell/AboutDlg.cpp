#include "AboutDlg.h"

#include "ResourceIds.h"
#include "TextCodec.h"

#include <QLabel>

CAboutDlg::CAboutDlg(CWnd* parent, CString details)
    : CDialog(IDD_ABOUTBOX, parent), m_details(std::move(details))
{
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* details = qobject_cast<QLabel*>(GetDlgItem(IDC_ABOUT_DETAILS))) {
        details->setWordWrap(true); // a long folder breaks onto the next line
        details->setTextInteractionFlags(Qt::TextSelectableByMouse); // to copy the folder
        details->setText(ToQString(m_details));
    }
    return TRUE;
}
