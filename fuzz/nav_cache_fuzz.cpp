/*
 * Hands FuzzNavCache to the shared entry macro as this fuzz program's target.
 */
#include "fuzz_entry.h"

RM_FUZZ_ENTRY(fuzz::FuzzNavCache)
