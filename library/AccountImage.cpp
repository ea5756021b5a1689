#include "AccountImage.h"

#include "Acct.h"
#include "CArchive.h"
#include "CFile.h"
#include "TextBlocks.h"

void LoadAccountImage(CFile& image, Acct& acct)
{
    textblocks::Writer texts(image.GetLength() - image.GetPosition());
    CArchive ar(&image, &texts);
    acct.Serialize(ar);
}
