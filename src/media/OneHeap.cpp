/*
 * Caps glibc's malloc at one arena, shared by all threads.
 */
#include "media/OneHeap.h"

#include <malloc.h>

void useOneHeapForAllThreads()
{
    mallopt(M_ARENA_MAX, 1);
}
