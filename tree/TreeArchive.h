#pragma once
// The classes a tree file may hold, by the names the file gives them, for reading it back.
#include "platform/archive/Archive.h"

const pf::ArchiveRegistry& TreeArchiveClasses();
