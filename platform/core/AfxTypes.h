#pragma once

// The framework's small integer types. Operations that test or can fail answer with an
// int: 1 for success or true, 0 otherwise.
using BOOL = int;
using UINT = unsigned int;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
