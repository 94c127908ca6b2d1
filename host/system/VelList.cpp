/*
 * Builds the exception text from the refused index and the size.
 */
#include "host/system/VelList.h"

VelListIndexError::VelListIndexError(int index, int size)
    : std::out_of_range("list index " + std::to_string(index) + " is outside 1.." +
                        std::to_string(size)) {}
