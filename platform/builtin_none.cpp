/*
 * Reports no built-in resources: a null table and a count of zero.
 */
#include "platform/resource.h"

void BuiltinResources(const ResourceEntry** table, size_t* count) {
    *table = nullptr;
    *count = 0;
}
