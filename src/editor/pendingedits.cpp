/*
 * Defines the program's single list of unsaved geometric edits and appends to it.
 */
#include "editor/pendingedits.h"

CEditRecordList g_PendingEditList;

void AddPendingEdit(std::unique_ptr<CEditRecord> record, int kind)
{
    g_PendingEditList.Append(std::move(record), kind);
}
