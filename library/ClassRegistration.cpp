#include "Acct.h"
#include "Char.h"
#include "Item.h"

#include <iterator>

namespace
{

CRuntimeClass* const kLibraryClasses[] = {RUNTIME_CLASS(Item), RUNTIME_CLASS(Char),
                                          RUNTIME_CLASS(Acct)};

// The records can be created by class name from the moment the library is loaded.
const CModuleClassRegistration g_registration(kLibraryClasses,
                                              static_cast<int>(std::size(kLibraryClasses)));

} // namespace
