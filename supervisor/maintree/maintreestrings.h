#pragma once
// The texts of the tree's folders: the application's global strings, read
// in the interface language at every fill, English built in.
#include "platform/cstring.h"

enum MTREE_TEXT : unsigned {
    MTREE_TEXT_STATUS = 5874,
    MTREE_TEXT_QUEUING = 5292,
    MTREE_TEXT_AGENTS = 6007,
    MTREE_TEXT_QUEUES = 6009,
    MTREE_TEXT_GROUPS = 5290,
    MTREE_TEXT_PROJECTS = 7092,
};

CString MainTreeText(MTREE_TEXT id);
