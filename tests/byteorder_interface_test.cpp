// Compile-time checks: the byte-order accessors have the types that
// programs built against the library expect.
#include "byteorder.h"
#include "interface_check.h"

// No accessor takes a length: the caller must have 1, 2 or 4 bytes at the address, as the number
// in the function's name says in bits. Get functions take a const pointer, Put functions a
// writable one followed by the value.
ZARP_DECLARED(&vexa::Get8, unsigned char (*)(const unsigned char*));
ZARP_DECLARED(&vexa::Put8, void (*)(unsigned char*, unsigned char));
ZARP_DECLARED(&vexa::GetLoHi16, unsigned short (*)(const unsigned char*));
ZARP_DECLARED(&vexa::PutLoHi16, void (*)(unsigned char*, unsigned short));
ZARP_DECLARED(&vexa::GetLoHi32, unsigned int (*)(const unsigned char*));
ZARP_DECLARED(&vexa::PutLoHi32, void (*)(unsigned char*, unsigned int));
ZARP_DECLARED(&vexa::GetHiLo16, unsigned short (*)(const unsigned char*));
ZARP_DECLARED(&vexa::PutHiLo16, void (*)(unsigned char*, unsigned short));
ZARP_DECLARED(&vexa::GetHiLo32, unsigned int (*)(const unsigned char*));
ZARP_DECLARED(&vexa::PutHiLo32, void (*)(unsigned char*, unsigned int));
