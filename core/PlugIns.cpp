/*
 * The table is built on the first call and shared by reference.
 */
#include "core/PlugIns.h"

PlugIns& GetPlugIns() {
    static PlugIns table;
    return table;
}
