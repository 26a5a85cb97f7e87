#pragma once

#include <string>

// Why the last failing call on this thread failed, in words a user can read. Each exported call
// starts with none; stderr gets the same line for a terminal user.
void ClearFailureNote();
void NoteFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));
const std::string& FailureNote();
// FFmpeg's words for one of its error codes.
std::string AvErrorText(int error);
