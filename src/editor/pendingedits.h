#pragma once

#include "model/editrecord.h"

#include <memory>

// The geometric edits made on the canvas since the picture was loaded or reset, in order: crop (2),
// quarter turns (3, 4), half turn (5), flip (6), mirror (7). Loading and Reset empty it; Save copies
// its records into the picture's list. UI thread only.
extern CEditRecordList g_PendingEditList;

// Stores the kind in the record and appends it.
void AddPendingEdit(std::unique_ptr<CEditRecord> record, int kind);
